/*
 * Checks a grid whose columns divide the viewport's width among themselves, and its signal for a
 * double-clicked cell. The fixture shows the frame and waits until the viewport is on screen,
 * because the expected widths come from its real client size. The tests then set the model and
 * call relayout() before they read sizes or cell positions.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/GridAxisAutoVariable.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using zarn::test::TableModel;

namespace {

class ModelGridAutoTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "model grid auto", wxDefaultPosition, wxSize(420, 320));
        grid_ = new ModelGridAuto(frame_, wxHSCROLL | wxVSCROLL | wxBORDER_THEME);
        grid_->SetSize(0, 0, 400, 300);
        frame_->Show();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        // The pointer is null if SetUp stopped before creating the frame, and TearDown runs in
        // that case too.
        if (frame_ != nullptr)
            frame_->Destroy();
        for (int i = 0; i < 5; ++i)
            wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }

    TableModel model_{3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    wxFrame* frame_ = nullptr;
    ModelGridAuto* grid_ = nullptr;
};

} // namespace

TEST_F(ModelGridAutoTest, ColumnsShareTheWidthInProportionAndTextsEllipsize)
{
    // Casting the pointer gives null for another axis type, which the assertion below reports;
    // casting the reference would throw.
    auto* axis = dynamic_cast<gui::GridAxisAutoVariable*>(&grid_->columnAxis());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->minSize(), 10.0f);
    EXPECT_EQ(axis->defaultSize(), 20.0f);
    EXPECT_EQ(axis->lineWidth(), 0);
    EXPECT_TRUE(grid_->ellipsize());

    grid_->setModel(&model_);
    EXPECT_EQ(grid_->model(), &model_);
    grid_->relayout();
    ASSERT_EQ(axis->count(), 3);
    // Measured after the layout and on the viewport, so borders and any scrollbar are already left
    // out of the width.
    const int width = grid_->viewport()->GetClientSize().x;
    EXPECT_EQ(axis->totalSize(), width) << "the columns fill the window's width";
    // A width that three doesn't divide leaves a remainder: 400 would give 133.33 each. Single
    // columns may therefore be off by up to a pixel, while their sum must match exactly.
    EXPECT_NEAR(axis->itemSize(0), width / 3.0, 1.0);
    EXPECT_NEAR(axis->itemSize(2), width / 3.0, 1.0);

    // Narrowing the grid after the first layout shows that the columns are shared out again and do
    // not keep their old widths.
    grid_->SetSize(0, 0, 250, 300);
    grid_->relayout();
    EXPECT_EQ(axis->totalSize(), grid_->viewport()->GetClientSize().x) << "and follow it";

    EXPECT_TRUE(zarn::test::saveControlPng(*grid_, "model-grid-auto"));
}

TEST_F(ModelGridAutoTest, ActivatedGivesTheDoubleClickedIndex)
{
    grid_->setModel(&model_);
    grid_->relayout();
    ModelIndex got;
    int emitted = 0;
    grid_->activated().connect([&](ModelIndex index) {
        got = index;
        ++emitted;
    });
    const wxRect cell = grid_->cellRect(1, 2);
    wxMouseEvent event(wxEVT_LEFT_DCLICK);
    // The middle of the cell is clear of its borders, so the position can't be taken for a
    // neighbouring cell.
    event.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    event.SetEventObject(grid_->viewport());
    // Calls the grid's handler directly, so the test depends neither on a real pointer nor on the
    // viewport's forwarding.
    grid_->onMouse(event);
    EXPECT_EQ(emitted, 1);
    // The row and column must match the arguments given to cellRect(), in that order, which would
    // reveal swapped coordinates.
    EXPECT_EQ(got.row(), 1);
    EXPECT_EQ(got.column(), 2);
}
