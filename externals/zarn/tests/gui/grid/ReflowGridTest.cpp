// The reflow grid: the column count follows the width, items fill the table
// row by row, and resizing keeps the same items selected.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ReflowGrid.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using zarn::test::TableModel;

namespace {

class ReflowGridTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // Nothing is delivered through an outside dispatcher during a test; TearDown pumps the
        // manual one itself, after the frame is gone.
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "reflow", wxDefaultPosition, wxSize(520, 320));
        grid_ = new ReflowGrid(frame_);
        // The frame owns the grid as its wx child, so TearDown destroys the frame alone. The model
        // belongs to the fixture and outlives both.
        grid_->SetSize(0, 0, 350, 200);
        grid_->setModel(&model_);
        frame_->Show();
    }
    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        // Destroy() only queues a top-level window for deletion. Yielding lets the event loop
        // delete it while model_, which the grid uses, still exists.
        for (int i = 0; i < 5; ++i)
            wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    // GTK settles a child's client size asynchronously (scroll bars come and
    // go with the width): set the size again until the client width holds.
    void resizeClient(int width)
    {
        // The border is measured anew on each try, because a scroll bar that comes or goes changes
        // it. With a border of 15, a client width of 350 asks for an outer width of 365.
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            const wxSize border = grid_->GetSize() - grid_->GetClientSize();
            grid_->SetSize(0, 0, width + border.x, 200);
            zarn::test::drainEvents();
            return grid_->GetClientSize().x == width;
        })) << "client width " << grid_->GetClientSize().x << " instead of " << width;
    }

    TableModel model_{1, TableModel::column({10, 11, 12, 13, 14, 15, 16})};
    wxFrame* frame_ = nullptr;
    ReflowGrid* grid_ = nullptr;
};

TEST_F(ReflowGridTest, TheColumnCountFollowsTheWidth)
{
    EXPECT_EQ(grid_->cellWidth(), 100);
    // Whole cells of 100 that fit, but at least one: 350 gives 3, 199 gives 1, 200 gives 2, and 60
    // still gives 1.
    const struct {
        int width;
        int columns;
    } cases[] = {{350, 3}, {150, 1}, {60, 1}, {400, 4}, {199, 1}, {200, 2}};
    for (const auto& c : cases) {
        resizeClient(c.width);
        EXPECT_EQ(grid_->columnsForWidth(), c.columns) << c.width;
        EXPECT_EQ(grid_->reflow().columns(), c.columns) << c.width;
        EXPECT_EQ(grid_->columnAxis().count(), c.columns) << c.width;
    }
    grid_->setCellWidth(0);
    EXPECT_EQ(grid_->columnsForWidth(), 1) << "no cell width: one column";
}

TEST_F(ReflowGridTest, ItemsFillTheTableRowByRow)
{
    resizeClient(350);
    ASSERT_EQ(grid_->reflow().columns(), 3);
    // Seven items in three columns need three rows, 3 + 3 + 1. Item n sits at row n / 3, column n
    // % 3, so item 3, text 13, opens row 1.
    EXPECT_EQ(grid_->rowAxis().count(), 3);
    EXPECT_EQ(grid_->cellText(0, 2), String("12"));
    EXPECT_EQ(grid_->cellText(1, 0), String("13"));
    EXPECT_EQ(grid_->cellText(2, 0), String("16"));
    EXPECT_EQ(grid_->cellText(2, 1), String()) << "past the last item";
}

TEST_F(ReflowGridTest, ResizingKeepsTheSameItemsSelected)
{
    resizeClient(350);
    grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
    // In three columns these cells are items 1 * 3 + 1 = 4 and 2 * 3 + 0 = 6, with the texts 14
    // and 16.
    ModelSelection cells(ModelIndex(1, 1));
    cells.add(ModelIndex(2, 0));
    grid_->select(cells);
    ASSERT_EQ(grid_->selection().size(), 2u);
    resizeClient(150);
    ASSERT_EQ(grid_->reflow().columns(), 1);
    EXPECT_TRUE(grid_->isCellSelected(4, 0)) << "item 14";
    EXPECT_TRUE(grid_->isCellSelected(6, 0)) << "item 16";
    EXPECT_EQ(grid_->selection().size(), 2u);
    resizeClient(420);
    // Four columns now: item 4 is at row 1, column 0 and item 6 at row 1, column 2.
    EXPECT_TRUE(grid_->isCellSelected(1, 0));
    EXPECT_TRUE(grid_->isCellSelected(1, 2));
}

TEST_F(ReflowGridTest, LeavesAPictureOfAReflowGrid)
{
    resizeClient(350);
    grid_->select(ModelSelection(ModelIndex(1, 1)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*grid_->viewport(), "reflow-grid"));
}

} // namespace
