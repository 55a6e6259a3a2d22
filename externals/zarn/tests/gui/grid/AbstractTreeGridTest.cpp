// The tree grid: indentation by depth, the expander glyph and its hit area,
// toggling by double click, scrolling children into view, selections that
// open their ancestors, and a view proxy between the tree and the grid.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/model/GridAxisAutoVariable.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/BranchTreeModel.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using Node = zarn::test::BranchTreeModel::Node;

namespace {

// Texts name the path of rows from the top ("1.0.2"); column 1 says "more".
class TextTree : public zarn::test::BranchTreeModel {
public:
    // The index holds the parent node and a row below it, so the node meant is
    // parent->children[row]. An index without a parent node, such as ModelIndex(0, 0), or with a
    // row outside the children gives null.
    static const Node* at(const ModelIndex& index)
    {
        const auto* parent = static_cast<const Node*>(index.node());
        if (parent == nullptr || index.row() < 0 || index.row() >= static_cast<int>(parent->children.size()))
            return nullptr;
        return parent->children[static_cast<std::size_t>(index.row())].get();
    }
    String text(const ModelIndex& index, int) const override
    {
        // The path is built from the item upwards, each parent's row being put in front: row 2
        // under row 0 under row 1 gives "2", "0.2", then "1.0.2". The loop stops at the root,
        // which has no parent and so adds no number. An index that at() can't resolve gives a bare
        // "item ".
        std::string path;
        for (const Node* node = at(index); node != nullptr && node->parent != nullptr; node = node->parent)
            path = std::to_string(node->row) + (path.empty() ? "" : "." + path);
        return String(index.signedColumn() == 0 ? "item " + path : "more");
    }
    bool hasChildren(const ModelIndex& index) const override
    {
        const Node* node = at(index);
        return node != nullptr && !node->children.empty();
    }
    // Reverse of at(): the result is an index of the base model, column 0, carrying the node's
    // parent. Flat rows of the grid are written ModelIndex(row, 0) instead, and the two kinds must
    // not be mixed. The node must not be null.
    ModelIndex indexOf(const Node* node) const { return ModelIndex(node->row, 0, node->parent); }
};

// Fixture for the tests that may move the real pointer. As a member, the input lock is taken
// before SetUp runs and let go after TearDown, so it spans the window's whole life.
class AbstractTreeGridTest : public zarn::test::WxAppTest<> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        // Three top items, each with three children, each with three more.
        model_.root()->grow(3, 3);
        frame_ = new wxFrame(nullptr, wxID_ANY, "tree grid", zarn::test::inputAreaFor(wxSize(420, 320)), wxSize(420, 320));
        grid_ = new TreeGrid(frame_);
        grid_->SetSize(0, 0, 400, 300);
        grid_->setRowHeight(22);
        grid_->setColumnWidths(std::vector<int>{200, 100});
        grid_->setModel(&model_);
        grid_->setHotUnit(AbstractModelGrid::kUnitRows);
        // Simulated input goes to whatever window is on screen at that point, so a test may start
        // only once the frame is active and the viewport is really shown.
        ASSERT_TRUE(zarn::test::activate(*frame_));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        // Destroy() on a top-level window puts the deletion off, so the event loop gets a few
        // turns here. The model is a member of the fixture and outlives these turns.
        for (int i = 0; i < 5; ++i)
            wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    // Texts of the flat list the tree currently shows, closed branches left out. The count comes
    // from tree() but the texts come through the grid, so the two agree only while no view proxy
    // changes the rows.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> texts;
        for (int r = 0; r < grid_->tree().rowCount(); ++r)
            texts.push_back(toUtf8(grid_->cellText(r, 0)));
        return texts;
    }
    // Follows the grid's own chain of cell, content and expander rectangle, so the point stays
    // right if the indent or margins change. The result is in viewport client coordinates, as
    // clickAt() expects.
    wxPoint glyphCentre(int row) const
    {
        const wxRect content = grid_->contentRect(grid_->cellRect(row, 0), ModelIndex(row, 0));
        const wxRect glyph = grid_->expanderRect(content);
        return glyph.GetPosition() + wxPoint(glyph.width / 2, glyph.height / 2);
    }
    // Takes viewport client coordinates and turns them into screen ones for the simulator. The
    // ASSERT macros leave just this helper, not the calling test, so a failed click is recorded
    // while the test goes on to its own checks.
    void clickAt(const wxPoint& client, bool twice = false)
    {
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(zarn::test::movePointer(sim, grid_->viewport()->ClientToScreen(client)));
        if (twice) {
            sim.MouseDblClick();
            zarn::test::drainEvents();
        } else {
            sim.MouseDown();
            ASSERT_TRUE(arrivals.release(sim));
        }
        ASSERT_TRUE(zarn::test::parkPointer());
    }

    TextTree model_;
    wxFrame* frame_ = nullptr;
    TreeGrid* grid_ = nullptr;
};

