#include "zarn/thread/TimerClock.h"

#include <ctime>

namespace zarn {

namespace {

// CLOCK_MONOTONIC agrees across processors, so readings need no pinning to one.
class SystemTimerClock final : public TimerClock {
public:
    uint32_t milliseconds() const override
    {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
        return static_cast<uint32_t>(ms);
    }

    uint32_t localTimeOfDayMs() const override
    {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        std::tm local{};
        const std::time_t seconds = ts.tv_sec;
        ::localtime_r(&seconds, &local);
        // A leap second (tm_sec 60) still stays below one day's worth of milliseconds plus one second.
        return static_cast<uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000) +
               static_cast<uint32_t>(ts.tv_nsec / 1000000);
    }

    uint64_t performanceCounter() const override
    {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
    }

    uint64_t performanceFrequency() const override { return 1000000000u; }
};

} // namespace

const TimerClock& systemTimerClock()
{
    static const SystemTimerClock clock;
    return clock;
}

} // namespace zarn
