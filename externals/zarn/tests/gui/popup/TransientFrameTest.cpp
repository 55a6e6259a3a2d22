/*
 * Drives TransientFrame and TransientWindowOwner directly, with hand-built wx events in place of a
 * real pointer or keyboard. The first fixture makes a main frame that stays hidden, gives it a
 * transient child frame and counts that child's dismissed signal. Its tests pass events to the
 * App's FilterEvent and check the answer, the frame's visibility and the count; an answer of -1
 * lets an event go on, 1 means it was eaten. The second fixture supplies only a parent window, and
 * its tests use weak references to see when a popup is really gone.
 */
#include "zarn/gui/wx/popup/TransientFrame.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/popup/TransientWindowOwner.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/popupwin.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

struct DismissReceiver : GuardedObject {
    int dismissed = 0;
};

class TransientFrameTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        main_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 40), wxSize(300, 200));
        frame_ = new TransientFrame(main_, wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW);
        frame_->SetSize(500, 400, 120, 80);
        frame_->dismissed.connect(&log_, [this](TransientFrame* f) {
            // Reads the member at the moment of the signal, so a test may set frame_ to null only
            // after the dismissal has been announced.
            EXPECT_EQ(f, frame_);
            ++log_.dismissed;
        });
    }
    void TearDown() override
    {
        // A test that has already destroyed the frame leaves null here, so it is not destroyed
        // twice.
        if (frame_ != nullptr)
            frame_->Destroy();
        main_->Destroy();
        // Destroy() on a top-level window only queues it; idle processing does the deletion.
        // Running it here deletes the frames while log_ still exists, and before the asserts are
        // counted.
        wxTheApp->ProcessIdle();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // The event as the toolkit would hand it to the App's filters.
    static int filter(wxEvent& event) { return App::instance()->FilterEvent(event); }
    wxMouseEvent pressOn(wxWindow* window, wxPoint client)
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(client);
        press.SetEventObject(window);
        return press;
    }

    test::WxAssertCounter asserts_;
    wxFrame* main_ = nullptr;
    TransientFrame* frame_ = nullptr;
    DismissReceiver log_;
};

TEST_F(TransientFrameTest, TheFilterIsInstalledOnlyWhileShown)
{
    EXPECT_FALSE(frame_->filterInstalled());
    frame_->Show(true);
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_TRUE(frame_->filterInstalled());
    frame_->Show(false);
    EXPECT_FALSE(frame_->filterInstalled());
    EXPECT_EQ(log_.dismissed, 1);
    // Hiding a hidden frame announces nothing.
    frame_->Show(false);
    EXPECT_EQ(log_.dismissed, 1);
}

TEST_F(TransientFrameTest, EachCloseOfAShownFrameIsAnnouncedOnce)
{
    frame_->Show(true);
    EXPECT_TRUE(frame_->dismiss());
    EXPECT_FALSE(frame_->IsShown());
    EXPECT_EQ(log_.dismissed, 1);
    // dismiss() answers true for a hidden frame as well, so its result does not tell whether
    // something was closed; only the count does.
    EXPECT_TRUE(frame_->dismiss());
    EXPECT_EQ(log_.dismissed, 1);

    frame_->Show(true);
    frame_->setDestroyOnClose();
    EXPECT_TRUE(frame_->dismiss());
    EXPECT_EQ(log_.dismissed, 2);
    EXPECT_FALSE(frame_->filterInstalled());
    frame_ = nullptr;
    // The second announcement came from dismiss() itself, so the deletion that idle processing
    // performs must not add a third.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(log_.dismissed, 2);
}

TEST_F(TransientFrameTest, DestroyingAShownFrameAnnouncesItOnceAndLeavesNoFilter)
{
    frame_->Show(true);
    frame_->Destroy();
    EXPECT_EQ(log_.dismissed, 1);
    frame_ = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(log_.dismissed, 1);
    // The filter list holds nothing of the dead frame.
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(main_);
    // With a shown frame Escape is answered with 1, so -1 shows that no filter took the key.
    EXPECT_EQ(filter(escape), -1);
}

TEST_F(TransientFrameTest, AnOutsideClickDismissesAndStillGoesOn)
{
    // The main frame stays hidden: GTK then notes that it cannot place it.
    const wxLogNull quiet;
    frame_->Show(true);
    wxMouseEvent inside = pressOn(frame_, wxPoint(5, 5));
    EXPECT_EQ(filter(inside), -1);
    EXPECT_TRUE(frame_->IsShown());
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(main_);
    EXPECT_EQ(filter(motion), -1);
    EXPECT_TRUE(frame_->IsShown());

    wxMouseEvent outside = pressOn(main_, wxPoint(5, 5));
    // The press closes the frame and is still passed on, so the same click also reaches the window
    // it was aimed at.
    EXPECT_EQ(filter(outside), -1);
    EXPECT_FALSE(frame_->IsShown());
    EXPECT_EQ(log_.dismissed, 1);
}

