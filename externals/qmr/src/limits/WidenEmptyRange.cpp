/*
 * Gives a range without extent some width, leaving ordered ranges and NaN bounds untouched.
 */
#include "qmr/limits/WidenEmptyRange.h"

#include <cmath>
#include <utility>

namespace qmr {

void widenEmptyRange(double& minimum, double& maximum)
{
    if (minimum < maximum || std::isnan(minimum) || std::isnan(maximum))
        return;
    double low;
    double high;
    // Equal bounds of 5 become 4 to 6, 0.5 becomes 0 to 1.5, and -0.5 becomes -1.5 to 0.
    if (minimum >= 1.0 || minimum <= -1.0) {
        low = minimum - 1.0;
        high = maximum + 1.0;
    } else if (minimum >= 0.0) {
        low = 0.0;
        high = maximum + 1.0;
    } else {
        low = minimum - 1.0;
        high = 0.0;
    }
    if (high < low)
        std::swap(low, high);
    minimum = low;
    maximum = high;
}

} // namespace qmr
