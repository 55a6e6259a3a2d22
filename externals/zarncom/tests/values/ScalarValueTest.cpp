#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "zarncom/values/ScalarValue.h"

using zarncom::ScalarValue;
using SV = ScalarValue;

namespace {

SV u8(uint64_t v) { return SV(v, SV::kU8); }
SV u16(uint64_t v) { return SV(v, SV::kU16); }
SV u32(uint64_t v) { return SV(v, SV::kU32); }
SV u64(uint64_t v) { return SV(v, SV::kU64); }
SV s8(int64_t v) { return SV::fromSigned(v, SV::kS8); }
SV s16(int64_t v) { return SV::fromSigned(v, SV::kS16); }
SV s32(int64_t v) { return SV::fromSigned(v, SV::kS32); }
SV s64(int64_t v) { return SV::fromSigned(v, SV::kS64); }
SV dbl(double v) { return SV::fromDouble(v); }
SV flt(float v) { return SV::fromFloat(v); }

constexpr uint64_t kTop = uint64_t(1) << 63;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Same code and same payload bits.
void expectSame(const SV& actual, const SV& expected, const char* what)
{
    EXPECT_EQ(actual.code(), expected.code()) << what;
    EXPECT_EQ(actual.payload(), expected.payload()) << what;
}

// Same code; a double within a few units of the last place.
void expectNear(const SV& actual, const SV& expected, const char* what)
{
    EXPECT_EQ(actual.code(), expected.code()) << what;
    if (expected.code() == SV::kDouble)
        EXPECT_DOUBLE_EQ(actual.toDouble(), expected.toDouble()) << what;
    else
        EXPECT_EQ(actual.payload(), expected.payload()) << what;
}

} // namespace

// --- comparisons ---

