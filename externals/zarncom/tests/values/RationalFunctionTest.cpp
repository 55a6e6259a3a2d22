#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zarncom/values/RationalFunction.h"

using zarncom::RationalFunction;
using zarncom::ScalarValue;

namespace {

ScalarValue rfDouble(double value)
{
    return ScalarValue::fromDouble(value);
}

ScalarValue rfInt(int32_t value)
{
    return ScalarValue::fromSigned(value, ScalarValue::kS32);
}

RationalFunction doubles(double a, double b, double c, double d)
{
    return {rfDouble(a), rfDouble(b), rfDouble(c), rfDouble(d)};
}

// Same codes and payloads, coefficient by coefficient.
void expectCoefficients(const RationalFunction& f, const RationalFunction& expected, const std::string& what)
{
    const ScalarValue RationalFunction::*members[] = {&RationalFunction::a, &RationalFunction::b,
                                                       &RationalFunction::c, &RationalFunction::d};
    for (auto member : members) {
        EXPECT_EQ((f.*member).code(), (expected.*member).code()) << what;
        EXPECT_EQ((f.*member).payload(), (expected.*member).payload()) << what;
    }
}

} // namespace

TEST(RationalFunctionTest, FormsAndTheirQueries)
{
    struct FormCase {
        RationalFunction f;
        bool identity;
        bool linear;
        bool reciprocal;
    };
    const std::vector<FormCase> cases = {
        {RationalFunction(), true, true, false},
        {RationalFunction::identity(), true, true, false},
        // Mixed-type equality: integer coefficients of the identity are the identity.
        {{rfInt(1), rfInt(0), rfInt(0), rfInt(1)}, true, true, false},
        {RationalFunction::makeLinear(rfDouble(2), rfDouble(1)), false, true, false},
        {RationalFunction::makeReciprocal(rfDouble(5), rfDouble(0)), false, false, true},
        {RationalFunction::makeReciprocal(rfDouble(5), rfDouble(2)), false, false, false},
        {doubles(1, 0, 2, 1), false, false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const FormCase& c = cases[i];
        EXPECT_EQ(c.f.isIdentity(), c.identity) << "case " << i;
        EXPECT_EQ(c.f.isLinear(), c.linear) << "case " << i;
        EXPECT_EQ(c.f.isReciprocal(), c.reciprocal) << "case " << i;
        EXPECT_EQ(c.f.isLinearOrReciprocal(), c.linear || c.reciprocal) << "case " << i;
    }
}

TEST(RationalFunctionTest, MakersPlaceTheirCoefficients)
{
    expectCoefficients(RationalFunction::identity(), doubles(1, 0, 0, 1), "identity");
    expectCoefficients(RationalFunction::makeLinear(rfDouble(2), rfDouble(3)), doubles(2, 3, 0, 1), "linear");
    expectCoefficients(RationalFunction::makeReciprocal(rfDouble(7), rfDouble(2)), doubles(0, 7, 1, 2), "reciprocal");
    expectCoefficients(RationalFunction::fromLinearScale({2.5, -1.0}), doubles(2.5, -1, 0, 1), "linear scale");
}

TEST(RationalFunctionTest, ComposeAppliesAfterTheArgument)
{
    const RationalFunction f = RationalFunction::makeLinear(rfDouble(2), rfDouble(1));
    const RationalFunction g = RationalFunction::makeLinear(rfDouble(3), rfDouble(4));
    const RationalFunction fg = f.compose(g);
    expectCoefficients(fg, doubles(6, 9, 0, 1), "(2x + 1) after (3x + 4)");
    EXPECT_DOUBLE_EQ(fg.evaluate(rfDouble(1)).toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(g.compose(f).evaluate(rfDouble(1)).toDouble(), 13.0);

    // A reciprocal after a linear function: 6 / (2x + 1).
    const RationalFunction r = RationalFunction::makeReciprocal(rfDouble(6), rfDouble(0));
    EXPECT_DOUBLE_EQ(r.compose(f).evaluate(rfDouble(1)).toDouble(), 2.0);

    // With the identity on either side the other function comes back as it is.
    const RationalFunction integers{rfInt(2), rfInt(1), rfInt(0), rfInt(1)};
    expectCoefficients(RationalFunction::identity().compose(integers), integers, "identity after");
    expectCoefficients(integers.compose(RationalFunction::identity()), integers, "identity before");
}

TEST(RationalFunctionTest, InverseUndoesTheFunction)
{
    const RationalFunction f = RationalFunction::makeLinear(rfDouble(2), rfDouble(1));
    const RationalFunction inverse = f.inverse();
    expectCoefficients(inverse, doubles(1, -1, -0.0, 2), "inverse of 2x + 1");
    EXPECT_TRUE(std::signbit(inverse.c.toDouble()));
    EXPECT_DOUBLE_EQ(f.evaluateInverse(rfDouble(5)).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(f.evaluate(f.evaluateInverse(rfDouble(-3.5))).toDouble(), -3.5);

    const RationalFunction r = RationalFunction::makeReciprocal(rfDouble(10), rfDouble(1));
    EXPECT_DOUBLE_EQ(r.evaluateInverse(r.evaluate(rfDouble(4))).toDouble(), 4.0);

    expectCoefficients(RationalFunction::identity().inverse(), RationalFunction::identity(), "identity");
}

TEST(RationalFunctionTest, EvaluateKeepsTypesAndGivesInfinityForZeroDenominators)
{
    const ScalarValue atZero = RationalFunction::makeReciprocal(rfDouble(5), rfDouble(0)).evaluate(rfDouble(0));
    EXPECT_EQ(atZero.code(), ScalarValue::kDouble);
    EXPECT_EQ(atZero.toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(RationalFunction::makeReciprocal(rfDouble(5), rfDouble(0)).evaluate(rfInt(0)).toDouble(),
              std::numeric_limits<double>::infinity());

    // The denominator is 1: no division, and the numerator has the double type
    // of the coefficients.
    const ScalarValue identityAt5 = RationalFunction::identity().evaluate(ScalarValue(5, ScalarValue::kU8));
    EXPECT_EQ(identityAt5.code(), ScalarValue::kDouble);
    EXPECT_EQ(identityAt5.toDouble(), 5.0);

    // Integer coefficients stay integers.
    const ScalarValue linear = RationalFunction{rfInt(2), rfInt(1), rfInt(0), rfInt(1)}.evaluate(rfInt(3));
    EXPECT_EQ(linear.code(), ScalarValue::kS32);
    EXPECT_EQ(linear.toDouble(), 7.0);

    EXPECT_DOUBLE_EQ(RationalFunction::makeReciprocal(rfDouble(10), rfDouble(2)).evaluate(rfInt(3)).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(doubles(1, 0, 2, 1).evaluate(rfDouble(1)).toDouble(), 1.0 / 3.0);
}

namespace {

// Arguments of every kind, with the ones where doubles round or overflow.
std::vector<ScalarValue> everyKindOfArgument()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<ScalarValue> out = {
        ScalarValue(),
        ScalarValue(0, ScalarValue::kU8),
        ScalarValue(0xFF, ScalarValue::kU8),
        ScalarValue(0xFFFF, ScalarValue::kU16),
        ScalarValue(0xFFFFFF, ScalarValue::kU24),
        ScalarValue(0xFFFFFFFF, ScalarValue::kU32),
        ScalarValue(~uint64_t(0), ScalarValue::kU64),
        ScalarValue((uint64_t(1) << 53) + 1, ScalarValue::kU64),
        ScalarValue::fromSigned(-(int64_t(1) << 53) - 1, ScalarValue::kS64),
        ScalarValue::fromSigned(std::numeric_limits<int64_t>::min(), ScalarValue::kS64),
        ScalarValue::fromSigned(std::numeric_limits<int64_t>::max(), ScalarValue::kS64),
        ScalarValue::fromSigned(-1, ScalarValue::kS8),
        ScalarValue::fromSigned(-2, ScalarValue::kS16),
        ScalarValue::fromSigned(-8388608, ScalarValue::kS24),
        ScalarValue::fromSigned(-5, ScalarValue::kS32),
        ScalarValue(1, ScalarValue::kBool),
        ScalarValue(0x1234, ScalarValue::kComCode16),
        ScalarValue(0x123456, ScalarValue::kComCode24),
        ScalarValue::fromFloat(-2.5f),
        ScalarValue::fromFloat(std::numeric_limits<float>::quiet_NaN()),
        ScalarValue::fromDouble(-0.0),
        ScalarValue::fromDouble(inf),
        ScalarValue::fromDouble(-inf),
        ScalarValue::nan(),
        ScalarValue::fromDouble(1e308),
        ScalarValue::fromDouble(4.9e-324),
    };
    uint64_t state = 0x243F6A8885A308D3ull;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint64_t word = state ^ (state >> 31);
        const uint32_t codes[] = {ScalarValue::kU16, ScalarValue::kS32, ScalarValue::kU64, ScalarValue::kS64};
        out.push_back(ScalarValue(word >> (i % 64), codes[i % 4]));
        out.push_back(ScalarValue::fromDouble(double(int64_t(word)) / double(1 + (i % 97))));
    }
    return out;
}

} // namespace

// The double form must give evaluate's payload and code bit for bit, whatever
// the argument: the block decoders take it instead of evaluate. Where the
// result is a NaN only its being a NaN counts: when two NaNs meet in a sum or
// product the hardware keeps the first operand's, and which one comes first
// is the compiler's choice, so the sign differs between optimisation levels.
TEST(RationalFunctionTest, DoubleCoefficientsEvaluateAsEvaluateDoes)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const RationalFunction functions[] = {
        RationalFunction::identity(),
        doubles(0.5, 10.0, 0.0, 1.0),
        doubles(-3.25, 1e15, 0.0, 1.0),
        doubles(0.1, 0.2, 0.0, 1.0),
        doubles(1.0, 0.0, 1.0, 0.0),
        doubles(0.0, 7.0, 1.0, 5.0),
        doubles(2.0, -1.0, -1.0, 3.0),
        doubles(1.0, 1.0, 1e-300, 1.0),
        doubles(1.0, 0.0, 0.0, 0.0),
        doubles(1.0, 0.0, 0.0, -0.0),
        doubles(inf, 0.0, 0.0, 1.0),
        doubles(std::nan(""), 0.0, 0.0, 1.0),
        doubles(1.0, 0.0, 0.0, std::nan("")),
        doubles(3.0, 2.0, 0.5, 0.5),
    };
    const std::vector<ScalarValue> arguments = everyKindOfArgument();
    for (const RationalFunction& f : functions) {
        RationalFunction::Doubles fast{};
        ASSERT_TRUE(f.doubleCoefficients(fast));
        for (const ScalarValue& x : arguments) {
            const ScalarValue expected = f.evaluate(x);
            const std::string what = std::to_string(f.a.toDouble()) + " " + std::to_string(f.b.toDouble()) + " " +
                                     std::to_string(f.c.toDouble()) + " " + std::to_string(f.d.toDouble()) +
                                     " of code " + std::to_string(x.code()) + " payload " +
                                     std::to_string(x.payload());
            EXPECT_EQ(expected.code(), ScalarValue::kDouble) << what;
            const double got = fast.evaluate(x.toDouble());
            if (std::isnan(expected.toDouble())) {
                EXPECT_TRUE(std::isnan(got)) << what << " gives " << got;
            } else {
                EXPECT_EQ(std::bit_cast<uint64_t>(got), expected.payload()) << what;
            }
        }
    }
}

// evaluate with four double coefficients takes the double steps at once:
// it must give what ScalarValue's own steps give, code and payload, for an
// argument of every kind and width. NaNs as above.
TEST(RationalFunctionTest, DoubleCoefficientsEvaluateAsTheScalarStepsDo)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const RationalFunction functions[] = {
        RationalFunction::identity(),       doubles(0.5, 10.0, 0.0, 1.0),  doubles(-3.25, 1e15, 0.0, 1.0),
        doubles(1.0, 0.0, 1.0, 0.0),        doubles(0.0, 7.0, 1.0, 5.0),   doubles(2.0, -1.0, -1.0, 3.0),
        doubles(1.0, 0.0, 0.0, 0.0),        doubles(1.0, 0.0, 0.0, -0.0),  doubles(inf, 0.0, 0.0, 1.0),
        doubles(1.0, 0.0, 0.0, std::nan("")), doubles(3.0, 2.0, 0.5, 0.5), doubles(2.0, 1.0, 0.0, 1.0),
    };
    const auto steps = [](const RationalFunction& f, const ScalarValue& x) {
        const ScalarValue denominator = f.c * x + f.d;
        if (denominator.equals(ScalarValue::fromSigned(0, ScalarValue::kS32)))
            return ScalarValue::fromDouble(inf);
        const ScalarValue numerator = f.a * x + f.b;
        if (denominator.equals(ScalarValue::fromSigned(1, ScalarValue::kS32)))
            return numerator;
        return numerator / denominator;
    };
    for (const RationalFunction& f : functions) {
        for (const ScalarValue& x : everyKindOfArgument()) {
            const std::string what = std::to_string(f.a.toDouble()) + " " + std::to_string(f.b.toDouble()) + " " +
                                     std::to_string(f.c.toDouble()) + " " + std::to_string(f.d.toDouble()) +
                                     " of code " + std::to_string(x.code()) + " payload " +
                                     std::to_string(x.payload());
            const ScalarValue expected = steps(f, x);
            const ScalarValue got = f.evaluate(x);
            EXPECT_EQ(got.code(), expected.code()) << what;
            if (std::isnan(expected.toDouble()))
                EXPECT_TRUE(std::isnan(got.toDouble())) << what;
            else
                EXPECT_EQ(got.payload(), expected.payload()) << what;
        }
    }
}

TEST(RationalFunctionTest, DoubleCoefficientsOnlyWhenAllFourAreDoubles)
{
    struct Case {
        const char* what;
        RationalFunction f;
        bool expected;
    };
    const Case cases[] = {
        {"all doubles", doubles(1.5, 2.5, 0.0, 1.0), true},
        {"integer gain", {rfInt(2), rfDouble(0.0), rfDouble(0.0), rfDouble(1.0)}, false},
        {"float offset", {rfDouble(1.0), ScalarValue::fromFloat(1.0f), rfDouble(0.0), rfDouble(1.0)}, false},
        {"integer c", {rfDouble(1.0), rfDouble(0.0), rfInt(0), rfDouble(1.0)}, false},
        {"empty d", {rfDouble(1.0), rfDouble(0.0), rfDouble(0.0), ScalarValue()}, false},
    };
    for (const Case& c : cases) {
        RationalFunction::Doubles out{9.0, 9.0, 9.0, 9.0};
        EXPECT_EQ(c.f.doubleCoefficients(out), c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(out.a, c.f.a.toDouble()) << c.what;
            EXPECT_EQ(out.d, c.f.d.toDouble()) << c.what;
        } else {
            EXPECT_EQ(out.a, 9.0) << c.what;
        }
    }
}
