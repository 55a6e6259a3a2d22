#pragma once
// The docking framework's delays (hover, auto-hide, pop-up animation): a
// wxTimer that tests can run on a clock of their own, firing by hand what
// would have fired, so no test waits for real time.

#include <functional>

#include <wx/timer.h>

namespace vantic::panels {

class DockTimer : private wxTimer {
public:
    explicit DockTimer(std::function<void()> handler);
    ~DockTimer() override;

    void start(int milliseconds, bool oneShot);
    void startOnce(int milliseconds) { start(milliseconds, true); }
    void stop();
    bool running() const noexcept { return running_; }
    // The delay of the last start.
    int interval() const noexcept { return interval_; }
    // What the clock does when the delay has passed: a one-shot timer stops
    // first. Nothing when it does not run.
    void elapse();

    // Process-wide: timers started from now on run only by elapse().
    static void useManualClock(bool manual) noexcept;
    static bool manualClock() noexcept;

private:
    void Notify() override;

    std::function<void()> handler_;
    int interval_ = 0;
    bool oneShot_ = true;
    bool running_ = false;
};

} // namespace vantic::panels
