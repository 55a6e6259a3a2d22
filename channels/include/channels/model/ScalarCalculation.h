#pragma once
// The gain and offset of a linear conversion through two points: input X
// and the output Y wanted for it, twice. The plain form is
// Y = gain * X + offset, the reciprocal one Y = gain / X + offset. Two equal
// inputs or two equal outputs define no conversion: the gain becomes 0,
// which marks the result invalid, and the offset keeps its value.

#include "zarn/base/String.h"

namespace channels {

struct ScalarPoints {
    double inputA = 0.0;
    double outputA = 0.0;
    double inputB = 1.0;
    double outputB = 1.0;
};

struct ScalarCalculation {
    double gain = 1.0;
    double offset = 0.0;
    bool reciprocal = false;

    // Recomputes gain and offset from the points in this form.
    void calculate(const ScalarPoints& points) noexcept;
    // A NaN gain counts as valid, as any gain but 0 does.
    bool isValid() const noexcept { return !(gain == 0.0); }
    // "Y = (gain * X) + offset", "Y = (gain / X) + offset" or "Invalid Scaling", translated.
    zarn::String text() const;
};

} // namespace channels