TEST(ScalarValueCompareTest, EqualsAcrossCodes)
{
    struct Case {
        SV a, b;
        bool equal;
        const char* what;
    };
    const std::vector<Case> cases = {
        {u8(255), s8(-1), false, "U8 255 and S8 -1 differ in payload"},
        {u8(255), dbl(255.0), true, "an integer widened to double"},
        {dbl(kNaN), dbl(kNaN), false, "NaN equals nothing"},
        {flt(NAN), flt(NAN), false, "float NaN equals nothing"},
        {dbl(kNaN), u8(0), false, "NaN against an integer"},
        {u8(7), u32(7), true, "same payload, other width"},
        {s8(-1), s64(-1), true, "sign-extended payloads"},
        {flt(0.5f), dbl(0.5), true, "float widened"},
        {s32(-3), dbl(-3.0), true, "signed widened by its sign"},
        {u64(~uint64_t(0)), dbl(18446744073709551615.0), true, "widened to the nearest double"},
        {dbl(0.0), dbl(-0.0), true, "zeros are equal as IEEE values"},
        {SV(0x2345, SV::kComCode16), SV(0x2345, SV::kU16), true, "code against the same 16-bit form"},
        {SV(0x2345, SV::kComCode16), SV(0x02000345, SV::kComCode32), true, "one code in two forms"},
        {SV(0x2345, SV::kComCode16), SV(0x01000345, SV::kComCode32), false, "another size"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.what;
}

TEST(ScalarValueCompareTest, OrderIsExactAcrossSignedness)
{
    struct Case {
        SV a, b;
        bool less, greater;
        const char* what;
    };
    const std::vector<Case> cases = {
        {u64(kTop), s64(-1), false, true, "U64 2^63 is above every signed value"},
        {s64(-1), u64(kTop), true, false, "S64 -1 below U64 2^63"},
        {u32(5), dbl(5.5), true, false, "integer against double"},
        {u8(255), s8(-1), false, true, "a negative signed value is below every unsigned one"},
        {s8(-1), u8(0), true, false, "negative against zero"},
        {u64(~uint64_t(0)), s64(std::numeric_limits<int64_t>::max()), false, true, "largest unsigned"},
        {s64(std::numeric_limits<int64_t>::min()), u8(0), true, false, "most negative"},
        {u16(3), u32(4), true, false, "two unsigned"},
        {s8(-5), s32(-4), true, false, "two signed"},
        {u64(kTop), u64(1), false, true, "same unsigned code"},
        {s64(-1), s64(1), true, false, "same signed code"},
        {dbl(kNaN), dbl(1.0), false, false, "NaN is neither less nor greater"},
        {dbl(1.0), dbl(kNaN), false, false, "nor is anything against it"},
        {flt(1.5f), flt(2.5f), true, false, "floats"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.lessThan(c.b), c.less) << c.what;
        EXPECT_EQ(c.a.greaterThan(c.b), c.greater) << c.what;
    }
}

TEST(ScalarValueCompareTest, OrEqualFormsJoinEqualsAndOrder)
{
    EXPECT_TRUE(u8(5).lessOrEqual(u32(5)));
    EXPECT_TRUE(u8(5).greaterOrEqual(dbl(5.0)));
    EXPECT_TRUE(u8(4).lessOrEqual(dbl(5.0)));
    EXPECT_FALSE(u8(6).lessOrEqual(dbl(5.0)));
    EXPECT_FALSE(dbl(kNaN).lessOrEqual(dbl(kNaN)));
    EXPECT_FALSE(dbl(kNaN).greaterOrEqual(dbl(1.0)));
}

// --- arithmetic ---

TEST(ScalarValueArithmeticTest, PromotionKeepsTheLeftIntegerCode)
{
    struct Case {
        SV result, expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {u16(7) + flt(0.5f), flt(7.5f), "a float operand makes the result float"},
        {flt(0.5f) + dbl(1.0), dbl(1.5), "double wins over float"},
        {dbl(1.5) + flt(0.25f), dbl(1.75), "a double left side stays double"},
        {flt(1.5f) * u8(2), flt(3.0f), "a float left side stays float"},
        {dbl(1.0) - s8(-2), dbl(3.0), "an integer widened by its sign"},
        {s8(-3) * u8(2), SV(static_cast<uint64_t>(int64_t(-6)), SV::kS8), "the left code is kept"},
        {u8(2) * s8(-3), SV(static_cast<uint64_t>(int64_t(-6)), SV::kU8), "even when the right is signed"},
        {u8(200) + u8(100), SV(300, SV::kU8), "no narrowing to the code's width"},
        {u8(0) - u8(1), SV(~uint64_t(0), SV::kU8), "subtraction wraps modulo 2^64"},
        {u64(~uint64_t(0)) + u8(2), u64(1), "addition wraps modulo 2^64"},
        {s32(-10) / u8(2), SV(0x7FFFFFFFFFFFFFFBull, SV::kS32), "mixed signedness divides unsigned"},
        {s32(-10) / s8(2), s32(-5), "two signed kinds divide signed"},
        {u32(7) / u32(2), u32(3), "integer division truncates"},
        {SV(0x2345, SV::kComCode16) + u8(1), u16(0x2346), "a communication code counts as plain unsigned"},
        {SV(0x12345678, SV::kComCode24) + u8(0), SV(0x345678, SV::kU24), "reduced to its width first"},
        {SV(1, SV::kBool) + u8(1), SV(2, SV::kBool), "a boolean is an integer kind"},
    };
    for (const Case& c : cases)
        expectSame(c.result, c.expected, c.what);
}

// Integer division by zero, and the most negative value by -1, have no
// integer answer: the result is the empty value.
TEST(ScalarValueArithmeticTest, DivisionWithoutAnAnswerIsEmpty)
{
    const std::vector<std::pair<SV, SV>> cases = {
        {u32(7), u32(0)},
        {s32(-7), s8(0)},
        {u8(1), SV(0, SV::kBool)},
        {u8(1), SV()},
        {SV(0x2345, SV::kComCode16), u8(0)},
        {s64(std::numeric_limits<int64_t>::min()), s64(-1)},
        {s64(std::numeric_limits<int64_t>::min()), s8(-1)},
    };
    for (const auto& [a, b] : cases) {
        const SV result = a / b;
        EXPECT_EQ(result.code(), SV::kEmpty) << a.code() << " / " << b.code();
        EXPECT_EQ(result.payload(), 0u);
        EXPECT_TRUE(result.isInvalid());
    }
    // Unsigned division of the same bits has an answer.
    expectSame(u64(kTop) / s64(-1), u64(0), "unsigned: 2^63 / (2^64 - 1)");
    // Floating division by zero is IEEE's.
    EXPECT_TRUE(std::isinf((dbl(1.0) / u8(0)).toDouble()));
    EXPECT_TRUE(std::isnan((flt(0.0f) / flt(0.0f)).toDouble()));
}

TEST(ScalarValueArithmeticTest, ShiftsNegateAndAbs)
{
    expectSame(s8(-8).shiftRight(1), s8(-4), "arithmetic right shift for signed kinds");
    expectSame(u64(kTop).shiftRight(63), u64(1), "logical for unsigned");
    expectSame(u8(1).shiftLeft(65), SV(2, SV::kU8), "by n mod 64");
    expectSame(u8(5).negate(), SV(static_cast<uint64_t>(int64_t(-5)), SV::kS8), "unsigned becomes signed");
    expectSame(dbl(2.0).negate(), dbl(-2.0), "double sign bit");
    expectSame(flt(2.0f).negate(), flt(-2.0f), "float sign bit");
    expectSame(SV(0x2345, SV::kComCode16).negate(), SV(uint64_t(0) - 0x2345, SV::kComCode16), "code kept");
    expectSame(s16(-7).absolute(), s16(7), "signed absolute value");
    expectSame(dbl(-0.5).absolute(), dbl(0.5), "double absolute value");
    expectSame(u8(200).absolute(), u8(200), "unsigned unchanged");
    expectSame(s64(std::numeric_limits<int64_t>::min()).absolute(), s64(std::numeric_limits<int64_t>::min()),
               "the most negative value wraps to itself");
    expectSame(s64(std::numeric_limits<int64_t>::min()).negate(), s64(std::numeric_limits<int64_t>::min()),
               "negating the most negative value keeps its bits");
    expectSame(u64(kTop).negate(), SV(kTop, SV::kS64), "2^63 unsigned negates to the same bits, signed");
    expectSame(dbl(0.0).negate(), SV(uint64_t(1) << 63, SV::kDouble), "0.0 negates to -0.0");
    expectSame(s8(-128).absolute(), SV(128, SV::kS8), "absolute in 64 bits, not wrapped to the kind");
}

// --- step ---

TEST(ScalarValueStepTest, IntegersSaturateFloatsStepByPerCent)
{
    struct Case {
        SV start;
        int64_t n;
        SV expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {u8(3), -5, u8(0), "held at the lowest"},
        {s8(120), 10, s8(127), "held at the highest"},
        {dbl(50.0), 10, dbl(55.0), "ten per cent of itself"},
        {flt(200.0f), -50, flt(100.0f), "float in float"},
        {u8(250), 5, u8(255), "reaches the highest exactly"},
        {u8(250), 4, u8(254), "below the highest"},
        {s8(-120), -10, s8(-128), "held at the signed lowest"},
        {s64(0), std::numeric_limits<int64_t>::min(), s64(std::numeric_limits<int64_t>::min()), "full range"},
        {s64(std::numeric_limits<int64_t>::max()), 1, s64(std::numeric_limits<int64_t>::max()), "no overflow"},
        {u64(1), std::numeric_limits<int64_t>::min(), u64(0), "unsigned by the most negative count"},
        {u64(~uint64_t(0) - 1), 5, u64(~uint64_t(0)), "U64 highest"},
        {SV(0, SV::kBool), 3, SV(1, SV::kBool), "boolean"},
        {u16(9), 0, u16(9), "zero leaves it"},
        {SV(0x2345, SV::kComCode16), 1, SV(0x2345, SV::kComCode16), "codes do not step"},
    };
    for (const Case& c : cases)
        expectSame(c.start.step(c.n), c.expected, c.what);
}

// --- convertTo ---

TEST(ScalarValueConvertTest, WrapsAndTruncates)
{
    struct Case {
        SV from;
        uint32_t to;
        SV expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {dbl(300.7), SV::kU8, u8(44), "300 wrapped"},
        {dbl(-1.5), SV::kU8, u8(255), "-1 wrapped"},
        {u32(0x00FFFFFF), SV::kS24, SV(0x00FFFFFF, SV::kS24), "positive 32-bit intermediate"},
        {s32(-2), SV::kS24, SV(~uint64_t(1), SV::kS24), "negative intermediate keeps its higher bits"},
        {u32(0xFFFF8000), SV::kS24, SV(0xFFFFFFFFFFFF8000ull, SV::kS24), "negative through the 32-bit view"},
        {u32(7), SV::kBool, SV(1, SV::kBool), "non-zero is true"},
        {u32(0), SV::kBool, SV(0, SV::kBool), "zero is false"},
        {u32(0x1234), SV::kU8, u8(0x34), "low byte"},
        {u32(0x1280), SV::kS8, s8(-128), "low byte sign-extended"},
        {u32(0xFFFFFFFF), SV::kS32, s32(-1), "32 bits sign-extended"},
        {s8(-1), SV::kU16, u16(0xFFFF), "zero-extended"},
        {s8(-1), SV::kU64, u64(~uint64_t(0)), "U64 keeps the payload"},
        {u64(kTop), SV::kS64, SV(kTop, SV::kS64), "S64 keeps the payload"},
        {dbl(1.5e19), SV::kU64, u64(15000000000000000000ull), "from 2^63 upward"},
        {dbl(-2.9), SV::kS64, s64(-2), "toward zero"},
        {dbl(70000.9), SV::kS16, s16(4464), "through a 32-bit intermediate"},
        {s8(-3), SV::kDouble, dbl(-3.0), "integers by their sign"},
        {u8(200), SV::kFloat, flt(200.0f), "to float"},
        {flt(0.25f), SV::kDouble, dbl(0.25), "float widened"},
        {dbl(0.25), SV::kFloat, flt(0.25f), "double narrowed"},
        {dbl(1e300), SV::kFloat, flt(INFINITY), "beyond the float range"},
        {u16(0x2345), SV::kComCode32, SV(0x02000345, SV::kComCode32), "into a communication code"},
        {SV(0x02000345, SV::kComCode32), SV::kComCode16, SV(0x2345, SV::kComCode16), "between code forms"},
        {u8(9), SV::kEmpty, SV(9, SV::kEmpty), "only the code changes"},
        {u8(9), 0x05, u8(9), "an unknown code does nothing"},
        {u8(9), 0x45, u8(9), "nor does a floating-looking one"},
        {u8(9), SV::kU8, u8(9), "the same code does nothing"},
    };
    for (const Case& c : cases) {
        SV value = c.from;
        value.convertTo(c.to);
        expectSame(value, c.expected, c.what);
    }
}

// A floating value that an intermediate cannot hold becomes its limit, NaN 0.
TEST(ScalarValueConvertTest, FloatsBeyondTheIntermediateTakeItsLimit)
{
    struct Case {
        double from;
        uint32_t to;
        SV expected;
    };
    const std::vector<Case> cases = {
        {kNaN, SV::kS64, s64(0)},
        {kNaN, SV::kU8, u8(0)},
        {kNaN, SV::kU64, u64(0)},
        {kNaN, SV::kS32, s32(0)},
        {1e30, SV::kS64, s64(std::numeric_limits<int64_t>::max())},
        {-1e30, SV::kS64, s64(std::numeric_limits<int64_t>::min())},
        {1e30, SV::kU64, u64(~uint64_t(0))},
        {-5.0, SV::kU64, u64(0)},
        {1e30, SV::kU8, u8(0xFF)},
        {-1e30, SV::kU32, u32(0)},
        {1e10, SV::kS32, s32(std::numeric_limits<int32_t>::max())},
        {-1e10, SV::kS32, s32(std::numeric_limits<int32_t>::min())},
        {1e10, SV::kS8, s8(-1)},
        {INFINITY, SV::kS64, s64(std::numeric_limits<int64_t>::max())},
        {-INFINITY, SV::kS64, s64(std::numeric_limits<int64_t>::min())},
        {0x1p63, SV::kS64, s64(std::numeric_limits<int64_t>::max())},
        {-0x1p63, SV::kS64, s64(std::numeric_limits<int64_t>::min())},
        {0x1p63 - 1024, SV::kS64, s64(0x7FFFFFFFFFFFFC00)},
        {1.99, SV::kS64, s64(1)},
        {-1.99, SV::kS64, s64(-1)},
        {-0.99, SV::kU64, u64(0)},
        {-1.0, SV::kU64, u64(0)},
        {0x1p64, SV::kU64, u64(~uint64_t(0))},
        {0x1p64 - 2048, SV::kU64, u64(0xFFFFFFFFFFFFF800)},
        {-INFINITY, SV::kU64, u64(0)},
    };
    for (const Case& c : cases) {
        SV value = dbl(c.from);
        value.convertTo(c.to);
        expectSame(value, c.expected, "limit");
        // The inline truncations are convertTo's.
        if (c.to == SV::kS64) {
            EXPECT_EQ(uint64_t(SV::truncatedInt64(c.from)), c.expected.payload()) << c.from;
        }
        if (c.to == SV::kU64) {
            EXPECT_EQ(SV::truncatedUInt64(c.from), c.expected.payload()) << c.from;
        }
    }
}

TEST(ScalarValueConvertTest, NarrowToIntegerFindsAnExactKind)
{
    struct Case {
        SV from;
        bool found;
        SV expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {dbl(3.0), true, s32(3), "S32 first"},
        {dbl(3.5), false, dbl(3.5), "a fraction"},
        {dbl(3e9), true, u32(3000000000u), "U32 next"},
        {dbl(-3e9), true, s64(-3000000000ll), "S64 then"},
        {dbl(1.5e19), true, u64(15000000000000000000ull), "U64 last"},
        {dbl(-0.0), true, s32(0), "negative zero"},
        {dbl(kNaN), false, dbl(kNaN), "NaN"},
        {dbl(INFINITY), false, dbl(INFINITY), "infinity"},
        {dbl(1e30), false, dbl(1e30), "beyond every kind"},
        {dbl(-1e30), false, dbl(-1e30), "below every kind"},
        // The limits a truncation is held at would compare equal as doubles.
        {dbl(9223372036854775808.0), true, u64(kTop), "2^63 is no S64"},
        {dbl(18446744073709551616.0), false, dbl(18446744073709551616.0), "2^64 is no U64"},
        {dbl(2147483648.0), true, u32(2147483648u), "2^31 is no S32"},
        {dbl(-9223372036854775808.0), true, s64(std::numeric_limits<int64_t>::min()), "-2^63 is"},
        {flt(16.0f), true, s32(16), "float"},
        {u8(200), true, s32(200), "an unsigned integer"},
        {u64(kTop), true, u64(kTop), "U64 2^63 stays U64, not S64 of the same bits"},
        {s64(-5), true, s32(-5), "a signed integer"},
    };
    for (const Case& c : cases) {
        SV value = c.from;
        EXPECT_EQ(value.narrowToInteger(), c.found) << c.what;
        expectSame(value, c.expected, c.what);
    }
}

// --- interpolation ---

TEST(ScalarValueInterpolateTest, InterpolateAndFractionOf)
{
    struct Case {
        SV a, b;
        double x;
        SV expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {u64(10), u64(20), 0.25, u64(12), "32.32 fixed point"},
        {u64(20), u64(10), 0.25, u64(17), "ends swapped"},
        {u8(10), u8(20), 0.5, dbl(15.0), "narrow kinds in double"},
        {s64(-10), u8(10), 0.5, s64(0), "signed when either end is"},
        {u64(0), u64(~uint64_t(0)), 1.0, u64(~uint64_t(0)), "the whole range"},
        {u64(0), u64(~uint64_t(0)), 0.5, u64(0x7FFFFFFFFFFFFFFFull), "half the range"},
        {s64(std::numeric_limits<int64_t>::min()), s64(std::numeric_limits<int64_t>::max()), 0.0,
         s64(std::numeric_limits<int64_t>::min()), "from the most negative"},
        {u64(10), u64(20), kNaN, u64(10), "a NaN fraction gives the lower end"},
        {dbl(1.0), u32(3), 0.5, dbl(2.0), "floating"},
        {dbl(0.0), dbl(2e24), 0.5, dbl(1e24), "scaled above 1e24"},
        {dbl(0.0), dbl(DBL_MAX), 0.5, dbl(DBL_MAX / 2), "no overflow at the top"},
    };
    for (const Case& c : cases)
        expectNear(c.a.interpolate(c.b, c.x), c.expected, c.what);

    struct Fraction {
        SV v, lo, hi;
        double expected;
        const char* what;
    };
    const std::vector<Fraction> fractions = {
        {u8(15), u8(10), u8(20), 0.5, "narrow kinds"},
        {u64(15), u64(10), u64(20), 0.5, "wide kinds"},
        {dbl(15), s64(10), u32(20), 0.5, "mixed kinds"},
        {dbl(15.9), u64(10), u64(20), 0.5, "a floating value truncated"},
        {dbl(kNaN), u64(10), u64(20), -1.0, "NaN truncated to 0"},
        {flt(15.5f), flt(10.0f), flt(20.0f), 0.55, "floating ends"},
        {u64(5), u64(10), u64(10), 0.0, "equal ends"},
        {u8(5), u8(10), u8(10), 0.0, "equal narrow ends"},
        {u64(15), u64(20), u64(10), 0.5, "larger end first"},
        {u64(30), u64(10), u64(20), 2.0, "beyond the range"},
        {u64(0), u64(10), u64(20), -1.0, "below the range"},
        {s64(0), s64(std::numeric_limits<int64_t>::min()), s64(std::numeric_limits<int64_t>::max()), 0.5,
         "the whole signed range"},
        {u64(kTop), u64(0), u64(~uint64_t(0)), 0.5, "the whole unsigned range"},
        {dbl(1.5e24), dbl(1e24), dbl(2e24), 0.5, "scaled above 1e24"},
    };
    for (const Fraction& f : fractions)
        EXPECT_DOUBLE_EQ(SV::fractionOf(f.v, f.lo, f.hi), f.expected) << f.what;
}

// --- limits, types and storage numbers ---

TEST(ScalarValueTypeTest, LimitsOfEveryCode)
{
    struct Case {
        uint32_t code;
        double lowest, highest;
    };
    const std::vector<Case> cases = {
        {SV::kEmpty, 0, 0},
        {SV::kU8, 0, 255},
        {SV::kU16, 0, 65535},
        {SV::kU24, 0, 16777215},
        {SV::kU32, 0, 4294967295.0},
        {SV::kU64, 0, 18446744073709551615.0},
        {SV::kBool, 0, 1},
        {SV::kComCode16, 0, 65535},
        {SV::kComCode24, 0, 16777215},
        {SV::kComCode32, 0, 4294967295.0},
        {SV::kFloat, -FLT_MAX, FLT_MAX},
        {SV::kDouble, -DBL_MAX, DBL_MAX},
        {SV::kS8, -128, 127},
        {SV::kS16, -32768, 32767},
        {SV::kS24, -8388608, 8388607},
        {SV::kS32, -2147483648.0, 2147483647.0},
        {SV::kS64, -9223372036854775808.0, 9223372036854775807.0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SV::isKnownCode(c.code)) << c.code;
        EXPECT_EQ(SV::lowest(c.code).code(), c.code);
        EXPECT_EQ(SV::highest(c.code).code(), c.code);
        EXPECT_EQ(SV::lowest(c.code).toDouble(), c.lowest) << c.code;
        EXPECT_EQ(SV::highest(c.code).toDouble(), c.highest) << c.code;
    }
    EXPECT_EQ(SV::highest(SV::kU64).payload(), ~uint64_t(0));
    EXPECT_EQ(SV::lowest(SV::kS64).payload(), kTop);
    for (const uint32_t foreign : {0x05u, 0x09u, 0x0Fu, 0x12u, 0x21u, 0x45u, 0x89u, 0xC8u, 0x100u}) {
        EXPECT_FALSE(SV::isKnownCode(foreign)) << foreign;
        expectSame(SV::lowest(foreign), SV(0, foreign), "unknown code");
        expectSame(SV::highest(foreign), SV(0, foreign), "unknown code");
    }
}

TEST(ScalarValueTypeTest, TypeHelpers)
{
    EXPECT_EQ(SV::sizeOfType(SV::kS24), 3u);
    EXPECT_EQ(SV::sizeOfType(SV::kDouble), 8u);
    EXPECT_EQ(SV::signedTypeOfSize(4), SV::kS32);
    EXPECT_EQ(SV::signedTypeOfSize(0x12), SV::kS16);
    EXPECT_EQ(SV::makeSigned(SV::kU24), SV::kS24);
    EXPECT_EQ(SV::makeSigned(SV::kS8), SV::kS8);
    EXPECT_EQ(SV::makeSigned(SV::kFloat), SV::kFloat);
    EXPECT_EQ(SV::makeSigned(SV::kComCode16), SV::kComCode16);
    EXPECT_TRUE(SV().isInvalid());
    EXPECT_TRUE(SV::nan().isInvalid());
    EXPECT_EQ(SV::nan().payload(), 0x7FF8000000000000ull);
    EXPECT_TRUE(flt(NAN).isInvalid());
    EXPECT_FALSE(u8(0).isInvalid());
    EXPECT_FALSE(dbl(INFINITY).isInvalid());
}

TEST(ScalarValueTypeTest, StoredValueTypeNumbers)
{
    struct Case {
        int number;
        uint32_t code;
        bool swapped;
    };
    const std::vector<Case> cases = {
        {0, SV::kDouble, false},     {1, SV::kFloat, false},      {2, SV::kU32, true},
        {3, SV::kU32, false},        {4, SV::kS32, true},         {5, SV::kS32, false},
        {6, SV::kU16, true},         {7, SV::kU16, false},        {8, SV::kS16, true},
        {9, SV::kS16, false},        {10, SV::kS8, false},        {11, SV::kU8, false},
        {19, SV::kU64, true},        {20, SV::kU64, false},       {21, SV::kS64, true},
        {22, SV::kS64, false},       {23, SV::kU24, true},        {24, SV::kU24, false},
        {25, SV::kS24, true},        {26, SV::kS24, false},       {27, SV::kComCode16, false},
        {28, SV::kComCode24, false}, {29, SV::kComCode32, false}, {30, SV::kComCode16, true},
        {31, SV::kComCode24, true},  {32, SV::kComCode32, true},  {33, SV::kDouble, true},
        {34, SV::kFloat, true},      {35, SV::kBool, false},
    };
    for (const Case& c : cases) {
        bool swapped = !c.swapped;
        EXPECT_EQ(SV::typeCodeOf(c.number, &swapped), c.code) << c.number;
        EXPECT_EQ(swapped, c.swapped) << c.number;
        EXPECT_EQ(SV::typeCodeOf(c.number), c.code) << c.number;
        // Unswapped numbers are the inverse of storageTypeOf.
        if (!c.swapped) {
            EXPECT_EQ(SV::storageTypeOf(c.code), c.number) << c.number;
        }
    }
    for (const int none : {12, 13, 15, 18, 36, 255, -1, 1000}) {
        bool swapped = true;
        EXPECT_EQ(SV::typeCodeOf(none, &swapped), SV::kEmpty) << none;
        EXPECT_FALSE(swapped) << none;
    }
    for (const uint32_t code : {SV::kEmpty, 0x05u, 0x45u, 0x89u})
        EXPECT_EQ(SV::storageTypeOf(code), SV::kNoStorageType) << code;
    EXPECT_EQ(s16(-1).storageTypeOf(), 9);
    expectSame(SV::fromStorage(9, 0xFFFFFFFFFFFFFFFEull), s16(-2), "the payload is kept");
    expectSame(SV::fromStorage(14, 77), SV(77, SV::kEmpty), "no code for the number");
}

// A typed record holds (code & 0x0F) bytes; codes outside the table (9 to 15
// among them) would overrun the 8-byte payload and are refused.
TEST(ScalarValueTypeTest, TypedBytesAndForeignCodes)
{
    const uint8_t bytes[16] = {0xFE, 0xFF, 0x80, 0x01, 0x02, 0x03, 0x04, 0x85,
                               0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    struct Case {
        uint32_t code;
        SV expected;
    };
    const std::vector<Case> cases = {
        {SV::kS16, s16(-2)},
        {SV::kU16, u16(0xFFFE)},
        {SV::kS24, SV::fromSigned(int64_t(0xFFFFFFFFFF80FFFEull), SV::kS24)},
        {SV::kU8, u8(0xFE)},
        {SV::kS64, SV(0x850403020180FFFEull, SV::kS64)},
        {SV::kDouble, SV(0x850403020180FFFEull, SV::kDouble)},
        {SV::kFloat, SV(0x0180FFFE, SV::kFloat)},
        {SV::kComCode24, SV(0x80FFFE, SV::kComCode24)},
        {SV::kBool, SV(0xFE, SV::kBool)},
        {SV::kEmpty, SV()},
    };
    for (const Case& c : cases)
        expectSame(SV::fromTypedBytes(c.code, bytes), c.expected, "typed bytes");
    for (uint32_t code = 9; code <= 15; ++code)
        expectSame(SV::fromTypedBytes(code, bytes), SV(), "size beyond the payload");
    for (const uint32_t code : {0x0Du, 0x8Fu, 0x4Fu, 0x2Fu, 0x1Fu, 0x05u, 0x45u, 0xFFFFu})
        expectSame(SV::fromTypedBytes(code, bytes), SV(), "foreign code");
}

// --- communication codes inside values ---

TEST(ScalarValueComCodeTest, FormsBySize)
{
    struct Case {
        SV value;
        uint32_t address;
        uint8_t flags;
    };
    const std::vector<Case> cases = {
        {SV(0x2345, SV::kComCode16), 0x0345, 2},
        {SV(0x7F12, SV::kU16), 0x12, 0x41},
        {SV(0x00E51234, SV::kComCode24), 0x1234, 0x05 | (0x07 << 3)},
        {SV(0xE4123456, SV::kComCode32), 0x123456, 0x04 | (0x07 << 3)},
        {SV(0x01000010, SV::kU64), 0x10, 1},
        {dbl(16777232.7), 0x10, 1},
    };
    for (const Case& c : cases) {
        const zarncom::EcuComCode code = c.value.toComCode();
        EXPECT_EQ(code.address, c.address);
        EXPECT_EQ(code.flags, c.flags);
    }
    zarncom::EcuComCode code;
    code.address = 0x123456;
    code.flags = 4 | (3 << 3);
    SV value;
    value.setComCode(code, 3);
    expectSame(value, SV(0x00643456, SV::kComCode24), "24-bit form drops the high address byte");
    value.setComCode(code, 4);
    expectSame(value, SV(0x64123456, SV::kComCode32), "32-bit form");
    value.setComCode(code, 2);
    expectSame(value, SV(0x3456, SV::kComCode16), "13-bit form");
}

TEST(ScalarValueRoundTest, FloatingValuesRoundHalfAwayFromZeroAndIntegersStay)
{
    struct Case {
        double in;
        double out;
    };
    for (const Case& c : {Case{2.5, 3.0}, Case{-2.5, -3.0}, Case{0.5, 1.0}, Case{-0.5, -1.0}, Case{1.4, 1.0},
                          Case{0.49999999999999994, 0.0}, Case{-0.49999999999999994, -0.0},
                          Case{4503599627370497.0, 4503599627370497.0}, Case{0.0, 0.0}}) {
        const SV rounded = SV::fromDouble(c.in).roundToInteger();
        EXPECT_EQ(rounded.code(), SV::kDouble) << c.in;
        EXPECT_EQ(rounded.toDouble(), c.out) << std::hexfloat << c.in;
        const SV roundedFloat = SV::fromFloat(static_cast<float>(c.in)).roundToInteger();
        EXPECT_EQ(roundedFloat.code(), SV::kFloat) << c.in;
        EXPECT_EQ(roundedFloat.toFloat(), std::round(static_cast<float>(c.in))) << c.in;
    }
    EXPECT_EQ(SV::fromFloat(0.49999997f).roundToInteger().toFloat(), 0.0f);
    EXPECT_EQ(SV::fromSigned(-7, SV::kS16).roundToInteger().toDouble(), -7.0);
    EXPECT_EQ(u8(200).roundToInteger().code(), SV::kU8);
}

TEST(ScalarValueRoundTest, ToFloatReadsEveryKind)
{
    EXPECT_EQ(SV::fromFloat(1.25f).toFloat(), 1.25f);
    EXPECT_EQ(SV::fromDouble(0.1).toFloat(), 0.1f);
    EXPECT_EQ(SV::fromSigned(-3, SV::kS8).toFloat(), -3.0f);
    EXPECT_NEAR(u64(UINT64_MAX).toFloat(), 1.8446744e19f, 1e13f) << "the unsigned maximum is about 1.8e19";
}
