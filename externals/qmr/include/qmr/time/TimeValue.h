#pragma once
// Log times: signed 64-bit nanosecond counts, their exact conversion from
// rational seconds, and the duration text ("1d0:00:01.000", "-00:01.500").

#include <cstdint>

#include "qmr/time/Rational.h"
#include "zarn/base/String.h"

namespace qmr {

enum class SIPrefix : int8_t {
    Nano = -9,
};

// A count of time in units of the prefix.
template <typename Rep, SIPrefix Prefix>
struct TimeValue {
    Rep count = 0;
    friend bool operator==(const TimeValue&, const TimeValue&) = default;
};

// Seconds as exact nanoseconds. A value that is no whole number of
// nanoseconds, or whose denominator is not above 0, or whose count does not
// fit in 64 bits, throws zarn::narrow_cast_error ("<signature> failed").
TimeValue<int64_t, SIPrefix::Nano> ToTimestampChecked(const Rational& seconds);

// A duration split into days, hours, minutes, seconds and nanoseconds of its
// magnitude, and its sign.
struct TimeParts {
    bool negative = false;
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t nanoseconds = 0;

    TimeParts() = default;
    explicit TimeParts(int64_t nanosecondsTotal);

    int32_t milliseconds() const noexcept { return nanoseconds / 1000000; }

    // "-" when negative, days and "d" when any, hours and ":" when any days or
    // hours, then "mm:ss", then "." and the fraction truncated to that many
    // digits when digits is above 0. More than 255 digits throws
    // zarn::narrow_cast_error.
    zarn::String format(uint32_t digits) const;
};

// The duration text of t nanoseconds into out: a negative digit count shows
// as many decimals as the nanoseconds need, at least 3; otherwise at most 6.
void formatDuration(int64_t nanoseconds, zarn::String& out, int digits);

} // namespace qmr
