#pragma once
// zarncom::RationalFunction: the scaling of a value as f(x) = (a·x + b) /
// (c·x + d), which covers a gain and offset (c = 0, d = 1), the reciprocal
// form a + b / x (c = 1, d = 0) and their compositions. All arithmetic is
// ScalarValue's, with its type promotion.

#include <limits>

#include <opalite5/op5.h>

#include "zarncom/values/ScalarValue.h"

namespace zarncom {

// A gain and offset as older records hold them.
struct LinearScale {
    double gain = 1.0;
    double offset = 0.0;
};

class RationalFunction {
public:
    // The coefficients when all four are doubles: evaluate's arithmetic is then
    // double arithmetic in this order whatever the argument, so that a block
    // of samples can skip the ScalarValue steps.
    struct Doubles {
        double a;
        double b;
        double c;
        double d;

        // evaluate's payload for an argument whose toDouble() is x; its code is kDouble.
        double evaluate(double x) const noexcept
        {
            const double denominator = c * x + d;
            if (denominator == 0.0)
                return std::numeric_limits<double>::infinity();
            const double numerator = a * x + b;
            if (denominator == 1.0)
                return numerator;
            return numerator / denominator;
        }
    };

    ScalarValue a = ScalarValue::fromDouble(1.0);
    ScalarValue b = ScalarValue::fromDouble(0.0);
    ScalarValue c = ScalarValue::fromDouble(0.0);
    ScalarValue d = ScalarValue::fromDouble(1.0);

    // The identity.
    RationalFunction() noexcept = default;
    RationalFunction(const ScalarValue& a, const ScalarValue& b, const ScalarValue& c, const ScalarValue& d) noexcept
        : a(a), b(b), c(c), d(d)
    {
    }

    static RationalFunction identity() noexcept { return {}; }
    // gain·x + offset.
    static RationalFunction makeLinear(const ScalarValue& gain, const ScalarValue& offset) noexcept;
    // numerator / (x + offset).
    static RationalFunction makeReciprocal(const ScalarValue& numerator, const ScalarValue& offset) noexcept;
    static RationalFunction fromLinearScale(const LinearScale& scale) noexcept;

    bool isIdentity() const noexcept;
    bool isLinear() const noexcept;
    bool isReciprocal() const noexcept;
    bool isLinearOrReciprocal() const noexcept { return isLinear() || isReciprocal(); }

    // This function applied after g.
    RationalFunction compose(const RationalFunction& g) const noexcept;
    RationalFunction inverse() const noexcept;
    // A zero denominator gives the double +infinity.
    ScalarValue evaluate(const ScalarValue& x) const noexcept;
    // The coefficients as doubles; false, out untouched, when one is not a double.
    bool doubleCoefficients(Doubles& out) const noexcept;
    ScalarValue evaluateInverse(const ScalarValue& x) const noexcept { return inverse().evaluate(x); }

    // The four coefficients as doubles in a store item; absent ones read as
    // the identity's. Writing is false when the store refuses a value.
    static RationalFunction readOpalite(OP5_ITEM item) noexcept;
    bool writeOpalite(OP5_ITEM item) const noexcept;
    // The older gain/offset form with its reciprocal flag. Writing a function
    // that is neither linear nor reciprocal throws zarn::Exception and writes
    // nothing.
    static RationalFunction readOpaliteLinear(OP5_ITEM item) noexcept;
    bool writeOpaliteLinear(OP5_ITEM item) const;
};

} // namespace zarncom
