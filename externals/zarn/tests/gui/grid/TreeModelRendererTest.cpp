// A tree model draws its own cells in a tree grid: each node's text from its
// column, with the node kind's icon where the column declares one, and plain
// text where there is no node, no icon or no such column.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/model/TTreeModel.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

struct KindEntry {
    String name;
    int kind = 0;
};
using KindNode = TTreeModelValueNode<KindEntry>;
using KindNodePtr = RCPtr<KindNode>;

// The order of push_back gives the column numbers: column 0 is the name and may show an icon,
// column 1 is the kind as a number, without one.
struct KindTraits : ModelTraits<KindEntry> {
    KindTraits()
    {
        Column name(u"Name");
        name.hasIcon = true;
        name.textFn = [](const KindEntry& entry) { return entry.name; };
        columns.push_back(name);
        Column plain(u"Kind");
        plain.textFn = [](const KindEntry& entry) { return String::number(static_cast<long long>(entry.kind)); };
        columns.push_back(plain);
    }
};

const wxColour kKindIconColour(0, 160, 0);

// Kind 1 nodes show a green square; every node is shown expanded.
class KindTree : public TTreeModel<KindNode, KindTraits> {
public:
    // The icon is a 12 by 12 square of one colour, 144 pixels, which the tests find again by
    // counting pixels of that colour.
    KindTree()
    {
        wxImage image(12, 12);
        image.SetRGB(wxRect(0, 0, 12, 12), kKindIconColour.Red(), kKindIconColour.Green(), kKindIconColour.Blue());
        icon_ = Icon(std::make_shared<IconSourceFixed>(wxBitmap(image)));
    }
    bool isExpanded(const ModelIndex&) const override { return true; }
    // Answers alike for every column; the column's hasIcon decides whether the icon is drawn. A
    // null node, or a kind other than 1, gives an empty icon.
    Icon cellIcon(const ModelIndex& index, int) const
    {
        const KindNode* node = nodeFromIndex(index);
        return node != nullptr && node->value.kind == 1 ? icon_ : Icon();
    }

private:
    Icon icon_;
};

class TreeModelRendererTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        zarn::MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(360, 220));
        // appendNode returns the node it added, which serves as parent for the next. Rows run
        // depth first: CAN 1 is 0, Engine 1, RPM 2, Oil 3.
        KindNode* bus = tree_.appendNode(KindNodePtr(new KindNode(KindEntry{u"CAN 1", 1})), nullptr);
        KindNode* message = tree_.appendNode(KindNodePtr(new KindNode(KindEntry{u"Engine", 2})), bus);
        tree_.appendNode(KindNodePtr(new KindNode(KindEntry{u"RPM", 1})), message);
        tree_.appendNode(KindNodePtr(new KindNode(KindEntry{u"Oil", 3})), message);
        grid_ = new TreeGridAuto(frame_);
        grid_->SetSize(0, 0, 340, 200);
        grid_->setModel(&tree_);
        grid_->setCellRenderer(tree_.createRenderer<KindTree>());
        frame_->Show();
        grid_->relayout();
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxYield();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }

    // One cell drawn by the tree's renderer on a white picture.
    wxImage drawCell(int row, int column)
    {
        wxBitmap bitmap(200, 30, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        GridCellRenderInfo info(grid_, &dc);
        info.grid = grid_;
        info.cellRect = info.rect = wxRect(2, 2, 190, 24);
        info.row = row;
        info.column = column;
        info.font = dc.GetFont();
        // draw() puts the cell's text into info, so lastText_ is taken only afterwards.
        renderer_->draw(info);
        lastText_ = info.cellText;
        // The DC must let go of the bitmap before it is converted.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    static int pixelsOf(const wxImage& image, const wxColour& colour)
    {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour;
        return count;
    }
    // Pixels that are not pure white: for drawCell's 200 by 30 picture, 6000 less the white ones.
    static int ink(const wxImage& image) { return image.GetWidth() * image.GetHeight() - pixelsOf(image, *wxWHITE); }

    KindTree tree_;
    wxFrame* frame_ = nullptr;
    TreeGridAuto* grid_ = nullptr;
    // Built from tree_, so it must stay declared after it. drawCell() draws through this one and
    // not through the grid's own painting.
    GridCellRendererPtr renderer_ = tree_.createRenderer<KindTree>();
    String lastText_;
};

} // namespace

TEST_F(TreeModelRendererTest, CellsShowTheirNodesTextAndTheirKindsIcon)
{
    ASSERT_EQ(grid_->rowAxis().count(), 4) << "every node shown";
    // The last case is RPM's kind column: the node is of kind 1, yet the column declares no icon,
    // so only the text 1 is drawn.
    const struct {
        int row;
        int column;
        const char16_t* text;
        bool icon;
    } cases[] = {
        {0, 0, u"CAN 1", true},
        {1, 0, u"Engine", false},
        {2, 0, u"RPM", true},
        {3, 0, u"Oil", false},
        {2, 1, u"1", false},
    };
    for (const auto& c : cases) {
        // The trace number is row and column side by side: 21 is row 2, column 1.
        SCOPED_TRACE(c.row * 10 + c.column);
        const wxImage image = drawCell(c.row, c.column);
        EXPECT_EQ(lastText_, String(c.text));
        // A whole icon has 144 pixels of its colour, so a limit of 100 tells it from a few stray
        // ones.
        EXPECT_EQ(pixelsOf(image, kKindIconColour) >= 100, c.icon);
        EXPECT_GT(ink(image), pixelsOf(image, kKindIconColour)) << "the text is drawn too";
    }
}

TEST_F(TreeModelRendererTest, CellsWithoutANodeOrColumnAreText)
{
    // Row 9 is past the four nodes and column 5 past the two columns.
    for (const auto& cell : {std::pair{9, 0}, std::pair{0, 5}}) {
        const wxImage image = drawCell(cell.first, cell.second);
        EXPECT_EQ(pixelsOf(image, kKindIconColour), 0);
    }
}

TEST_F(TreeModelRendererTest, AGoneTreeLeavesTheGridsText)
{
    // The tree is on the heap so that it can be deleted while the grid and renderer_ were still
    // set up with it. The first drawing shows that the icon does come from this tree.
    auto* tree = new KindTree();
    tree->appendNode(KindNodePtr(new KindNode(KindEntry{u"Only", 1})), nullptr);
    grid_->setModel(tree);
    renderer_ = tree->createRenderer<KindTree>();
    EXPECT_GT(pixelsOf(drawCell(0, 0), kKindIconColour), 0);
    delete tree;
    // The renderer now outlives its tree and must draw without the icon.
    const wxImage image = drawCell(0, 0);
    EXPECT_EQ(pixelsOf(image, kKindIconColour), 0);
}

TEST_F(TreeModelRendererTest, SavesAPictureOfTheTree)
{
    frame_->Update();
    EXPECT_TRUE(test::saveControlPng(*grid_, "tree-model-grid"));
}
