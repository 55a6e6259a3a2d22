#pragma once
// A 64-bit millisecond count kept per object and moved on by the 32-bit
// difference of the system's millisecond tick, so that it survives the
// tick's wrap after 49.7 days.

#include <cstdint>

#include "zarn/thread/TimerClock.h"

namespace simulator {

class SimMilliClock {
public:
    explicit SimMilliClock(const zarn::TimerClock& clock = zarn::systemTimerClock())
        : clock_(&clock), count_(clock.milliseconds())
    {
    }

    uint64_t now() noexcept
    {
        count_ += uint32_t(clock_->milliseconds() - uint32_t(count_));
        return count_;
    }
    const zarn::TimerClock& clock() const noexcept { return *clock_; }

private:
    const zarn::TimerClock* clock_;
    uint64_t count_;
};

} // namespace simulator
