// The gauge tree beside the canvas: its rows and the page's selection in
// step both ways, one page at a time, the edit commands on the selection,
// row drags that reorder the gauges, and nothing done without a setup.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"

#include <string>
#include <vector>

#include <wx/uiaction.h>

#include <screens/gauges/GaugeGroup.h>
#include <screens/selection/GaugeSelection.h>

#include "design/GaugeTreePanel.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/ModelGridDragDrop.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::GaugeTreePanel;

// Passed to addGauge for every gauge the fixture adds.
constexpr uint16_t kValueCode = 6;

// Each test starts with a two-page setup and a tree that has not been given it yet; show()
// connects the two. The tests change the page's model or the panel and then compare the other
// side. tree_ is a child window of frame_, so the fixture does not delete it.
class GaugeTreePanelTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        setup_ = newSetup(setuptab_test::kPlainDisplay);
        const std::vector<uint16_t> ids = screenOf(*setup_).pageIds();
        // Tests that switch pages need a second one, and ids[1] below would be out of range
        // without it.
        ASSERT_GE(ids.size(), 2u);
        firstPage_ = ids[0];
        secondPage_ = ids[1];
        // Beside what a new page holds.
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(page(firstPage_).addGauge(kValueCode, {10 + 50 * i, 60, 40, 20}), nullptr);
        // Read back from the page, so the list also holds what the page had before the loop, in
        // the page's own order. The three added gauges make indexes 0 to 2 valid. Their boxes
        // start at x 10, 60 and 110 and are 40 wide, so they do not overlap one another.
        gauges_ = page(firstPage_).gauges();
        ASSERT_GE(gauges_.size(), 3u);
        other_ = page(secondPage_).addGauge(kValueCode, {20, 60, 40, 20});
        ASSERT_NE(other_, nullptr);
        tree_ = place(new GaugeTreePanel(frame_));
    }
    void TearDown() override
    {
        // The drag engine is shared by the whole process. A test that stops in the middle of a
        // drag would otherwise leave it active for the next one.
        gw::DragEventHandler::instance().endDrag(true);
        // The panel lets go of the setup before the fixture drops its own references and the base
        // class tears down the window.
        tree_->setSetup(nullptr);
        gauges_.clear();
        other_.reset();
        setup_.reset();
        DesignWindowTest::TearDown();
    }
    // Gives the live model and not a copy. The page is dereferenced unchecked, so id must be one
    // that the setup holds.
    GaugeModel& page(uint16_t id) { return screenOf(*setup_).page(id)->gaugeModel(); }
    void show(uint16_t id)
    {
        // The setup comes before the page id that is looked up in it. The frame is shown last,
        // because clicks and drags need rows that are on the screen.
        tree_->setSetup(setup_);
        tree_->setPage(id);
        showFrame();
    }
    // The window that row positions are relative to: treeRowCentre and rowRect results are clicked
    // in it or converted to the screen through it.
    wxWindow& rows() { return *tree_->grid()->viewport(); }
    std::string lastStep() const
    {
        // position() counts the steps done, so the latest is the entry one below it: at position 3
        // it is entry 2. At 0 there is none, and subtracting 1 as size_t would wrap to a huge
        // index.
        const int at = history_.position();
        return at <= 0 ? std::string() : zarn::toUtf8(entryText(static_cast<size_t>(at) - 1));
    }

    std::shared_ptr<SetupModel> setup_;
    uint16_t firstPage_ = 0;
    uint16_t secondPage_ = 0;
    GaugeModel::GaugeList gauges_;
    std::shared_ptr<Gauge> other_;
    GaugeTreePanel* tree_ = nullptr;
};

