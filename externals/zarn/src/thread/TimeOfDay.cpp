#include "zarn/thread/TimeOfDay.h"

namespace zarn {

TimeOfDay::TimeOfDay(const TimerClock& clock) : clock_(&clock)
{
    reset();
}

void TimeOfDay::synchronise()
{
    base_ = clock_->localTimeOfDayMs();
    atBase_ = clock_->milliseconds();
}

void TimeOfDay::reset()
{
    synchronise();
    previous_ = atBase_;
    update();
}

uint32_t TimeOfDay::update()
{
    current_ = clock_->milliseconds();
    if (current_ < previous_) {
        synchronise();
        current_ = clock_->milliseconds();
    }
    now_ = base_ + current_ - atBase_;
    previous_ = current_;
    return now_;
}

} // namespace zarn
