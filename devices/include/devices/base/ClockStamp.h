#pragma once
// The local time as the displays take it: six BCD bytes (seconds, minutes,
// hours, day, month, year - 2000), sent with the clock command and written to
// a medium's "zvstime.bin".

#include <array>
#include <cstdint>

namespace Display {

struct ClockTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Now, local time, whole seconds; throws std::runtime_error when the C
// library cannot convert the calendar time.
ClockTime localClockTime();

using ClockStamp = std::array<uint8_t, 6>;

// Each value as two BCD digits; the year as (low byte + 48) mod 256, which is
// year - 2000 for 2000 to 2099.
ClockStamp encodeClockStamp(const ClockTime& time);

} // namespace Display
