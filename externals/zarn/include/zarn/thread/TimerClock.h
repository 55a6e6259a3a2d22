#pragma once
// The clocks behind zarn::TimeOfDay and zarn::PerformanceTimer. Tests pass their
// own implementation to control every reading.

#include <cstdint>

namespace zarn {

class TimerClock {
public:
    virtual ~TimerClock() = default;
    // Milliseconds since an arbitrary start; wraps past 2^32 - 1.
    virtual uint32_t milliseconds() const = 0;
    // Local time of day: (hours x 3600 + minutes x 60 + seconds) x 1000 + milliseconds.
    virtual uint32_t localTimeOfDayMs() const = 0;
    // The high-resolution counter and its ticks per second.
    virtual uint64_t performanceCounter() const = 0;
    virtual uint64_t performanceFrequency() const = 0;
};

// The real clocks: the monotonic clock for both counters, the local wall clock
// for the time of day. Lives for the whole process.
const TimerClock& systemTimerClock();

} // namespace zarn
