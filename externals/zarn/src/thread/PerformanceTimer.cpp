#include "zarn/thread/PerformanceTimer.h"

namespace zarn {

PerformanceTimer::PerformanceTimer(const TimerClock& clock) : clock_(&clock), fallback_(clock)
{
    fallback_.update();
    frequency_ = clock_->performanceFrequency();
    ticksPerMicrosecond_ = frequency_ / 1000000u;
    useFallback_ = ticksPerMicrosecond_ == 0;
    restart();
    update();
}

uint64_t PerformanceTimer::ticks() const
{
    if (useFallback_)
        return static_cast<uint64_t>(clock_->milliseconds()) * 1000u;
    return clock_->performanceCounter() / ticksPerMicrosecond_;
}

void PerformanceTimer::synchronise()
{
    base_ = static_cast<uint64_t>(clock_->localTimeOfDayMs()) * 1000u;
    atBase_ = ticks();
    previous_ = atBase_;
}

void PerformanceTimer::restart()
{
    if (useFallback_) {
        fallback_.reset();
        return;
    }
    synchronise();
    update();
}

uint64_t PerformanceTimer::update()
{
    // Microseconds in both modes, so callers need not know which counter runs.
    if (useFallback_)
        return static_cast<uint64_t>(fallback_.update()) * 1000u;
    current_ = ticks();
    if (current_ < previous_) {
        synchronise();
        current_ = ticks();
    }
    now_ = current_ + base_ - atBase_;
    previous_ = current_;
    return now_;
}

uint64_t PerformanceTimer::now() const
{
    return useFallback_ ? static_cast<uint64_t>(fallback_.now()) * 1000u : now_;
}

double PerformanceTimer::elapsedMs() const
{
    if (useFallback_)
        return static_cast<double>(fallback_.elapsedMs());
    return static_cast<double>(current_ - atBase_) / 1000.0;
}

} // namespace zarn
