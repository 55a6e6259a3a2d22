// The sash between a docked window and the document dragged with the
// pointer: it stops at both minimums, Escape or a lost mouse capture leave
// the sizes, and a resized frame gives the change to the document.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "DockWindowTestSupport.h"
#include "panels/docking/DockSash.h"
#include "panels/dragging/DockSashHint.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"

namespace docktest {
namespace {

// Drags the sash with simulated pointer input. The content is 404 wide and the sash 4, which
// leaves 400 to share; with minimums of 50 for the document and 100 for the tool, size1 can run
// from 50 to 300.
class DockSashTest : public DockWindowTest<> {
protected:
    void SetUp() override
    {
        makeFrame(wxSize(404, 300), zarn::test::inputAreaFor(wxSize(404, 300)));
        // Sets the client area itself, without the frame's borders, since all the sums in the
        // tests count on exactly 404.
        frame_->SetClientSize(404, 300);
        document_->SetMinSize(wxSize(50, 10));
        ToolPanel* tool = nullptr;
        docked_ = dockTool("Tool", DockPosition::Right, nullptr, 0, &tool);
        tool->SetMinSize(wxSize(100, 10));
        ASSERT_TRUE(zarn::test::activate(*frame_));
        frame_->Layout();
        dock_->layout();
        splitter_ = asSplitter(docked_->parent());
        ASSERT_NE(splitter_, nullptr);
        // The tool got its minimum only after it was docked, so the splitter has to collect the
        // minimums again before a drag can stop at them.
        splitter_->updateSizeHints();
        sash_ = findSash();
        ASSERT_NE(sash_, nullptr);
        zarn::test::drainEvents();
    }

    DockSash* findSash() const
    {
        for (wxWindow* child : dock_->contentWindow()->GetChildren())
            if (auto* sash = dynamic_cast<DockSash*>(child))
                return sash;
        return nullptr;
    }
    // The sash's left edge in the content window.
    int sashX() const { return sash_->GetPosition().x; }
    // Two pixels in is the middle of the bar, which is 4 wide. atContentX adds the same 2, so its
    // x stands for the sash's left edge: 350 puts the pointer at 352.
    wxPoint onSash() const { return sash_->ClientToScreen(wxPoint(2, sash_->GetClientSize().y / 2)); }
    wxPoint atContentX(int x) const
    {
        return dock_->contentWindow()->ClientToScreen(wxPoint(x + 2, sash_->GetPosition().y + 40));
    }
    // The button is pressed only if the pointer has arrived. The drag begins in the event loop, so
    // the press alone does not yet mean that it is active.
    bool startDragging()
    {
        if (!zarn::test::movePointer(sim_, onSash()) || !arrivals_.press(sim_))
            return false;
        return zarn::test::waitUntil([&] { return gw::DragEventHandler::instance().isActive(); });
    }
    // A visible hint says only that the drag is shown, not that it has reached x; the tests
    // therefore wait for hintX separately.
    bool dragTo(int x)
    {
        if (!zarn::test::movePointer(sim_, atContentX(x)))
            return false;
        return zarn::test::waitUntil([&] { return sash_->hint() != nullptr; });
    }
    // Needs a hint, so call it only after dragTo has succeeded. Screen positions are subtracted to
    // give a value comparable with sashX.
    int hintX() const
    {
        return sash_->hint()->GetScreenPosition().x - dock_->contentWindow()->GetScreenPosition().x;
    }

    void TearDown() override
    {
        // A check that failed while the button was down leaves no press behind.
        if (wxGetMouseState().LeftIsDown())
            sim_.MouseUp();
        DockWindowTest<>::TearDown();
    }

