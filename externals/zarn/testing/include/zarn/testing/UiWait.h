#pragma once
// Waiting in window tests for what the toolkit and the X server do in their
// own time. On a loaded machine events arrive late: a test waits for the state
// it expects, within a generous bound, instead of yielding a fixed number of
// times, so that load slows it down but does not fail it.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "zarn/testing/UiInputLock.h"

#if defined(ZARN_TESTING_GTK)
#include <gtk/gtk.h>
#endif

namespace zarn::test {

inline constexpr std::chrono::milliseconds kUiWaitLimit{5000};

namespace detail {
// Where the windows of tests that drive input open on a large screen: away
// from the top-left corner, where the toolkit puts the windows of the other
// tests, which may be shown at the same time and would otherwise take the
// pointer's events.
inline const wxPoint kInputCorner{1300, 640};
} // namespace detail

// Lets the toolkit run until done() holds or the limit passes; returns done().
template <class Done>
bool waitUntil(Done&& done, std::chrono::milliseconds limit = kUiWaitLimit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        wxYield();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        wxMilliSleep(2);
    }
}

// Lets the toolkit handle what is already queued, for checks that something
// did not happen once the input that could cause it has arrived. Without an
// application (a suite whose toolkit did not start) there is nothing queued.
inline void drainEvents()
{
    if (wxTheApp == nullptr)
        return;
    for (int i = 0; i < 3; ++i) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
    }
}

// Handles the events already posted to the application, a few rounds deep.
inline void processPendingEvents()
{
    if (wxTheApp == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        wxTheApp->ProcessPendingEvents();
}

namespace detail {

// Counts the motion events the toolkit handed to the program's windows at a
// point of the screen. A native control's own window may sit a few pixels
// inside the one its events are reported in: near the point counts.
class MotionArrivals : public wxEventFilter {
public:
    explicit MotionArrivals(const wxPoint& at) : at_(at) { wxEvtHandler::AddFilter(this); }
    ~MotionArrivals() override { wxEvtHandler::RemoveFilter(this); }
    MotionArrivals(const MotionArrivals&) = delete;
    MotionArrivals& operator=(const MotionArrivals&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MOTION || event.GetEventType() == wxEVT_ENTER_WINDOW)
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow); window != nullptr) {
                const auto& mouse = static_cast<const wxMouseEvent&>(event);
                const wxPoint off = window->ClientToScreen(mouse.GetPosition()) - at_;
                if (std::abs(off.x) <= kNear && std::abs(off.y) <= kNear)
                    ++seen_;
            }
        return Event_Skip;
    }
    int seen() const noexcept { return seen_; }

private:
    static constexpr int kNear = 12;
    wxPoint at_;
    int seen_ = 0;
};

// Whether the toolkit hands a motion at the point to one of the program's
// windows: one of them is there (or has the mouse captured) and takes input.
// Over a pop-up of the toolkit's own, while another window holds the
// toolkit's grab, or while a button held down on a native control keeps the
// pointer's events to it, the server's word is all a test can wait for.
inline bool motionReachesProgram(const wxPoint& at)
{
    if (wxWindow::GetCapture() != nullptr)
        return true;
    if (wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY))
        return false;
    wxWindow* under = wxFindWindowAtPoint(at);
    if (under == nullptr || !under->IsEnabled())
        return false;
#if defined(ZARN_TESTING_GTK)
    if (GtkWidget* grab = gtk_grab_get_current(); grab != nullptr) {
        GtkWidget* widget = under->GetHandle();
        return widget != nullptr && (widget == grab || gtk_widget_is_ancestor(widget, grab));
    }
#endif
    return true;
}

} // namespace detail

// Moves the pointer and waits until the server has it there and, where the
// point is over one of the program's windows, until the toolkit has handed
// that window the motion. A loaded machine's toolkit at times never hands on
// the one motion event of a jump: the pointer then goes a pixel aside and
// back, which makes another. Every pointer-driven test moves through here.
inline bool movePointer(wxUIActionSimulator& sim, const wxPoint& to, std::chrono::milliseconds limit = kUiWaitLimit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          end - std::chrono::steady_clock::now()));
    };
    const auto serverHas = [&](const wxPoint& at) {
        sim.MouseMove(at);
        return waitUntil([&] { return wxGetMousePosition() == at; }, left());
    };
    const wxSize screen = wxGetDisplaySize();
    const wxPoint aside = to + wxPoint(to.x + 1 < screen.x ? 1 : -1, 0);
    // A move to where the pointer already is makes no event at all.
    if (wxGetMousePosition() == to && !serverHas(aside))
        return false;
    const detail::MotionArrivals arrivals(to);
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0 && !serverHas(aside))
            return false;
        if (!serverHas(to))
            return false;
        if (!detail::motionReachesProgram(to))
            return true;
        const auto wait = std::min(left(), std::chrono::milliseconds(attempt < 2 ? 1000 : 3000));
        if (waitUntil([&] { return arrivals.seen() > 0; }, wait))
            return true;
        if (left() <= std::chrono::milliseconds(0))
            return false;
    }
}

