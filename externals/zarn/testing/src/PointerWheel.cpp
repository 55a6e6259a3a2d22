// Compiled alone: Xlib's macros (None, Status, Bool) must not reach the tests.
#include "zarn/testing/PointerWheel.h"

#include <cstdlib>

#include <wx/event.h>

#include "zarn/testing/UiWait.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zarn::test {

namespace {

// Counts the wheel events the toolkit hands to the program's windows.
class WheelArrivals : public wxEventFilter {
public:
    WheelArrivals() { wxEvtHandler::AddFilter(this); }
    ~WheelArrivals() override { wxEvtHandler::RemoveFilter(this); }
    WheelArrivals(const WheelArrivals&) = delete;
    WheelArrivals& operator=(const WheelArrivals&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MOUSEWHEEL)
            ++seen_;
        return Event_Skip;
    }
    int seen() const noexcept { return seen_; }

private:
    int seen_ = 0;
};

} // namespace

bool turnWheel(int notches)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const WheelArrivals arrivals;
    // X buttons 4 and 5 are one notch up and down.
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XFlush(display);
    XCloseDisplay(display);
    const bool arrived = waitUntil([&] { return arrivals.seen() >= std::abs(notches); });
    drainEvents();
    return arrived;
}

} // namespace zarn::test