TEST_F(AbstractTreeGridTest, IndentsTheFirstColumnByDepthOnly)
{
    EXPECT_EQ(rows(), (std::vector<std::string>{"item 0", "item 1", "item 2"}));
    // Opening item 0 puts its three children right below it, so flat row 1 changes from "item 1"
    // to "item 0.0" and the list grows from three rows to six.
    grid_->setExpanded(ModelIndex(0, 0), true);
    ASSERT_EQ(rows(), (std::vector<std::string>{"item 0", "item 0.0", "item 0.1", "item 0.2", "item 1", "item 2"}));
    EXPECT_EQ(grid_->depth(ModelIndex(0, 0)), 0);
    EXPECT_EQ(grid_->depth(ModelIndex(1, 0)), 1);
    EXPECT_EQ(grid_->depth(ModelIndex(1, 1)), 0) << "other columns are never indented";
    EXPECT_EQ(grid_->indentStep(), grid_->FromDIP(10));

    const wxRect top = grid_->cellRectangle(0, 0);
    const wxRect child = grid_->cellRectangle(1, 0);
    EXPECT_EQ(child.x - top.x, grid_->indentStep());
    // At depth 0 the text already starts behind the room for the expander: its width, margin and
    // gap, less one pixel. A child adds one indentStep() to that.
    EXPECT_EQ(top.x, grid_->cellContentRect(0, 0).x + grid_->expanderSize().x + grid_->expanderMargin() +
                         grid_->expanderGap() - 1);
    EXPECT_EQ(grid_->cellRectangle(1, 1), grid_->cellContentRect(1, 1)) << "no expander in column 1";
}

TEST_F(AbstractTreeGridTest, AClickWithinTheGlyphsMarginTogglesAndOneOnTheTextDoesNot)
{
    std::vector<std::pair<int, bool>> changes;
    grid_->expandedChanged().connect([&](ModelIndex index, bool open) { changes.emplace_back(index.row(), open); });
    const wxRect glyph = grid_->expanderRect(grid_->contentRect(grid_->cellRect(1, 0), ModelIndex(1, 0)));
    // Two pixels left of the glyph's edge: outside the drawn glyph, yet inside the margin that
    // still counts as a hit.
    clickAt(wxPoint(glyph.x - 2, glyph.y + glyph.height / 2));
    EXPECT_TRUE(grid_->isExpanded(ModelIndex(1, 0)));
    // Three top items plus the three children of item 1.
    EXPECT_EQ(grid_->tree().rowCount(), 6);

    const wxRect text = grid_->cellRect(0, 0);
    // 150 pixels into a column 200 wide is well to the right of the expander at this depth.
    clickAt(wxPoint(text.x + 150, text.y + text.height / 2));
    EXPECT_FALSE(grid_->isExpanded(ModelIndex(0, 0)));
    // Row 1 hasn't moved, because the children of item 1 were added below it.
    clickAt(glyphCentre(1));
    EXPECT_FALSE(grid_->isExpanded(ModelIndex(1, 0)));
    // Exactly two entries also show that the click on the text of row 0 reported no change.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}

TEST_F(AbstractTreeGridTest, DoubleClickTogglesOnlyWhileToggleOnActivateIsSet)
{
    // Without edit triggers the double click can't start an editor, so what follows is down to
    // toggleOnActivate() alone.
    grid_->setEditTriggers(0);
    const wxRect text = grid_->cellRect(2, 0);
    // Worked out once and used for both double clicks: row 2 is the last row, so opening it adds
    // rows below and leaves its place in the list unchanged.
    const wxPoint onText(text.x + 150, text.y + text.height / 2);
    EXPECT_TRUE(grid_->toggleOnActivate());
    clickAt(onText, true);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->isExpanded(ModelIndex(2, 0)); }));

    grid_->setExpanded(ModelIndex(2, 0), false);
    grid_->setToggleOnActivate(false);
    clickAt(onText, true);
    // A toggle that must not happen can't be waited for, so pending events are worked off first;
    // otherwise a late toggle would slip past the check.
    zarn::test::drainEvents();
    EXPECT_FALSE(grid_->isExpanded(ModelIndex(2, 0)));
}