TEST_F(GaugeTreePanelTest, ShowsThePageAndKnowsItsKey)
{
    EXPECT_EQ(tree_->GetName(), "GaugeTreePanel");
    EXPECT_EQ(tree_->pageId(), GaugeTreePanel::kNoPage);
    show(firstPage_);
    EXPECT_EQ(tree_->pageId(), firstPage_);
    // Addresses are compared here and for the selection below, so the panel must hand out the
    // page's own objects and not copies.
    EXPECT_EQ(tree_->model(), &page(firstPage_));
    EXPECT_EQ(tree_->currentPage(), screenOf(*setup_).page(firstPage_));
    EXPECT_EQ(&tree_->selection(), &page(firstPage_).selection());
    std::vector<wxString> names;
    for (const auto& gauge : page(firstPage_).gauges())
        names.push_back(zarn::gui::wx::toWx(gauge->name()));
    EXPECT_EQ(treeRowNames(*tree_), names);
    EXPECT_TRUE(zarn::test::saveControlPng(*tree_, "GaugeTreePanel-page"));
}

TEST_F(GaugeTreePanelTest, ACanvasSelectionSelectsItsRows)
{
    show(firstPage_);
    page(firstPage_).selection().select(gauges_[1]);
    EXPECT_EQ(treeSelection(*tree_), GaugeModel::GaugeList{gauges_[1]});
    // select() adds to the selection and does not replace it, so gauges_[1] stays selected beside
    // gauges_[2].
    page(firstPage_).selection().select(gauges_[2]);
    EXPECT_EQ(treeSelection(*tree_), (GaugeModel::GaugeList{gauges_[1], gauges_[2]}));
    page(firstPage_).selection().clear();
    EXPECT_TRUE(treeSelection(*tree_).empty());
}

TEST_F(GaugeTreePanelTest, ARangeOfTwoRowsIsOneSelectionChange)
{
    show(firstPage_);
    // A plain click first, to give the Shift click below the row its range starts from.
    click(rows(), treeRowCentre(*tree_, gauges_[0].get()));
    ASSERT_EQ(page(firstPage_).selection().selected(), GaugeModel::GaugeList{gauges_[0]});
    EXPECT_EQ(lastStep(), "Selection change");
    // Taken after the first click, which made a step of its own.
    const size_t steps = static_cast<size_t>(history_.position());

    wxUIActionSimulator sim;
    // No ASSERT_ may stand between KeyDown and KeyUp: its early return would leave Shift held down
    // for the tests that follow.
    sim.KeyDown(WXK_SHIFT);
    click(rows(), treeRowCentre(*tree_, gauges_[1].get()));
    sim.KeyUp(WXK_SHIFT);
    zarn::test::drainEvents();
    GaugeSelection& selection = page(firstPage_).selection();
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_TRUE(selection.contains(gauges_[0].get()));
    EXPECT_TRUE(selection.contains(gauges_[1].get()));
    // The range must arrive as one change. Clearing the old selection and then selecting two rows
    // one by one would add more steps.
    EXPECT_EQ(static_cast<size_t>(history_.position()), steps + 1);
    EXPECT_EQ(lastStep(), "Selection change");
}

TEST_F(GaugeTreePanelTest, AnotherPageShowsItsOwnTreeAndLeavesTheOldSelection)
{
    show(firstPage_);
    page(firstPage_).selection().select(gauges_[2]);
    tree_->setPage(secondPage_);
    EXPECT_EQ(tree_->model(), &page(secondPage_));
    std::vector<wxString> names;
    for (const auto& gauge : page(secondPage_).gauges())
        names.push_back(zarn::gui::wx::toWx(gauge->name()));
    EXPECT_EQ(treeRowNames(*tree_), names);
    EXPECT_TRUE(treeSelection(*tree_).empty());
    // Switching pages only changes what the tree shows; the first page keeps its selection.
    EXPECT_EQ(page(firstPage_).selection().selected(), GaugeModel::GaugeList{gauges_[2]});
    // The old page's selection changing now leaves the shown tree alone.
    page(firstPage_).selection().select(gauges_[0]);
    EXPECT_TRUE(treeSelection(*tree_).empty());
    page(secondPage_).selection().select(other_);
    EXPECT_EQ(treeSelection(*tree_), GaugeModel::GaugeList{other_});

    tree_->setPage(firstPage_);
    // gauges_[0] was selected while the other page was shown. Coming back must read the selection
    // afresh, which gives both gauges in row order.
    EXPECT_EQ(treeSelection(*tree_), (GaugeModel::GaugeList{gauges_[0], gauges_[2]}));
}

