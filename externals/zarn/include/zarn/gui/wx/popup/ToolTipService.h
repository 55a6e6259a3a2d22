#pragma once
// zarn::gui::wx::ToolTipService: the process-wide tool tips. It watches the
// mouse and keys of every window through the App's event filter and, on the
// animation clock, shows a ToolTip once the pointer has rested for the delay
// over a window with a tool-tip text, and hides it after delay + duration
// since the last movement, on another window or on Escape. A duration of 0 or
// less shows no tips. A disabled top-level window shows none, and no tip
// lies over a dialog or tool window that stands above the window it is for.

#include <cstdint>
#include <optional>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/popup/ToolkitTipsDeclined.h"

namespace zarn {
class TimerClock;
}

namespace zarn::gui::wx {

class AnimTimer;
class ToolTip;

class ToolTipService : public GuardedObject {
public:
    static constexpr double kDefaultDwellTime = 0.5;
    static constexpr double kDefaultShowTime = 5.0;

    // Made on first use and kept until the program ends.
    static ToolTipService& instance();

    // Tests make their own over a clock they control.
    explicit ToolTipService(const TimerClock& clock);
    ToolTipService();
    ~ToolTipService() override;
    ToolTipService(const ToolTipService&) = delete;
    ToolTipService& operator=(const ToolTipService&) = delete;

    // Takes the animation clock, turns the toolkit's own tips off and joins
    // the App's event filters; nothing when started already.
    void start();
    // Leaves the clock and the filters (tests, and the App going).
    void stop();
    bool isStarted() const noexcept { return started_; }

    // Seconds; stored as given and used from the next tick on.
    double delay() const noexcept { return delay_; }
    void setDelay(double seconds) noexcept { delay_ = seconds; }
    double duration() const noexcept { return duration_; }
    void setDuration(double seconds) noexcept { duration_ = seconds; }
    // The names the settings use.
    double dwellTime() const noexcept { return delay_; }
    void setDwellTime(double seconds) noexcept { delay_ = seconds; }
    double showTime() const noexcept { return duration_; }
    void setShowTime(double seconds) noexcept { duration_ = seconds; }
    bool showsTips() const noexcept { return duration_ > 0.0; }

    // The clock's tick: hides, shows or moves the tip as the rest time says.
    void onTick();
    void update();
    // Always -1: the event goes on.
    int filterEvent(wxEvent& event);
    void hide();

    ToolTip* toolTip() const noexcept { return toolTip_.get(); }
    wxWindow* trackedWindow() const { return window_.get(); }
    const wxPoint& lastMouse() const noexcept { return lastMouse_; }
    uint64_t clock() const noexcept { return clock_; }

private:
    static int filterThunk(void* object, wxEvent& event);
    void advanceClock();
    bool isOnTip(const wxWindow* window) const;
    bool coversAWindowAbove(const wxWindow& top, const wxRect& placed) const;

    const TimerClock& timerClock_;
    RefCountedGuardedPtr<AnimTimer> timer_;
    SignalConnection tick_;
    SignalConnection exiting_;
    double delay_ = kDefaultDwellTime;
    double duration_ = kDefaultShowTime;
    uint64_t clock_ = 0;
    uint64_t lastActivity_ = 0;
    wxWeakRef<wxWindow> window_;
    wxPoint lastMouse_;
    GuardedPtr<ToolTip> toolTip_;
    std::optional<ToolkitTipsDeclined> toolkitTips_;
    bool started_ = false;
    bool escaped_ = false;
};

} // namespace zarn::gui::wx
