// Fractional linear scaling: forms, composition, inversion and evaluation.

#include "zarncom/values/RationalFunction.h"

#include <initializer_list>
#include <limits>

#include "zarncom/values/ExactArithmetic.h"

namespace zarncom {

namespace {

ScalarValue real(double value)
{
    return ScalarValue::fromDouble(value);
}

// p x q + r x s, integers exactly (signed coefficients with unsigned ones).
ScalarValue sumOfProducts(const ScalarValue& p, const ScalarValue& q, const ScalarValue& r, const ScalarValue& s)
{
    using detail::Arith;
    const ScalarValue left = detail::exact(p, Arith::Mul, q, ScalarValue::kEmpty);
    return detail::exact(left, Arith::Add, detail::exact(r, Arith::Mul, s, ScalarValue::kEmpty), left.code());
}

// gain x x + offset in the argument's own signedness.
ScalarValue linearAt(const ScalarValue& gain, const ScalarValue& x, const ScalarValue& offset)
{
    const ScalarValue product = detail::exact(gain, detail::Arith::Mul, x, x.code());
    return detail::exact(product, detail::Arith::Add, offset, product.code());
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
    return {sumOfProducts(a, g.a, b, g.c), sumOfProducts(a, g.b, b, g.d), sumOfProducts(c, g.a, d, g.c),
            sumOfProducts(c, g.b, d, g.d)};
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
    const ScalarValue denominator = linearAt(c, x, d);
    if (denominator.equals(ScalarValue::fromSigned(0, ScalarValue::kS32)))
        return real(std::numeric_limits<double>::infinity());
    const ScalarValue numerator = linearAt(a, x, b);
    // Without a division the numerator keeps its own type.
    if (denominator.equals(ScalarValue::fromSigned(1, ScalarValue::kS32)))
        return numerator;
    return detail::exact(numerator, detail::Arith::Div, denominator, numerator.code());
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
