/*
 * Works out which major ticks of a knob scale can carry labels without crowding, and how many
 * decimals those labels need.
 */
#include "zarn/gui/wx/values/KnobScaleLabels.h"

#include <cmath>
#include <cstddef>

namespace zarn::gui::wx {

namespace {

constexpr int kKnobScaleLabelsNone = 9999;
constexpr double kKnobScaleLabelsTolerance = 1e-7;

bool knobScaleLabelsWhole(double value)
{
    return std::fabs(value - std::round(value)) <= kKnobScaleLabelsTolerance;
}

} // namespace

// Tries steps 1, 2, 3 and so on until the labels kept leave the gap free. For positions 0, 10, 20,
// 30, size 12 and a gap of 4, step 1 fails as 10 < 16, and step 2 fits as 20 >= 16. An empty list
// gives 1.
int knobLabelStep(const std::vector<KnobLabelTick>& majorTicks)
{
    const std::size_t count = majorTicks.size();
    for (std::size_t step = 1;; ++step) {
        if (step >= count)
            return static_cast<int>(step);
        double end = majorTicks[0].position + majorTicks[0].labelSize;
        bool collides = false;
        for (std::size_t i = step; i < count && !collides; i += step) {
            if (majorTicks[i].position < end + kKnobLabelGap)
                collides = true;
            else
                end = majorTicks[i].position + majorTicks[i].labelSize;
        }
        if (!collides)
            return static_cast<int>(step);
    }
}

// 0.25 rounds to 0.3 at one decimal, which is too far off, and fits at two, so the result is 2.
int decimalsNeeded(double value)
{
    if (knobScaleLabelsWhole(value))
        return 0;
    // What is left after that many decimals, measured on the value itself.
    double scale = 1.0;
    for (int decimals = 1; decimals < 15; ++decimals) {
        scale *= 10.0;
        if (std::fabs(value - std::round(value * scale) / scale) <= kKnobScaleLabelsTolerance)
            return decimals;
    }
    return 15;
}

// Tracks the lowest need m, its count k and a runner-up n. Values 0, 0.5, 1, 1.5, 2 end with m =
// 0, k = 2, n = 0 and give 1. Without a nonzero value the result is -1.
int knobLabelDecimals(const std::vector<double>& majorValues)
{
    int m = kKnobScaleLabelsNone;
    int k = 0;
    int n = kKnobScaleLabelsNone;
    for (const double value : majorValues) {
        const int d = value == 0.0 ? kKnobScaleLabelsNone : decimalsNeeded(value);
        if (d < m) {
            m = d;
            k = 1;
        } else if (d == m) {
            n = d;
            k += 1;
        } else if (d < n) {
            n = d;
        }
    }
    if (n == kKnobScaleLabelsNone)
        return m == kKnobScaleLabelsNone ? -1 : m;
    return k > 2 ? n : m + 1;
}

} // namespace zarn::gui::wx
