/*
 * Multiplies or divides by the cell's factor and returns a double, counting the call, or hands the
 * value back unchanged and uncounted while disabled.
 */
#include "zarncom/testing/FakeUserScalar.h"

namespace zarncom::testing {

ScalarValue FakeUserScalar::apply(const ScalarValue& value, const IndexVector& cell, ICalibration*)
{
    if (!isEnabled())
        return value;
    ++applied;
    return ScalarValue::fromDouble(value.toDouble() * factorAt(cell));
}

ScalarValue FakeUserScalar::invert(const ScalarValue& value, const IndexVector& cell, ICalibration*)
{
    if (!isEnabled())
        return value;
    ++inverted;
    return ScalarValue::fromDouble(value.toDouble() / factorAt(cell));
}

} // namespace zarncom::testing
