// The folder tree draws its own cells: each folder's name with its icon, the
// open icon for a row drawn open, and nothing of an earlier cell for a row
// without a folder. Icons are made only when first asked. The pictures come
// from the machine's theme: only their presence is this code's.
#include "zarn/gui/wx/files/FileTreeModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// A grid whose cell (row, 0) is the model index it was given for that row.
class FixedCellHost : public IGridCellHost {
public:
    // The host keeps a reference to the model, so the model must outlive it. A row's number is its
    // position in `rows`: with {folder}, row 0 is that folder.
    FixedCellHost(Model& model, std::vector<ModelIndex> rows) : model_(model), rows_(std::move(rows)) {}
    String cellText(int row, int column) const override { return model_.text(cellIndex(row, column), kDisplayRole); }
    void cellColours(const GridCellRenderInfo&, wxColour& background, wxColour& text) const override
    {
        background = *wxWHITE;
        text = *wxBLACK;
    }
    int columnAlignment(int) const override { return kAlignStart; }
    int verticalAlignment() const override { return kAlignCentre; }
    bool ellipsize() const override { return false; }
    Model* cellModel() const override { return &model_; }
    // The column is ignored, and at() throws for a row outside the list instead of handing back a
    // stray index.
    ModelIndex cellIndex(int row, int) const override { return rows_.at(static_cast<std::size_t>(row)); }

private:
    Model& model_;
    std::vector<ModelIndex> rows_;
};

class FileTreeModelRendererTest : public test::WxAppTest<> {
protected:
    FileTreeModelRendererTest()
        : home_(temp_.file("home")), config_(temp_.file("config")), homeEnv_("HOME", home_.c_str()),
          configEnv_("XDG_CONFIG_HOME", config_.c_str())
    {
        // The text keeps a literal $HOME, which is resolved against the HOME set above, so
        // Documents becomes home/Docs inside the temporary folder.
        temp_.put("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        std::filesystem::create_directories(temp_.file("home/Docs/a"));
    }
    void SetUp() override
    {
        // With no dispatcher set, posted calls wait in the manual dispatcher until pump() runs
        // them.
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(240, 120));
        model_ = RCPtr<FileTreeModel>(new FileTreeModel(frame_));
        // The count is not needed here. Asking for it queues the desktop's listing, and the pump
        // then runs it, so the tests find Docs as child 0.
        model_->rowCount(model_->indexOfNode(model_->topNode()));
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    void TearDown() override
    {
        // The model was built on the frame, so it goes first. Destroy() only marks a top-level
        // window for deletion, which happens in idle processing, and the last pump runs calls
        // still queued by then.
        model_ = nullptr;
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }

    // Draws row 0 of the host with the model as renderer; gives the text drawn.
    String drawCell(const IGridCellHost& host, unsigned state)
    {
        wxBitmap picture(200, 30, 24);
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        // A new bitmap's pixels are undefined, so it is cleared before the cell is drawn.
        dc.Clear();
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        GridCellRenderInfo info(frame_, &dc);
        // The renderer gets at the model index through the host: row 0 and column 0 below lead to
        // the first entry of its list.
        info.grid = &host;
        info.cellRect = info.rect = wxRect(2, 2, 190, 24);
        info.row = 0;
        info.column = 0;
        info.state = state;
        info.font = dc.GetFont();
        model_->draw(info);
        // The picture itself is thrown away. Callers check the text that draw() left in `info` and
        // the icon that the model keeps in bitmap().
        dc.SelectObject(wxNullBitmap);
        return info.cellText;
    }

    static bool samePixels(const wxBitmap& a, const wxBitmap& b)
    {
        const wxImage x = a.ConvertToImage();
        const wxImage y = b.ConvertToImage();
        // Sizes are compared first because the byte count below comes from `x` alone and is used
        // to read both buffers.
        if (x.GetSize() != y.GetSize())
            return false;
        // wxImage holds three colour bytes per pixel and keeps alpha apart with one byte per
        // pixel. A 16x16 icon has 768 colour bytes and 768 / 3 = 256 alpha bytes.
        const auto bytes = static_cast<std::size_t>(x.GetWidth()) * static_cast<std::size_t>(x.GetHeight()) * 3;
        if (std::memcmp(x.GetData(), y.GetData(), bytes) != 0)
            return false;
        // From here on both images have alpha or neither has, so GetAlpha() is not read on one
        // that lacks it.
        if (x.HasAlpha() != y.HasAlpha())
            return false;
        return !x.HasAlpha() ||
               std::memcmp(x.GetAlpha(), y.GetAlpha(), bytes / 3) == 0;
    }

    // Members are built in this order: the paths need temp_, and the environment variables need
    // the paths.
    test::TempDir temp_{"filetree-draw"};
    std::string home_, config_;
    test::ScopedEnv homeEnv_, configEnv_;
    wxFrame* frame_ = nullptr;
    RCPtr<FileTreeModel> model_;
};

TEST_F(FileTreeModelRendererTest, IconsAreMadeOnFirstAsk)
{
    FileTreeModel::Node* docs = model_->topNode()->child(0);
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->value.name, u"Docs");
    // The node's fields are read directly, because asking value() for the icon would create it.
    EXPECT_TRUE(docs->value.icon.isEmpty());
    EXPECT_TRUE(docs->value.openIcon.isEmpty());
    const ModelIndex index = model_->indexOfNode(docs);
    for (int role : {kIconRole, kOpenIconRole}) {
        SCOPED_TRACE(role);
        // A fresh reference for each role keeps the first icon from passing for the second.
        IconSourceRef icon;
        EXPECT_TRUE(getIconSourceRef(model_->value(index, role), icon));
        EXPECT_FALSE(icon.isEmpty());
    }
    EXPECT_FALSE(docs->value.icon.isEmpty()) << "kept for the next ask";
    EXPECT_FALSE(docs->value.openIcon.isEmpty());
}

TEST_F(FileTreeModelRendererTest, CellsShowTheFoldersNameAndIcon)
{
    FileTreeModel::Node* docs = model_->topNode()->child(0);
    ASSERT_NE(docs, nullptr);
    const ModelIndex folder = model_->indexOfNode(docs);
    // Docs has not been listed in this fixture, so row 7 below it has no node and the index stands
    // for no folder.
    const ModelIndex none = model_->index(7, 0, folder);
    const struct {
        const char* what;
        ModelIndex index;
        unsigned state;
        String text;
        int role;  // of the icon drawn; 0 for none
    } cases[] = {
        {"closed folder", folder, 0u, u"Docs", kIconRole},
        {"open folder", folder, kCellAlternateIcon, u"Docs", kOpenIconRole},
        {"desktop", model_->indexOfNode(model_->topNode()), 0u, model_->topNode()->value.name, kIconRole},
        {"no folder", none, kCellAlternateIcon, String(), 0},
    };
    // One model draws all the cases in turn, so the order matters: when "no folder" comes last,
    // the desktop's icon is still held from the draw before and has to be dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FixedCellHost host(*model_, {c.index});
        EXPECT_EQ(drawCell(host, c.state), c.text);
        ASSERT_EQ(model_->bitmap().IsOk(), c.role != 0);
        if (c.role == 0)
            continue;
        // The expected picture is built from the icon the model names for this role, so the check
        // holds under any theme.
        const wxBitmap expected = iconBitmap(model_->cellIcon(c.index, c.role), frame_);
        ASSERT_TRUE(expected.IsOk());
        EXPECT_TRUE(samePixels(model_->bitmap(), expected)) << "the icon of role " << c.role;
    }
}

} // namespace
