/*
 * Does the arithmetic of a knob: rounding to decimals, limiting to a range and sizing a step.
 */
#include "zarn/property/RealPropertyEditorTarget.h"

#include <algorithm>

namespace zarn {

double KnobMapping::round(double x) const noexcept
{
    if (digits < 0)
        return x;
    const double a = std::pow(10.0, digits);
    const double scaled = a * x;
    // Halves go away from zero: with digits 1, -0.25 scales to -2.5 and gives -0.3.
    return scaled < 0.0 ? std::ceil(scaled - 0.5) / a : std::floor(scaled + 0.5) / a;
}

double KnobMapping::clamp(double x) const noexcept
{
    if (x < minimum)
        return minimum;
    return isUsableRange(range) ? std::min(x, minimum + range) : x;
}

double KnobMapping::stepFraction() const noexcept
{
    // A zero, negative or NaN range would never reach 10.
    if (!isUsableRange(range))
        return 0.0;
    double d = range;
    while (d < 10.0)
        d *= 10.0;
    // For a range of 0.5, d grows to 5, then 50, giving 0.02.
    return 1.0 / d;
}

} // namespace zarn