// The first round runs with no setup at all. The second gives the setup but an id that finds no
// page, so the panel has to cope with a failed lookup as well.
TEST_F(GaugeTreePanelTest, WithoutASetupNothingIsEnabledAndNothingHappens)
{
    // No setup; then a setup whose page does not exist.
    for (const bool withSetup : {false, true}) {
        SCOPED_TRACE(withSetup);
        if (withSetup)
            tree_->setSetup(setup_);
        tree_->setPage(0x7FFF);
        EXPECT_EQ(tree_->model(), nullptr);
        EXPECT_EQ(tree_->currentPage(), nullptr);
        // selection() returns a reference even with no page, so it must refer to an empty
        // selection that has no model. Callers can then ask it anything without a check.
        EXPECT_EQ(tree_->selection().model(), nullptr);
        EXPECT_FALSE(tree_->canCut());
        EXPECT_FALSE(tree_->canCopy());
        EXPECT_FALSE(tree_->canDelete());
        EXPECT_FALSE(tree_->canGroup());
        EXPECT_FALSE(tree_->canUngroup());
        EXPECT_FALSE(tree_->canSelectPreviousNext());
        // The commands are called although their can... questions answer no, so each must guard
        // itself and record no step.
        const size_t steps = static_cast<size_t>(history_.position());
        tree_->selectAll();
        tree_->cut();
        tree_->copy();
        tree_->paste();
        EXPECT_FALSE(tree_->deleteSelection());
        tree_->group();
        tree_->ungroup();
        tree_->raise();
        tree_->lower();
        tree_->raiseToTop();
        tree_->lowerToBottom();
        tree_->screenClear();
        tree_->selectNone();
        EXPECT_TRUE(tree_->selection().isEmpty());
        EXPECT_EQ(static_cast<size_t>(history_.position()), steps);
        // The fixture's real page must be untouched, so no command may fall back to some other
        // page.
        EXPECT_EQ(page(firstPage_).size(), gauges_.size());
    }
}

TEST_F(GaugeTreePanelTest, CommandsWorkOnThePagesSelection)
{
    show(firstPage_);
    GaugeSelection& selection = page(firstPage_).selection();
    EXPECT_TRUE(tree_->canSelectAll());
    // True with nothing selected, unlike canCut below, which needs a selected gauge.
    EXPECT_TRUE(tree_->canSelectNone());
    EXPECT_TRUE(tree_->canSelectPreviousNext());
    EXPECT_FALSE(tree_->canCut());
    selection.select(gauges_[0]);
    EXPECT_TRUE(tree_->canCut());
    EXPECT_TRUE(tree_->canCopy());
    EXPECT_TRUE(tree_->canDelete());
    // One gauge is not enough to make a group; after selectAll the answer changes.
    EXPECT_FALSE(tree_->canGroup());
    // Compared with the selection's own answer, since the panel only has to pass it on.
    EXPECT_EQ(tree_->canRaise(), selection.canRaise());
    tree_->selectAll();
    EXPECT_EQ(selection.size(), gauges_.size());
    EXPECT_TRUE(tree_->canGroup());
    EXPECT_FALSE(tree_->canUngroup());
    tree_->group();
    EXPECT_EQ(lastStep(), "Group Gauges");
    // size() counts the page's top level, where the new group now stands in for all its members.
    ASSERT_EQ(page(firstPage_).size(), 1u);
    EXPECT_EQ(treeRowNames(*tree_).size(), 1u);
    // Nothing was selected in between, so grouping must leave the new group selected.
    EXPECT_TRUE(tree_->canUngroup());
    tree_->ungroup();
    EXPECT_EQ(lastStep(), "Ungroup Gauges");
    EXPECT_EQ(page(firstPage_).size(), gauges_.size());
    tree_->selectNone();
    EXPECT_TRUE(selection.isEmpty());
    // Called with nothing selected, so it empties the page whatever the selection is.
    tree_->screenClear();
    EXPECT_TRUE(page(firstPage_).isEmpty());
    EXPECT_NE(lastStep().find("Clear Screen"), std::string::npos);
    EXPECT_TRUE(treeRowNames(*tree_).empty());
}

