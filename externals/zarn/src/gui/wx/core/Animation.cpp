#include "zarn/gui/wx/core/Animation.h"

#include <algorithm>
#include <utility>

namespace zarn::gui::wx {

Animation::Animation(uint32_t durationMs, Step step, const TimerClock& clock)
    : durationMs_(durationMs), step_(std::move(step)), clock_(clock), clockMs_(clock.milliseconds())
{
}

Animation::~Animation()
{
    stop();
}

uint64_t Animation::readClock()
{
    // Unsigned 32-bit difference: right across the clock's wrap.
    clockMs_ += uint32_t(clock_.milliseconds() - uint32_t(clockMs_));
    return clockMs_;
}

void Animation::start()
{
    startMs_ = readClock();
    progress_ = 0.0;
    if (running_)
        return;
    running_ = true;
    timer_ = AnimTimer::instance();
    timer_->tick().connect(this, &Animation::tick);
}

void Animation::stop()
{
    running_ = false;
    if (AnimTimer* timer = timer_.get())
        timer->tick().disconnectReceiver(this);
    timer_ = RefCountedGuardedPtr<AnimTimer>();
}

void Animation::tick()
{
    if (!running_)
        return;
    // The step may destroy this animation.
    GuardedPtr<Animation> self(this);
    const uint64_t elapsed = readClock() - startMs_;
    progress_ = durationMs_ == 0 ? 1.0 : std::min(1.0, double(elapsed) / double(durationMs_));
    // Ended before the call, so that the step may start it again.
    if (progress_ >= 1.0)
        stop();
    if (step_)
        step_(progress_);
    if (!self)
        return;
    Animation* following = next_.get();
    // Not when the step started this one over.
    if (progress_ >= 1.0 && following && !following->isRunning())
        following->start();
}

} // namespace zarn::gui::wx
