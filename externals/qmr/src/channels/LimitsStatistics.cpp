#include "qmr/channels/LimitsStatistics.h"

#include <cmath>

namespace qmr {

void LimitsStatistics::add(double value) noexcept
{
    ++count;
    const double n = double(count);
    const double d = value - mean;
    mean += d / n;
    m2 += d * d * (n - 1.0) / n;
}

void LimitsStatistics::feedDecimals(double value) noexcept
{
    // Below 2 the answer is settled, and a divisor of 0 must not be divided by.
    if (divisor < 2 || !std::isfinite(value) || value == last)
        return;
    last = value;
    const double x = std::fabs(value);
    if (x > 1e-12 && x < 1e-8) {
        divisor = 0;
        return;
    }
    // Rounded, not truncated: 2.3's fraction is 0.29999999999999982 in binary,
    // and truncation would call it a value with no fixed places.
    const auto k = static_cast<uint64_t>(std::llround((x - std::floor(x)) * 1e8));
    while (k % divisor != 0) {
        ++decimals;
        divisor /= 10;
        if (divisor <= 1)
            break;
    }
}

double LimitsStatistics::standardDeviation() const noexcept
{
    return count == 0 ? 0.0 : std::sqrt(m2 / double(count));
}

void LimitsStatistics::resetMoments() noexcept
{
    count = 0;
    mean = 0.0;
    deviation = 0.0;
    m2 = 0.0;
}

} // namespace qmr
