// Fractional linear scaling: forms, composition, inversion and evaluation.

#include "zarncom/values/RationalFunction.h"

#include <initializer_list>
#include <limits>

namespace zarncom {

namespace {

ScalarValue real(double value)
{
    return ScalarValue::fromDouble(value);
}

} // namespace

RationalFunction RationalFunction::makeLinear(const ScalarValue& gain, const ScalarValue& offset) noexcept
{
    return {gain, offset, real(0.0), real(1.0)};
}

RationalFunction RationalFunction::makeReciprocal(const ScalarValue& numerator, const ScalarValue& offset) noexcept
{
    return {real(0.0), numerator, real(1.0), offset};
}

RationalFunction RationalFunction::fromLinearScale(const LinearScale& scale) noexcept
{
    return makeLinear(real(scale.gain), real(scale.offset));
}

bool RationalFunction::isIdentity() const noexcept
{
    return a.equals(real(1.0)) && b.equals(real(0.0)) && c.equals(real(0.0)) && d.equals(real(1.0));
}

bool RationalFunction::isLinear() const noexcept
{
    return c.equals(real(0.0)) && d.equals(real(1.0));
}

bool RationalFunction::isReciprocal() const noexcept
{
    return c.equals(real(1.0)) && d.equals(real(0.0));
}

RationalFunction RationalFunction::compose(const RationalFunction& g) const noexcept
{
    if (isIdentity())
        return g;
    if (g.isIdentity())
        return *this;
    return {a * g.a + b * g.c, a * g.b + b * g.d, c * g.a + d * g.c, c * g.b + d * g.d};
}

RationalFunction RationalFunction::inverse() const noexcept
{
    if (isIdentity())
        return *this;
    return {d, b.negate(), c.negate(), a};
}

ScalarValue RationalFunction::evaluate(const ScalarValue& x) const noexcept
{
    // Double coefficients make every step below a double one, whatever x.
    if (a.code() == ScalarValue::kDouble && b.code() == ScalarValue::kDouble && c.code() == ScalarValue::kDouble &&
        d.code() == ScalarValue::kDouble)
        return ScalarValue::fromDouble(
            Doubles{a.toDouble(), b.toDouble(), c.toDouble(), d.toDouble()}.evaluate(x.toDouble()));
    const ScalarValue denominator = c * x + d;
    if (denominator.equals(ScalarValue::fromSigned(0, ScalarValue::kS32)))
        return real(std::numeric_limits<double>::infinity());
    const ScalarValue numerator = a * x + b;
    // Without a division the numerator keeps its own type.
    if (denominator.equals(ScalarValue::fromSigned(1, ScalarValue::kS32)))
        return numerator;
    return numerator / denominator;
}

bool RationalFunction::doubleCoefficients(Doubles& out) const noexcept
{
    for (const ScalarValue* coefficient : {&a, &b, &c, &d})
        if (coefficient->code() != ScalarValue::kDouble)
            return false;
    out = {a.toDouble(), b.toDouble(), c.toDouble(), d.toDouble()};
    return true;
}

} // namespace zarncom