TEST_F(GaugeTreePanelTest, SelectNoneEndsARunningDrag)
{
    show(firstPage_);
    page(firstPage_).selection().select(gauges_[0]);
    gw::DragEventHandler& engine = gw::DragEventHandler::instance();
    gw::ModelGridDragDrop& drag = tree_->dragDrop();
    // Started on the engine itself and not with the pointer, so no button is really held and the
    // drag goes on until something ends it.
    engine.startDrag(&drag, wxMOUSE_BTN_LEFT, rows().ClientToScreen(treeRowCentre(*tree_, gauges_[0].get())), &drag);
    // Without this the check for an inactive engine below would pass even if the drag had never
    // begun.
    ASSERT_TRUE(engine.isDragging(&drag));
    tree_->selectNone();
    EXPECT_FALSE(engine.isActive());
    EXPECT_TRUE(page(firstPage_).selection().isEmpty());
}

TEST_F(GaugeTreePanelTest, ARowDraggedBelowAnotherMovesItAsOneStep)
{
    show(firstPage_);
    const GaugeModel::GaugeList before = page(firstPage_).gauges();
    const wxPoint from = rows().ClientToScreen(treeRowCentre(*tree_, before[0].get()));
    const wxRect target = tree_->grid()->rowRect(treeRowOf(*tree_, before[2].get()));
    // The lower part of the last row: after it.
    const wxPoint to = rows().ClientToScreen(wxPoint(target.x + 20, target.y + target.height - 2));
    // Selected as on the canvas: a click just before the press would make a double click.
    page(firstPage_).selection().select(before[0]);
    // Counted after the selection above, so that only the move is measured.
    const size_t steps = static_cast<size_t>(history_.position());

    wxUIActionSimulator sim;
    ASSERT_TRUE(dragPointer(sim, from, to));
    EXPECT_FALSE(gw::DragEventHandler::instance().isActive());
    // The expected order, worked out by hand: A, B, C becomes B, C once A is erased, and inserting
    // A at index 2 gives B, C, A. The lists hold pointers, so the same gauge objects must have
    // been moved and not copied.
    GaugeModel::GaugeList after = before;
    after.erase(after.begin());
    after.insert(after.begin() + 2, before[0]);
    EXPECT_EQ(page(firstPage_).gauges(), after);
    EXPECT_EQ(static_cast<size_t>(history_.position()), steps + 1);
    EXPECT_EQ(lastStep(), "Insert Gauge Selection");
    EXPECT_EQ(treeRowNames(*tree_)[2], zarn::gui::wx::toWx(before[0]->name()));
}

TEST_F(GaugeTreePanelTest, TheContextMenuOffersTheEditCommandsInOrder)
{
    const std::vector<std::string> expected{"actions/editCut", "actions/editCopy",   "actions/editPaste",
                                            "actions/editDelete", "",                "actions/group",
                                            "actions/ungroup", "",                   "actions/raise",
                                            "actions/lower",   "actions/raiseToTop", "actions/lowerToBottom"};
    std::vector<std::string> keys;
    // The keys become std::string so that the comparison goes by text and not by the address of
    // each literal.
    for (const char* key : GaugeTreePanel::contextMenuKeys())
        keys.emplace_back(key);
    EXPECT_EQ(keys, expected);
}

} // namespace
} // namespace designtest
