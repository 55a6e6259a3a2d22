#pragma once
// qmr::LimitsStatistics: the running statistics of a channel's limits scan:
// mean and deviation by Welford's method, and the number of decimal places
// the values need. The direct scan of a channel and the background limits
// workers both use it, so they agree on every value.

#include <cstdint>
#include <limits>

namespace qmr {

struct LimitsStatistics {
    static constexpr uint32_t kStartDivisor = 100000000;

    // A finite or infinite value; NaN is the caller's to skip.
    void add(double value) noexcept;
    // The decimal-places detector: counts how many places after the point
    // the values need, up to 8. Once it knows there is no fixed count (the
    // divisor fell below 2) it stops; infinities and NaN tell it nothing.
    void feedDecimals(double value) noexcept;

    // The detector's count, or -1 when the values need no fixed count.
    int32_t decimalPlaces() const noexcept { return divisor > 1 ? decimals : -1; }
    // sqrt(m2 / count), 0 without values.
    double standardDeviation() const noexcept;
    // The first four fields to 0; the detector keeps its state.
    void resetMoments() noexcept;

    int64_t count = 0;
    double mean = 0.0;
    double deviation = 0.0;
    double m2 = 0.0;
    int32_t decimals = 0;
    double last = std::numeric_limits<double>::quiet_NaN();
    uint32_t divisor = kStartDivisor;
};

} // namespace qmr
