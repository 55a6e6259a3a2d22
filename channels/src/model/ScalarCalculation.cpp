/*
 * Derives gain and offset from two points, for a straight line or a reciprocal curve, and writes
 * the formula out as text.
 */
#include <channels/model/ScalarCalculation.h>

#include "zarn/base/Format.h"

namespace channels {

void ScalarCalculation::calculate(const ScalarPoints& p) noexcept
{
    if (p.inputB - p.inputA == 0.0 || p.outputB - p.outputA == 0.0) {
        gain = 0.0;
        return;
    }
    if (reciprocal) {
        // Inputs 1 and 2 with outputs 10 and 6 give offset (10 - 12) / (1 - 2) = 2 and gain 8.
        offset = (p.outputA * p.inputA - p.outputB * p.inputB) / (p.inputA - p.inputB);
        gain = (p.outputA - offset) * p.inputA;
    } else {
        gain = (p.outputB - p.outputA) / (p.inputB - p.inputA);
        offset = p.outputB - gain * p.inputB;
    }
}

zarn::String ScalarCalculation::text() const
{
    if (!isValid())
        return zarn::translate(u"Invalid Scaling").str();
    const char16_t* form = reciprocal ? u"Y = (%0 / X) + %1" : u"Y = (%0 * X) + %1";
    return zarn::translate(form)
        .arg(zarn::String::number(gain, 'g', 6))
        .arg(zarn::String::number(offset, 'g', 6))
        .str();
}

} // namespace channels
