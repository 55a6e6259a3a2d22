/*
 * Checks what a GridViewport hands to its host grid, and what happens to paint, mouse, wheel and
 * key events afterwards. A small grid logs each arrival and decides, by calling Skip() or not,
 * whether a key travels on. Some tests build events and process them directly on the viewport;
 * others send real input through the X server, which first needs an activated window and the right
 * focus or pointer position. Delegates are not dispatched on their own here, so the tests pump the
 * manual dispatcher when queued work has to run. The dialog tests put a second grid inside a
 * dialog to see which keys get past the viewport.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/accel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/IGridViewportHost.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// Xlib defines these as macros.
#undef Status
#undef None
#undef Bool
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Typing Ctrl+C also produces events for the Control key itself. Dropping these lets a test expect
// exactly {'C'} in a log instead of a list that depends on how the modifier was pressed.
bool isModifierKey(int code)
{
    return code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_RAW_CONTROL || code == WXK_ALT;
}

// The smallest grid: a scrolled window whose viewport reports what reaches it.
class RecordingGrid : public ScrolledWindow, public IGridViewportHost {
public:
    explicit RecordingGrid(wxWindow* parent) : ScrolledWindow(parent, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS)
    {
        // The viewport gets this grid as both parent and host, so its events come back to the
        // overrides below. SetTargetWindow then makes the viewport the part that scrolls, instead
        // of the grid around it.
        viewport = new GridViewport(this, wxBORDER_NONE);
        SetTargetWindow(viewport);
    }

    void onViewportPaint(wxPaintEvent&) override
    {
        // wxWidgets requires a wxPaintDC in a paint handler even when nothing is drawn, so the
        // object is needed although it is not used further.
        wxPaintDC dc(viewport);
        ++paints;
    }
    // Logs without calling Skip(). The tests still expect default handling to follow, so a left
    // press must come back unprocessed and a wheel notch must still scroll.
    void onMouse(wxMouseEvent& event) override { mouse.push_back(event.GetEventType()); }
    void onCaptureLost(wxMouseCaptureLostEvent&) override { ++captureLost; }
    void onCharHook(wxKeyEvent& event) override
    {
        if (!isModifierKey(event.GetKeyCode()))
            charHooks.push_back(event.GetKeyCode());
        // With the editor open, Escape is used up here: returning without Skip() ends the key, so
        // neither the dialog nor onKeyDown gets it. In the other cases the hook only logs and lets
        // the key continue.
        if (editorOpen && event.GetKeyCode() == WXK_ESCAPE) {
            editorOpen = false;
            return;
        }
        event.Skip();
    }
    // A key logged here counts as handled, because the event is not skipped. An entry in keysDown
    // therefore means that the key got past the char hook stage and any accelerator.
    void onKeyDown(wxKeyEvent& event) override
    {
        if (!isModifierKey(event.GetKeyCode()))
            keysDown.push_back(event.GetKeyCode());
    }
    void onKeyUp(wxKeyEvent& event) override
    {
        // Releases are logged unfiltered, so after Ctrl+C this list can also hold the Control key,
        // unlike the other two key lists.
        keysUp.push_back(event.GetKeyCode());
        event.Skip();
    }

    GridViewport* viewport = nullptr;
    int paints = 0;
    int captureLost = 0;
    // Stands in for an open cell editor. A test sets it, and the next Escape in onCharHook clears
    // it.
    bool editorOpen = false;
    std::vector<wxEventType> mouse;
    std::vector<int> charHooks, keysDown, keysUp;
};

class GridViewportTest : public zarn::test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        // Without a dispatcher, queued delegates wait until a test pumps the manual one. That
        // makes the moment before and the moment after a delayed call observable.
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "grid", zarn::test::inputAreaFor(wxSize(400, 300)), wxSize(400, 300));
        grid_ = new RecordingGrid(frame_);
        // The grid ends at x = 300 in a frame 400 wide, which leaves room at the right for another
        // control that can hold the focus. The viewport is 20 pixels smaller than the grid in each
        // direction.
        grid_->SetSize(0, 0, 300, 200);
        grid_->viewport->SetSize(0, 0, 280, 180);
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // so the frame is destroyed in that case too.
        ASSERT_TRUE(zarn::test::activate(*frame_));
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only schedules the deletion. The event rounds in flush()
        // give it the chance to happen, and the pump afterwards runs delegates that are still
        // queued, so that they don't carry over into the next test.
        frame_->Destroy();
        flush();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    static void flush()
    {
        // The short sleeps add up to at least 50 ms, which leaves time for events that reach the
        // queue only after an earlier round has emptied it.
        for (int i = 0; i < 10; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
    }
    static void pumpDelegates() { MessageDelegateServer::instance().manualDispatcher().pump(); }
    static void moveAway(wxUIActionSimulator& sim) { EXPECT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint())); }
    // Looks for the type anywhere in the log. Real pointer input also brings motion and enter
    // events, so tests with a real pointer can't rely on an exact list.
    bool mouseSaw(wxEventType type) const
    {
        return std::find(grid_->mouse.begin(), grid_->mouse.end(), type) != grid_->mouse.end();
    }

    // Held from before SetUp: pointer and keyboard belong to this test while it
    // runs, and its window sits where input tests put theirs.
    zarn::test::UiInputLock lock_;
    zarn::test::InputArrivals arrivals_;
    // The frame owns the grid as its child window. Both pointers are plain references that must
    // not be used once the frame has been destroyed.
    wxFrame* frame_ = nullptr;
    RecordingGrid* grid_ = nullptr;
};

} // namespace

TEST_F(GridViewportTest, MadeForTheGridWithEscapeCaptured)
{
    GridViewport* viewport = grid_->viewport;
    EXPECT_EQ(viewport->GetParent(), grid_);
    EXPECT_EQ(viewport->host(), grid_);
    EXPECT_TRUE(viewport->HasFlag(wxWANTS_CHARS));
    EXPECT_EQ(viewport->GetMinSize(), wxSize(128, 16));
    EXPECT_FALSE(viewport->keyCapture());
    // The key set and the capture switch are separate: Escape without modifiers is in the set from
    // the start, but has no effect as a captured key until setKeyCapture(true).
    EXPECT_EQ(viewport->capturedKeys().combinations().size(), 1u);
    EXPECT_TRUE(viewport->capturedKeys().contains({WXK_ESCAPE, 0}));
}

TEST_F(GridViewportTest, BackgroundStyleIsSetLaterAndOnlyWhileTheViewportLives)
{
    pumpDelegates();
    EXPECT_EQ(grid_->viewport->GetBackgroundStyle(), wxBG_STYLE_PAINT);

    // The second viewport is deleted while its delayed style call is still queued. Nothing may
    // pump between the construction and the delete, or the call would run on a living window and
    // the case would not be tested.
    auto* gone = new GridViewport(grid_, wxBORDER_NONE);
    EXPECT_NE(gone->GetBackgroundStyle(), wxBG_STYLE_PAINT) << "not yet";
    delete gone;
    pumpDelegates();  // must leave the deleted viewport alone
}

TEST_F(GridViewportTest, PaintMouseAndKeysReachTheGrid)
{
    GridViewport* viewport = grid_->viewport;
    viewport->Refresh();
    // Update() asks for the pending repaint at once, and flush() covers a paint that arrives
    // later. Showing the window may cause paints of its own, so the check is for one or more.
    viewport->Update();
    flush();
    EXPECT_GE(grid_->paints, 1);

    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(viewport);
    // ProcessEvent returns false when the handler skipped the event, which is how the test sees
    // that default handling may still run.
    EXPECT_FALSE(viewport->GetEventHandler()->ProcessEvent(press)) << "skipped: default handling follows";
    for (const wxEventType type : {wxEVT_MOTION, wxEVT_RIGHT_DCLICK, wxEVT_AUX2_UP, wxEVT_LEAVE_WINDOW}) {
        wxMouseEvent event(type);
        viewport->GetEventHandler()->ProcessEvent(event);
    }
    // The whole list is compared, so this checks the order and the absence of extra events as well
    // as the arrival of each type.
    const std::vector<wxEventType> expected{wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_RIGHT_DCLICK, wxEVT_AUX2_UP,
                                            wxEVT_LEAVE_WINDOW};
    EXPECT_EQ(grid_->mouse, expected);

    wxMouseCaptureLostEvent lost;
    viewport->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(grid_->captureLost, 1);

    // Events given straight to the handler need no keyboard focus and are not preceded by a char
    // hook event, so this covers only the forwarding of key down and key up.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_PAGEDOWN;
    viewport->GetEventHandler()->ProcessEvent(down);
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_PAGEDOWN;
    viewport->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(grid_->keysDown, std::vector<int>{WXK_PAGEDOWN});
    EXPECT_EQ(grid_->keysUp, std::vector<int>{WXK_PAGEDOWN});
}

TEST_F(GridViewportTest, WheelReachesTheGridAndThenScrolls)
{
    grid_->SetScrollRate(10, 10);
    // With units of 10 pixels, a height of 2000 makes 200 units against about 18 visible in 180
    // pixels. Without this surplus the wheel would have nothing to scroll and the view start would
    // stay at 0.
    grid_->viewport->SetVirtualSize(280, 2000);
    grid_->AdjustScrollbars();
    ASSERT_NE(grid_->verticalBar(), nullptr);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, grid_->viewport->GetScreenRect().GetPosition() + wxPoint(30, 30)));
    // wxUIActionSimulator has no wheel: X button 5 is one notch down.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // X reports a wheel notch as a press and release of a button. CurrentTime is 0, which XTest
    // takes as no delay.
    XTestFakeButtonEvent(display, 5, True, CurrentTime);
    XTestFakeButtonEvent(display, 5, False, CurrentTime);
    // Xlib buffers requests on the client side; the flush sends them to the server.
    XFlush(display);
    XCloseDisplay(display);
    // The wait covers both conditions because the log entry and the scrolling are separate effects
    // of one event, and the first can be there before the second.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return mouseSaw(wxEVT_MOUSEWHEEL) && grid_->GetViewStart().y > 0; }));
    EXPECT_TRUE(mouseSaw(wxEVT_MOUSEWHEEL));
    EXPECT_GT(grid_->GetViewStart().y, 0) << "skipped by the grid, the wheel scrolls";
    // Both values are in scroll units, not pixels, so they can be compared directly.
    EXPECT_EQ(grid_->GetScrollPos(wxVERTICAL), grid_->GetViewStart().y);
    moveAway(sim);
}

TEST_F(GridViewportTest, ClickReachesTheGridAndFocusesTheViewport)
{
    // Takes the focus first. If the viewport already had it, the final focus check would pass even
    // if the click changed nothing.
    auto* other = new wxPanel(frame_, wxID_ANY, wxPoint(310, 10), wxSize(40, 40));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(zarn::test::focus(*other));
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, grid_->viewport->GetScreenRect().GetPosition() + wxPoint(30, 30)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals_.release(sim));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == grid_->viewport; }));
    EXPECT_TRUE(mouseSaw(wxEVT_LEFT_DOWN));
    EXPECT_TRUE(mouseSaw(wxEVT_LEFT_UP));
    EXPECT_EQ(wxWindow::FindFocus(), grid_->viewport);
    moveAway(sim);
}

TEST_F(GridViewportTest, CapturedKeysAreNotTakenByAccelerators)
{
    // The handler shares ownership of the counter because it stays bound to the frame, which
    // outlives this test body. A captured reference to a local would dangle if a command came
    // during TearDown.
    auto counter = std::make_shared<int>(0);
    int& commands = *counter;
    const int id = wxWindow::NewControlId();
    wxAcceleratorEntry entry(wxACCEL_NORMAL, WXK_ESCAPE, id);
    frame_->SetAcceleratorTable(wxAcceleratorTable(1, &entry));
    frame_->Bind(wxEVT_MENU, [counter](wxCommandEvent&) { ++*counter; }, id);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(zarn::test::focus(*grid_->viewport));
    wxUIActionSimulator sim;
    ASSERT_TRUE(arrivals_.type(sim, WXK_ESCAPE));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return commands == 1; })) << "without capture the accelerator has it";
    grid_->viewport->setKeyCapture(true);
    ASSERT_TRUE(arrivals_.type(sim, WXK_ESCAPE));
    // An event that must not come can't be waited for, so the queue is emptied before the count is
    // checked again.
    zarn::test::drainEvents();
    EXPECT_EQ(commands, 1);
    // Escape was typed twice but shows up once: the first went to the accelerator and never became
    // a key down, while the second was captured.
    EXPECT_EQ(grid_->keysDown, std::vector<int>{WXK_ESCAPE});
    frame_->SetAcceleratorTable(wxNullAcceleratorTable);
}

namespace {

// Adds a dialog with its own grid on top of the base fixture. Char hook events travel from the
// focused window up to the dialog, so a key missing from dialogSaw_ was stopped on the way.
class CapturedKeysTest : public GridViewportTest {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        GridViewportTest::SetUp();
        // The base SetUp has to come first, since the dialog is a child of its frame. That also
        // means the frame's destruction takes the dialog with it.
        dialog_ = new wxDialog(frame_, wxID_ANY, "dialog", zarn::test::inputAreaFor(wxSize(380, 280)) + wxPoint(20, 20), wxSize(360, 260));
        dialogGrid_ = new RecordingGrid(dialog_);
        dialogGrid_->SetSize(0, 0, 300, 200);
        dialogGrid_->viewport->SetSize(0, 0, 280, 180);
        // Stands for the dialog's own handling (Escape would close it).
        dialog_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (!isModifierKey(event.GetKeyCode()))
                dialogSaw_.push_back(event.GetKeyCode());
        });
        ASSERT_TRUE(zarn::test::activate(*dialog_));
        ASSERT_TRUE(zarn::test::focus(*dialogGrid_->viewport));
    }
    // Types a key; once its release arrived, all it did has been done.
    void press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        ASSERT_TRUE(arrivals_.type(sim, key, modifiers));
        zarn::test::drainEvents();
    }

    wxDialog* dialog_ = nullptr;
    RecordingGrid* dialogGrid_ = nullptr;
    std::vector<int> dialogSaw_;
};

} // namespace

TEST_F(CapturedKeysTest, WithoutCaptureEscapeGoesOnToTheDialog)
{
    ASSERT_EQ(wxWindow::FindFocus(), dialogGrid_->viewport);
    press(WXK_ESCAPE);
    EXPECT_EQ(dialogGrid_->charHooks, std::vector<int>{WXK_ESCAPE});
    EXPECT_EQ(dialogSaw_, std::vector<int>{WXK_ESCAPE});
    // The grid only saw the hook. The dialog then used the event up, so it never turned into a key
    // down.
    EXPECT_TRUE(dialogGrid_->keysDown.empty());
}

TEST_F(CapturedKeysTest, WithCaptureEscapeAndTextKeysReachTheGrid)
{
    ASSERT_EQ(wxWindow::FindFocus(), dialogGrid_->viewport);
    dialogGrid_->viewport->setKeyCapture(true);
    press(WXK_ESCAPE);
    press('a');
    // Key codes of letters are upper case in hook and key down events even without Shift, so
    // typing 'a' is logged as 'A'.
    EXPECT_EQ(dialogGrid_->charHooks, (std::vector<int>{WXK_ESCAPE, 'A'}));
    EXPECT_EQ(dialogGrid_->keysDown, (std::vector<int>{WXK_ESCAPE, 'A'}));
    EXPECT_TRUE(dialogSaw_.empty()) << "kept from the dialog";

    // Not a text key and not captured: the dialog's as before.
    press(WXK_F5);
    EXPECT_EQ(dialogSaw_, std::vector<int>{WXK_F5});

    // An Escape that the grid uses (closing its editor) goes no further.
    dialogGrid_->editorOpen = true;
    press(WXK_ESCAPE);
    EXPECT_FALSE(dialogGrid_->editorOpen);
    // The counts stand where they were: two key downs from Escape and 'A', and one dialog entry
    // from F5. The second Escape appears in neither list.
    EXPECT_EQ(dialogGrid_->keysDown.size(), 2u);
    EXPECT_EQ(dialogSaw_.size(), 1u);
}

TEST_F(CapturedKeysTest, ControlKeysReachTheGridOnlyWhenCaptured)
{
    dialogGrid_->viewport->setKeyCapture(true);
    press('c', wxMOD_CONTROL);
    // With capture on, a plain letter reaches the grid but Ctrl+C does not count as text, so it
    // goes to the dialog until the combination is added to the set.
    EXPECT_EQ(dialogSaw_, std::vector<int>{'C'});
    EXPECT_TRUE(dialogGrid_->keysDown.empty());

    // The combination is given with the upper-case key code, matching what the key event carries,
    // although the test types 'c'.
    dialogGrid_->viewport->capturedKeys().add({'C', KeyCombination::kControl});
    press('c', wxMOD_CONTROL);
    EXPECT_EQ(dialogSaw_.size(), 1u);
    EXPECT_EQ(dialogGrid_->keysDown, std::vector<int>{'C'});
}