// The screen's far corner, where no test opens a window. The corner is the
// screen's own: the server keeps the pointer on the screen.
inline wxPoint parkingPoint()
{
    const wxSize screen = wxGetDisplaySize();
    return wxPoint(std::max(0, screen.x - 20), std::max(0, screen.y - 20));
}

// Puts the pointer in the parking corner.
inline bool parkPointer()
{
    wxUIActionSimulator sim;
    return movePointer(sim, parkingPoint());
}

// Where a window of this size opens for a test that drives input: away from
// the top-left corner, moved up and left as far as needed to keep it whole on
// the screen the test is given, with room for the pointer's parking corner.
// A test that shows a window here holds UiInputLock.
inline wxPoint inputAreaFor(const wxSize& size)
{
    const wxSize screen = wxGetDisplaySize();
    return wxPoint(std::max(0, std::min(detail::kInputCorner.x, screen.x - size.x - 40)),
                   std::max(0, std::min(detail::kInputCorner.y, screen.y - size.y - 40)));
}

// Shows a top-level window, gives it the keyboard and waits until the toolkit
// reports it active. Without a window manager nothing else hands it the focus,
// so the request is repeated now and then until the server has it. The pointer
// is parked first: one left over in the input area would give the new window
// enter and motion events that its test did not make.
inline bool activate(wxTopLevelWindow& window, std::chrono::milliseconds limit = kUiWaitLimit)
{
    // Activating takes the keyboard focus of the display: never while another
    // test is typing.
    const UiInputLock lock;
#if defined(ZARN_TESTING_GTK)
    // GTK's simulated pointer move asks the scale of the first realized
    // top-level window; with none yet it logs a critical. Realizing does not
    // map the window, so the parked pointer still arrives before it shows.
    if (GtkWidget* widget = window.GetHandle(); widget != nullptr)
        gtk_widget_realize(widget);
#endif
    if (!parkPointer())
        return false;
    window.Show();
    auto lastRaise = std::chrono::steady_clock::time_point{};
    return waitUntil(
        [&] {
            if (window.IsActive())
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (now - lastRaise > std::chrono::milliseconds(200)) {
                window.Raise();
                lastRaise = now;
            }
            return false;
        },
        limit);
}

// Focuses a window and waits until the toolkit reports the focus there.
inline bool focus(wxWindow& window, std::chrono::milliseconds limit = kUiWaitLimit)
{
    window.SetFocus();
    return waitUntil([&] { return wxWindow::FindFocus() == &window; }, limit);
}

// Counts the key and button releases that reached the program's handlers, so
// that a test can wait until simulated input arrived before it checks that the
// input did not do something.
class InputArrivals : public wxEventFilter {
public:
    InputArrivals() { wxEvtHandler::AddFilter(this); }
    ~InputArrivals() override { wxEvtHandler::RemoveFilter(this); }
    InputArrivals(const InputArrivals&) = delete;
    InputArrivals& operator=(const InputArrivals&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_UP)
            ++keyUps_;
        else if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP)
            ++buttonUps_;
        else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
            ++leftDowns_;
        return Event_Skip;
    }
    int keyUps() const noexcept { return keyUps_; }
    int buttonUps() const noexcept { return buttonUps_; }
    int leftDowns() const noexcept { return leftDowns_; }

    // Types a key with its modifiers and waits until all its releases arrived.
    bool type(wxUIActionSimulator& sim, int key, int modifiers = wxMOD_NONE,
              std::chrono::milliseconds limit = kUiWaitLimit)
    {
        int releases = 1;
        for (const int m : {wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT})
            if ((modifiers & m) != 0)
                ++releases;
        const int expected = keyUps_ + releases;
        sim.Char(key, modifiers);
        return waitUntil([&] { return keyUps_ >= expected; }, limit);
    }
    // Moves the pointer to the point, then presses and releases the left
    // button there, each once it has arrived.
    bool click(wxUIActionSimulator& sim, const wxPoint& at, std::chrono::milliseconds limit = kUiWaitLimit)
    {
        return movePointer(sim, at, limit) && press(sim, limit) && release(sim, limit);
    }
    // Releases the left button and waits until the release arrived.
    bool release(wxUIActionSimulator& sim, std::chrono::milliseconds limit = kUiWaitLimit)
    {
        const int expected = buttonUps_ + 1;
        sim.MouseUp();
        return waitUntil([&] { return buttonUps_ >= expected; }, limit);
    }
    // Presses the left button and waits until the press arrived.
    bool press(wxUIActionSimulator& sim, std::chrono::milliseconds limit = kUiWaitLimit)
    {
        const int expected = leftDowns_ + 1;
        sim.MouseDown();
        return waitUntil([&] { return leftDowns_ >= expected; }, limit);
    }

private:
    int keyUps_ = 0;
    int buttonUps_ = 0;
    int leftDowns_ = 0;
};

} // namespace zarn::test
