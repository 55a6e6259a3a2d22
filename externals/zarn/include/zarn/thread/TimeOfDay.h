#pragma once
// Milliseconds of the local time of day, advanced by the millisecond counter so
// that a reading costs one counter call instead of a wall-clock query.

#include <cstdint>

#include "zarn/thread/TimerClock.h"

namespace zarn {

class TimeOfDay {
public:
    // The clock must outlive the timer; the constructor takes the first base.
    explicit TimeOfDay(const TimerClock& clock = systemTimerClock());

    // New base from the local clock; the elapsed time starts again at 0.
    void reset();
    // Reads the counter and returns the current time of day in milliseconds.
    // A counter that went backwards (it wrapped) makes a fresh base.
    uint32_t update();

    uint32_t now() const { return now_; }
    uint32_t base() const { return base_; }
    // Milliseconds between the last reset (or resynchronisation) and the last update.
    uint32_t elapsedMs() const { return current_ - atBase_; }

private:
    void synchronise();

    const TimerClock* clock_;
    uint32_t now_ = 0;
    uint32_t base_ = 0;
    uint32_t previous_ = 0;
    uint32_t current_ = 0;
    uint32_t atBase_ = 0;
};

} // namespace zarn
