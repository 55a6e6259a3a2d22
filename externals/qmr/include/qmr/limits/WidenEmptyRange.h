#pragma once
// Limits are calculated over a value range that must not be empty.

namespace qmr {

// An empty or inverted range (minimum not below maximum) is widened by 1 on
// each side, or to 0 on the side of 0 when the minimum lies within 1 of 0;
// the smaller bound then becomes the minimum. A NaN bound leaves it alone.
void widenEmptyRange(double& minimum, double& maximum);

} // namespace qmr
