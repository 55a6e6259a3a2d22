#pragma once
// A clock whose every reading the test sets by hand.

#include <cstdint>

#include "zarn/thread/TimerClock.h"

namespace zarn::test {

struct FakeTimerClock : zarn::TimerClock {
    uint32_t ms = 0;
    uint32_t timeOfDayMs = 0;
    uint64_t counter = 0;
    uint64_t frequency = 10000000;

    uint32_t milliseconds() const override { return ms; }
    uint32_t localTimeOfDayMs() const override { return timeOfDayMs; }
    uint64_t performanceCounter() const override { return counter; }
    uint64_t performanceFrequency() const override { return frequency; }
};

} // namespace zarn::test
