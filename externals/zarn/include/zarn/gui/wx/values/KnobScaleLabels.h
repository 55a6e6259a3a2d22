#pragma once
// How a knob's scale labels its major ticks: every how many major ticks a
// label fits, and with how many decimals the labels are written.

#include <vector>

namespace zarn::gui::wx {

struct KnobLabelTick {
    double position = 0; // along the scale, in pixels
    double labelSize = 0; // the label's extent along the scale, in pixels
};

// The gap kept between two labels.
inline constexpr double kKnobLabelGap = 5.0;

// The smallest step (in major ticks) at which no label starts before the
// previous one ends plus the gap; 1 for no ticks.
int knobLabelStep(const std::vector<KnobLabelTick>& majorTicks);
// Decimals that write the value exactly to within 1e-7: 0 for whole numbers, at most 15.
int decimalsNeeded(double value);
// The decimals of the labels of these major tick values; -1 when every
// value is 0 (automatic precision then goes off).
int knobLabelDecimals(const std::vector<double>& majorValues);

} // namespace zarn::gui::wx
