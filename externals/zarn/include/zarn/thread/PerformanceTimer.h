#pragma once
// Microseconds of the local time of day, advanced by the high-resolution
// counter. A counter slower than 1 MHz is not used: the timer then runs on a
// zarn::TimeOfDay and has whole-millisecond resolution.

#include <cstdint>

#include "zarn/thread/TimeOfDay.h"
#include "zarn/thread/TimerClock.h"

namespace zarn {

class PerformanceTimer {
public:
    // The clock must outlive the timer.
    explicit PerformanceTimer(const TimerClock& clock = systemTimerClock());

    // The counter in microseconds (the millisecond counter x 1000 in the fallback).
    uint64_t ticks() const;
    // New base from the local clock; the elapsed time starts again at 0.
    void restart();
    // Reads the counter and returns the current time of day in microseconds.
    uint64_t update();

    uint64_t now() const;
    // Milliseconds between the last restart and the last update.
    double elapsedMs() const;

    bool usesFallback() const { return useFallback_; }
    uint64_t frequency() const { return frequency_; }

private:
    void synchronise();

    const TimerClock* clock_;
    uint64_t now_ = 0;
    uint64_t base_ = 0;
    uint64_t previous_ = 0;
    uint64_t current_ = 0;
    uint64_t atBase_ = 0;
    uint64_t frequency_ = 0;
    uint64_t ticksPerMicrosecond_ = 0;
    bool useFallback_ = false;
    TimeOfDay fallback_;
};

} // namespace zarn
