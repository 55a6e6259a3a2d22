#include "zarn/gui/wx/core/Animation.h"

#include <algorithm>
#include <utility>

namespace zarn::gui::wx {

Animation::Animation(uint32_t durationMs, Step step, const TimerClock& clock)
    : durationMs_(durationMs), step_(std::move(step)), clock_(clock)
{
}

Animation::~Animation()
{
    stop();
}

void Animation::start()
{
    startMs_ = clock_.milliseconds();
    if (running_)
        return;
    running_ = true;
    timer_ = AnimTimer::instance();
    timer_->tick().connect(this, &Animation::advance);
}

void Animation::stop()
{
    running_ = false;
    if (AnimTimer* timer = timer_.get())
        timer->tick().disconnectReceiver(this);
    timer_ = RefCountedGuardedPtr<AnimTimer>();
}

void Animation::advance()
{
    if (!running_)
        return;
    // Unsigned difference: right across the clock's wrap.
    const uint32_t elapsed = clock_.milliseconds() - startMs_;
    const double progress = durationMs_ == 0 ? 1.0 : std::min(1.0, double(elapsed) / double(durationMs_));
    // Ended before the last call, so that the step may start it again.
    if (progress >= 1.0)
        stop();
    if (step_)
        step_(progress);
}

} // namespace zarn::gui::wx
