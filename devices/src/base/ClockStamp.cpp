#include "devices/base/ClockStamp.h"

#include <ctime>
#include <stdexcept>

namespace Display {

ClockTime localClockTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    ClockTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return time;
}

ClockStamp encodeClockStamp(const ClockTime& time)
{
    const auto bcd = [](int value) {
        const auto byte = static_cast<uint8_t>(value);
        return static_cast<uint8_t>((byte / 10) * 16 + byte % 10);
    };
    const auto yearByte = static_cast<uint8_t>((static_cast<uint8_t>(time.year) + 48) % 256);
    return {bcd(time.second), bcd(time.minute), bcd(time.hour), bcd(time.day), bcd(time.month), bcd(yearByte)};
}

} // namespace Display
