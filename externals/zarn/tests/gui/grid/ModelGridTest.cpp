#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/TableModel.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using zarn::test::TableModel;

namespace {

std::vector<TableModel::Row> numberedRows(int rows)
{
    std::vector<TableModel::Row> made;
    for (int r = 0; r < rows; ++r)
        made.push_back(TableModel::Row{r, r + 1000});
    return made;
}

class ModelGridTest : public zarn::test::WxAppTest<> {
protected:
    // The drags capture the mouse: the window stands in the input area.
    ::zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "model grid", zarn::test::inputAreaFor(wxSize(420, 320)), wxSize(420, 320));
        grid_ = new ModelGrid(frame_);
        grid_->SetSize(0, 0, 400, 300);
        grid_->setRowHeight(22);
        grid_->setModel(&model_);
        grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
        grid_->setHotUnit(AbstractModelGrid::kUnitRows);
        ASSERT_TRUE(zarn::test::activate(*frame_));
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
    void mouse(wxEventType type, const wxPoint& at, bool leftHeld = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(leftHeld);
        event.SetEventObject(grid_->viewport());
        grid_->onMouse(event);
    }
    wxPoint centre(int row, int column) const
    {
        const wxRect cell = grid_->cellRect(row, column);
        return cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    }
    int lastSelectedRow() const
    {
        int last = -1;
        for (const ModelIndex& index : grid_->selection())
            last = std::max(last, index.row());
        return last;
    }

    TableModel model_{2, numberedRows(60)};
    wxFrame* frame_ = nullptr;
    ModelGrid* grid_ = nullptr;
};

} // namespace

TEST_F(ModelGridTest, IsAModelGridWithItsEditorHost)
{
    EXPECT_EQ(grid_->model(), &model_);
    EXPECT_EQ(grid_->rowAxis().count(), 60);
    ModelEditorHost* host = grid_;
    EXPECT_NE(host, nullptr);
    EXPECT_FALSE(grid_->autoScrollEnabled()) << "grids scroll during drags only when asked to";
}

TEST_F(ModelGridTest, DragBelowTheViewScrollsWithTheAutoScrollerUntilRelease)
{
    grid_->setAutoScrollEnabled(true);
    mouse(wxEVT_LEFT_DOWN, centre(2, 0));
    const int height = grid_->viewport()->GetClientSize().y;
    // Within the view: the drag follows the pointer; the band at the edge is
    // 20 pixels, so the middle does not scroll.
    mouse(wxEVT_MOTION, wxPoint(30, height / 2), true);
    EXPECT_EQ(grid_->autoScroller().dy(), 0);
    EXPECT_TRUE(grid_->autoScroller().isRunning());
    const int followed = lastSelectedRow();
    EXPECT_GT(followed, 2);
    EXPECT_EQ(grid_->GetViewStart().y, 0);

    // Below the view: the drag row stays at the edge and the animation
    // clock carries it on, the view following.
    mouse(wxEVT_MOTION, wxPoint(30, height + 30), true);
    EXPECT_EQ(grid_->autoScroller().dy(), 1);
    EXPECT_EQ(grid_->autoScroller().dx(), 0);
    EXPECT_EQ(lastSelectedRow(), followed) << "outside the view the pointer's row is not followed";
    int first = 0;
    int last = 0;
    grid_->visibleRows(first, last);
    const int lastShown = last;
    EXPECT_TRUE(zarn::test::waitUntil([&] { return lastSelectedRow() > lastShown + 1; }));
    EXPECT_GT(grid_->GetViewStart().y, 0) << "the dragged row was scrolled into view";
    grid_->visibleRows(first, last);
    EXPECT_GE(last, lastSelectedRow());

    mouse(wxEVT_LEFT_UP, wxPoint(30, height + 30));
    EXPECT_FALSE(grid_->autoScroller().isRunning());
    const int released = lastSelectedRow();
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_EQ(lastSelectedRow(), released) << "nothing scrolls after the release";
}

TEST_F(ModelGridTest, WithoutAutoScrollADragStopsAtTheViewsEdge)
{
    mouse(wxEVT_LEFT_DOWN, centre(2, 0));
    const int height = grid_->viewport()->GetClientSize().y;
    mouse(wxEVT_MOTION, wxPoint(30, height + 30), true);
    EXPECT_FALSE(grid_->autoScroller().isRunning());
    mouse(wxEVT_LEFT_UP, wxPoint(30, height + 30));
}
