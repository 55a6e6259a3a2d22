#pragma once
// One animation on the shared frame clock: while running it is called at each
// tick with its progress, from 0 at start to 1 when its duration has passed;
// after the call with 1 it has ended, and the animation set as next, when it
// is not running already, starts. Stopping it early removes it from the clock.

#include <cstdint>
#include <functional>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/thread/TimerClock.h"

namespace zarn::gui::wx {

class Animation : public GuardedObject {
public:
    // May be empty: the animation then only measures its time.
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
    uint32_t durationMs() const noexcept { return uint32_t(durationMs_); }
    double progress() const noexcept { return progress_; }

    // Started when this one ends; not owned, and forgotten when it dies first.
    void setNext(Animation* next) { next_ = GuardedPtr<Animation>(next); }
    Animation* next() const noexcept { return next_.get(); }

    // One tick: the step with the progress so far; the last one has 1.
    void tick();

    // Milliseconds since construction's reading, kept in 64 bits from the
    // 32-bit clock: each reading adds the wrapped difference, so the count
    // keeps rising across the wrap as long as readings are under 49 days apart.
    uint64_t readClock();

private:
    uint64_t durationMs_;
    Step step_;
    const TimerClock& clock_;
    uint64_t clockMs_;
    uint64_t startMs_ = 0;
    double progress_ = 0.0;
    bool running_ = false;
    GuardedPtr<Animation> next_;
    RefCountedGuardedPtr<AnimTimer> timer_;
};

} // namespace zarn::gui::wx