TEST_F(AbstractTreeGridTest, ExpandingNearTheBottomScrollsItsLastChildIntoView)
{
    // Twenty top items with eight children each: a page holds about twelve rows.
    TextTree tall;
    for (int i = 0; i < 20; ++i)
        tall.root()->add()->grow(1, 8);
    grid_->setModel(&tall);
    int first = 0;
    int last = 0;
    grid_->visibleRows(first, last);
    // The list has to be longer than the page, or opening an item near the bottom would need no
    // scrolling and prove nothing.
    ASSERT_LT(last, 19);
    const int item = last - 1;
    grid_->setExpanded(ModelIndex(item, 0), true);
    grid_->visibleRows(first, last);
    // The children take the flat rows item + 1 to item + 8. If last was 11, item is 10, and rows
    // 10 to 18 must then be visible together: nine rows, which fit a page.
    EXPECT_GE(last, item + 8) << "the last child shows";
    EXPECT_LE(first, item) << "the item stays on screen";

    // Too many children for the page: the item stays at the top instead.
    TextTree wide;
    wide.root()->add();
    wide.root()->add()->grow(1, 40);
    grid_->setModel(&wide);
    grid_->setExpanded(ModelIndex(1, 0), true);
    grid_->visibleRows(first, last);
    // Item 1 and its 40 children take rows 1 to 41, more than a page holds. Both checks together
    // say that row 1 lies within the visible range.
    EXPECT_LE(first, 1);
    EXPECT_GE(last, 1);
}

TEST_F(AbstractTreeGridTest, SelectingAHiddenIndexOpensItsAncestors)
{
    const Node* deep = model_.root()->children[2]->children[1]->children[0].get();
    const ModelIndex base = model_.indexOf(deep);
    // While its ancestors are closed the item has no flat row, so there is nothing to select until
    // they open.
    ASSERT_FALSE(grid_->tree().mapFromBase(base).isValid());
    grid_->setBaseSelection(ModelSelection(base));
    EXPECT_TRUE(grid_->isExpandedRootIndex(model_.indexOf(deep->parent)));
    EXPECT_TRUE(grid_->isExpandedRootIndex(model_.indexOf(deep->parent->parent)));
    EXPECT_FALSE(grid_->isExpandedRootIndex(base)) << "the item itself stays as it is";
    ASSERT_EQ(grid_->selection().size(), 1u);
    EXPECT_EQ(grid_->cellText(grid_->selection().first().row(), 0), String("item 2.1.0"));

    // Passing true opens the target as well as its ancestors. The rows are then item 0, 0.0, 0.1,
    // 0.2 and 0.2.0, which puts the last at row 4.
    grid_->expandToRootIndex(model_.indexOf(model_.root()->children[0]->children[2].get()), true);
    EXPECT_TRUE(grid_->isExpanded(ModelIndex(0, 0)));
    EXPECT_EQ(grid_->cellText(4, 0), String("item 0.2.0"));
}

