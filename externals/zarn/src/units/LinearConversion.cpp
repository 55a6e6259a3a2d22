#include "zarn/units/LinearConversion.h"

namespace zarn::units {

LinearConversion compose(const LinearConversion& step, const LinearConversion& acc) noexcept
{
    if (step.isIdentity())
        return acc;
    if (acc.isIdentity())
        return step;
    return {step.m * acc.m, step.m * acc.c + step.c};
}

LinearConversion inverse(const LinearConversion& p) noexcept
{
    if (p.isIdentity())
        return p;
    // A factor of 0 is a mapping not known yet; dividing by it would spread
    // infinities through every later conversion.
    const double m = p.m == 0.0 ? 1.0 : p.m;
    return {1.0 / m, -p.c / m};
}

LinearConversion composeConversion(const LinearConversion& to, const LinearConversion& from) noexcept
{
    return compose(to, inverse(from));
}

} // namespace zarn::units
