#pragma once
// qmr::Rational: the exact 64-bit fraction in which sample periods and times
// in seconds are kept, with the divisor arithmetic it uses.

#include <cstdint>

#include "zarn/base/Rational.h"

namespace qmr {

using Rational = zarn::Rational<int64_t>;
using zarn::gcd;
using zarn::lcm;

inline constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Seconds as counts of microseconds or milliseconds, kept exact.
inline Rational rationalFromMicroseconds(int64_t count) { return Rational{count, 1000000}; }
inline Rational rationalFromMilliseconds(int64_t count) { return Rational{count, 1000}; }

} // namespace qmr
