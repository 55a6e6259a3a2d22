/*
 * Holds arithmetic shared by the grid axes, with toInt as the one conversion from double to int.
 */
#include "zarn/model/GridAxis.h"

#include <climits>
#include <cmath>

namespace zarn::gui {

GridAxis::~GridAxis() = default;

int GridAxis::toInt(double value) noexcept
{
    // Casting NaN or an out-of-range double to int is undefined behaviour, hence 0 and the
    // saturated limits.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int GridAxis::snap(int pos) const
{
    const int d = offsetToEnd(pos);
    const int i = indexAt(pos);
    if (i < 0)
        return 0;
    const long long p = pos;
    const long long snapped = d < toInt(itemSize(i) * 0.5) ? p - d : p + d;
    return toInt(static_cast<double>(snapped));
}

} // namespace zarn::gui