TEST_F(AbstractTreeGridTest, WithAViewProxyTheExpansionTakesTheProxysIndexes)
{
    ModelProxyHide hide;
    // Hides the flat row of "item 0", whatever the tree shows.
    hide.setFilter([](const Model* source, int row) {
        // The proxy's source is the flat tree, so each row is looked up below an invalid parent,
        // whatever its depth.
        return source->text(source->index(row, 0, ModelIndex()), 0) == String("item 0");
    });
    grid_->setViewProxy(&hide);
    hide.refilter();
    EXPECT_EQ(grid_->viewModel(), &hide);
    ASSERT_EQ(grid_->cellText(0, 0), String("item 1"));
    std::vector<std::pair<int, bool>> changes;
    grid_->expandedChanged().connect([&](ModelIndex index, bool open) { changes.emplace_back(index.row(), open); });
    grid_->setExpanded(ModelIndex(0, 0), true);
    EXPECT_TRUE(grid_->isExpanded(ModelIndex(0, 0)));
    // The same item has two row numbers: 0 in the proxy, where item 0 is hidden, and 1 in the
    // tree. Calls on the grid and its signal use the first, calls on tree() the second.
    EXPECT_TRUE(grid_->tree().isExpanded(ModelIndex(1, 0))) << "item 1 in the tree";
    EXPECT_EQ(grid_->cellText(1, 0), String("item 1.0"));
    EXPECT_EQ(grid_->depth(ModelIndex(1, 0)), 1);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}}));

    // Rows are counted by the tree again. It also detaches the proxy, a local object, from a grid
    // that lives on until TearDown.
    grid_->setViewProxy(nullptr);
    EXPECT_EQ(grid_->viewModel(), &grid_->tree());
    EXPECT_EQ(grid_->cellText(0, 0), String("item 0"));
}

TEST_F(AbstractTreeGridTest, LeavesAPictureOfATree)
{
    grid_->setExpanded(ModelIndex(0, 0), true);
    // Row 1 is "item 0.0" only because item 0 was opened just before; the order of these two calls
    // matters.
    grid_->setExpanded(ModelIndex(1, 0), true);
    // A base index needs no counting of flat rows: item 0.1 now sits at row 5, below the three
    // children of item 0.0.
    grid_->setBaseSelection(ModelSelection(model_.indexOf(model_.root()->children[0]->children[1].get())));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*grid_->viewport(), "tree-grid"));
}

// Sends no pointer input, so it takes no input lock and needs no active window. The model is
// filled here, but the test itself sets it on the grid.
class TreeGridAutoTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        model_.root()->grow(2, 2);
        frame_ = new wxFrame(nullptr, wxID_ANY, "tree grid auto", wxDefaultPosition, wxSize(420, 320));
        grid_ = new TreeGridAuto(frame_, wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
        grid_->SetSize(0, 0, 400, 300);
        frame_->Show();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        for (int i = 0; i < 5; ++i)
            wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }

    TextTree model_;
    wxFrame* frame_ = nullptr;
    TreeGridAuto* grid_ = nullptr;
};

TEST_F(TreeGridAutoTest, ColumnsShareTheWidthAndItemsStillOpen)
{
    auto* axis = dynamic_cast<gui::GridAxisAutoVariable*>(&grid_->columnAxis());
    ASSERT_NE(axis, nullptr) << "the column axis is the proportional one";
    grid_->setModel(&model_);
    grid_->relayout();
    ASSERT_EQ(axis->count(), 2);
    // The client size leaves out scroll bars and borders, so it is the width the columns really
    // have to share.
    const int width = grid_->viewport()->GetClientSize().x;
    EXPECT_EQ(axis->totalSize(), width) << "the columns fill the window's width";
    // An odd width can't be halved in whole pixels: 383 would give 191.5, and either 191 or 192
    // passes.
    EXPECT_NEAR(axis->itemSize(0), width / 2.0, 1.0);

    grid_->setExpanded(ModelIndex(0, 0), true);
    EXPECT_EQ(grid_->tree().rowCount(), 4);
    grid_->SetSize(0, 0, 260, 300);
    grid_->relayout();
    // The client width is read afresh, since the resize has changed it; the width stored above
    // would be out of date.
    EXPECT_EQ(axis->totalSize(), grid_->viewport()->GetClientSize().x) << "and follow it";
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*grid_->viewport(), "tree-grid-auto"));
}

} // namespace
