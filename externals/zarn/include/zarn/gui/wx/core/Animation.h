#pragma once
// One animation on the shared frame clock: while running it is called at each
// tick with its progress, from 0 at start to 1 when its duration has passed;
// after the call with 1 it has ended. Stopping it early removes it from the
// clock.

#include <cstdint>
#include <functional>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/thread/TimerClock.h"

namespace zarn::gui::wx {

class Animation : public GuardedObject {
public:
    using Step = std::function<void(double progress)>;

    // The clock must outlive the animation.
    Animation(uint32_t durationMs, Step step, const TimerClock& clock = systemTimerClock());
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Registers with the shared clock and counts from now; a running
    // animation starts over.
    void start();
    void stop();
    bool isRunning() const noexcept { return running_; }
    uint32_t durationMs() const noexcept { return durationMs_; }

    // One tick: the step with the progress so far; the last one has 1.
    void advance();

private:
    uint32_t durationMs_;
    Step step_;
    const TimerClock& clock_;
    uint32_t startMs_ = 0;
    bool running_ = false;
    RefCountedGuardedPtr<AnimTimer> timer_;
};

} // namespace zarn::gui::wx