    zarn::test::UiInputLock lock_;
    wxUIActionSimulator sim_;
    zarn::test::InputArrivals arrivals_;
    DockedWindow* docked_ = nullptr;
    DockSplitter* splitter_ = nullptr;
    DockSash* sash_ = nullptr;
};

TEST_F(DockSashTest, TheSashLooksAndPointsLikeABar)
{
    EXPECT_FALSE(sash_->horizontalBar());
    EXPECT_EQ(sash_->GetMinSize(), wxSize(4, -1));
    EXPECT_EQ(sash_->GetSize().x, 4);
    EXPECT_EQ(sash_->GetSize().y, dock_->contentWindow()->GetClientSize().y);
    EXPECT_TRUE(sash_->GetCursor().IsOk());
    EXPECT_EQ(sashX(), splitter_->size1());
    EXPECT_EQ(splitter_->size1() + 4 + splitter_->size2(), 404);
}

TEST_F(DockSashTest, DraggedPastTheSecondMinimumItStopsThereAndBothSidesFollow)
{
    ASSERT_TRUE(startDragging());
    // At 350 the tool would have 404 - 4 - 350 = 50, less than its minimum of 100, so the hint
    // stops at 300.
    ASSERT_TRUE(dragTo(350));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return hintX() == 300; })) << hintX();
    EXPECT_TRUE(zarn::test::saveControlPng(*dock_, "dock-sash-dragged"));
    ASSERT_TRUE(arrivals_.release(sim_));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return sash_->hint() == nullptr; }));
    EXPECT_EQ(splitter_->size1(), 300);
    EXPECT_EQ(splitter_->size2(), 100);
    EXPECT_EQ(sashX(), 300);
    EXPECT_EQ(document_->GetSize().x, 300);
    EXPECT_EQ(docked_->panel()->GetSize().x, 100);

    ASSERT_TRUE(startDragging());
    // Now the document's minimum is the limit: 10 becomes 50, and the tool gets 404 - 4 - 50 =
    // 350.
    ASSERT_TRUE(dragTo(10));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return hintX() == 50; })) << hintX();
    ASSERT_TRUE(arrivals_.release(sim_));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return splitter_->size1() == 50; }));
    EXPECT_EQ(splitter_->size2(), 350);
}

TEST_F(DockSashTest, EscapeOrALostCaptureLeaveEverythingAsItWas)
{
    const int size1 = splitter_->size1();
    const double proportion = splitter_->proportion();
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "escape" : "capture lost");
        ASSERT_TRUE(startDragging());
        ASSERT_TRUE(dragTo(150));
        if (escape) {
            EXPECT_TRUE(arrivals_.type(sim_, WXK_ESCAPE));
        } else {
            wxWindow* holder = gw::DragEventHandler::instance().captureWindow();
            ASSERT_NE(holder, nullptr);
            // The loss is not provoked but delivered as an event straight to the window that holds
            // the capture.
            wxMouseCaptureLostEvent lost(holder->GetId());
            lost.SetEventObject(holder);
            holder->GetEventHandler()->ProcessEvent(lost);
        }
        ASSERT_TRUE(zarn::test::waitUntil([&] { return !gw::DragEventHandler::instance().isActive(); }));
        EXPECT_EQ(sash_->hint(), nullptr);
        // The button is still down after the drag has been called off. The sizes are checked only
        // after its release, which must not apply the drag after all.
        ASSERT_TRUE(arrivals_.release(sim_));
        zarn::test::drainEvents();
        EXPECT_EQ(splitter_->size1(), size1);
        EXPECT_DOUBLE_EQ(splitter_->proportion(), proportion);
    }
}

TEST_F(DockSashTest, AWiderFrameGivesTheChangeToTheDocument)
{
    const int toolWidth = docked_->panel()->GetSize().x;
    // The frame grows by 100. The tool keeps its width, so all of the 100 must go to the document.
    frame_->SetClientSize(504, 300);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        frame_->Layout();
        return dock_->contentWindow()->GetClientSize().x == 504;
    }));
    EXPECT_EQ(docked_->panel()->GetSize().x, toolWidth) << "the document's priority is higher";
    EXPECT_EQ(splitter_->size1() + 4 + splitter_->size2(), 504);
}

} // namespace
} // namespace docktest