TEST_F(TransientFrameTest, EscapeAndCancelAreEatenOtherKeysGoOn)
{
    // Each round shows the frame again and closes it once, which makes the total of 2 below; the
    // 'A' key in between must leave it open.
    for (const int code : {WXK_ESCAPE, WXK_CANCEL}) {
        frame_->Show(true);
        wxKeyEvent other(wxEVT_KEY_DOWN);
        other.m_keyCode = 'A';
        other.SetEventObject(main_);
        EXPECT_EQ(filter(other), -1);
        EXPECT_TRUE(frame_->IsShown());
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(main_);
        EXPECT_EQ(filter(key), 1) << code;
        EXPECT_FALSE(frame_->IsShown()) << code;
    }
    EXPECT_EQ(log_.dismissed, 2);
}

TEST_F(TransientFrameTest, DeactivationCaptureAndSizingElsewhereDismiss)
{
    frame_->Show(true);
    wxActivateEvent active(wxEVT_ACTIVATE_APP, true);
    EXPECT_EQ(filter(active), -1);
    EXPECT_TRUE(frame_->IsShown());
    wxActivateEvent inactive(wxEVT_ACTIVATE_APP, false);
    EXPECT_EQ(filter(inactive), -1);
    EXPECT_FALSE(frame_->IsShown());

    frame_->Show(true);
    // A capture change reported by the frame itself is its own business and keeps it open; the
    // same event from the main frame closes it.
    wxMouseCaptureChangedEvent own(frame_->GetId(), nullptr);
    own.SetEventObject(frame_);
    EXPECT_EQ(filter(own), -1);
    EXPECT_TRUE(frame_->IsShown());
    wxMouseCaptureChangedEvent other(main_->GetId(), nullptr);
    other.SetEventObject(main_);
    EXPECT_EQ(filter(other), -1);
    EXPECT_FALSE(frame_->IsShown());

    frame_->Show(true);
    wxSizeEvent resized(wxSize(320, 220), main_->GetId());
    resized.SetEventObject(main_);
    // Sent through the main frame's own handler instead of filter(), so handlers bound to that
    // window see the resize too. It is the third dismissal, after deactivation and the capture
    // change.
    main_->GetEventHandler()->ProcessEvent(resized);
    EXPECT_FALSE(frame_->IsShown());
    EXPECT_EQ(log_.dismissed, 3);
}

TEST_F(TransientFrameTest, AHiddenFrameFiltersNothing)
{
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    // Calls the frame's method directly: through the App the answer would be -1 anyway, because a
    // hidden frame has no filter installed.
    EXPECT_EQ(frame_->filterEvent(escape), -1);
    EXPECT_EQ(log_.dismissed, 0);
}

// Owner ----------------------------------------------------------------------

class TransientWindowOwnerTest : public test::WxAppTest<> {
protected:
    void SetUp() override { main_ = new wxFrame(nullptr, wxID_ANY, "main"); }
    void TearDown() override
    {
        main_->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* main_ = nullptr;
};

TEST_F(TransientWindowOwnerTest, ResettingReplacesAndDestroysTheOldWindow)
{
    TransientWindowOwner owner;
    auto* first = new TransientWindow(main_, wxBORDER_SIMPLE);
    wxWeakRef<wxWindow> watchFirst(first);
    owner.reset(first);
    first->Show();
    // Resetting to the window already held must change nothing; destroying the old window first
    // would leave the owner with a dead one.
    owner.reset(first);
    EXPECT_EQ(owner.get(), first);
    EXPECT_TRUE(first->IsShown());

    auto* second = new TransientWindow(main_, wxBORDER_SIMPLE);
    owner.reset(second);
    // Empty as soon as reset() returns, with no idle processing in between.
    EXPECT_EQ(watchFirst.get(), nullptr);
    EXPECT_EQ(owner.get(), second);

    wxWeakRef<wxWindow> watchSecond(second);
    owner.reset(nullptr);
    EXPECT_EQ(watchSecond.get(), nullptr);
    EXPECT_FALSE(owner);
}

TEST_F(TransientWindowOwnerTest, AWindowClosedElsewhereLeavesTheOwnerEmpty)
{
    auto* popup = new TransientWindow(main_, wxBORDER_SIMPLE);
    // Shares the parent but is not given to the first owner, so it must survive that owner's end.
    auto* bystander = new TransientWindow(main_, wxBORDER_SIMPLE);
    wxWeakRef<wxWindow> watchBystander(bystander);
    {
        TransientWindowOwner owner;
        owner.reset(popup);
        popup->Destroy();
        EXPECT_EQ(owner.get(), nullptr);
    }
    EXPECT_NE(watchBystander.get(), nullptr);
    wxWeakRef<wxWindow> watchHeld;
    {
        TransientWindowOwner owner;
        owner.reset(bystander);
        watchHeld = bystander;
    }
    EXPECT_EQ(watchHeld.get(), nullptr);
}

} // namespace
