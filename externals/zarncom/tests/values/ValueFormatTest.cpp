/*
 * Checks how a ValueFormat turns a text mask into its fields and then a ScalarValue into text, and
 * how hexArg fills hexadecimal arguments into a message. Formatting multiplies by the mask's
 * scale, rounds half away from zero and shows the result in the mask's steps, so the parsed fields
 * tested further down explain the texts tested first. The masks cover fixed decimals, steps of
 * five, trailing zeros, zero padding, a forced sign, and hexadecimal and binary output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "zarncom/values/ValueFormat.h"

using zarncom::ScalarValue;
using zarncom::ValueFormat;

namespace {

struct FormatCase {
    std::u16string mask;
    ScalarValue value;
    std::string expected;
};

// The constructor does not report a bad mask; it keeps the part parsed before the refusal. A
// typing error in a mask therefore shows up here only as an unexpected text.
std::string formatText(const std::u16string& mask, const ScalarValue& value)
{
    return zarn::toUtf8(ValueFormat(mask).format(value));
}

ScalarValue formatInt(int32_t value)
{
    return ScalarValue::fromSigned(value, ScalarValue::kS32);
}

} // namespace

TEST(ValueFormatTest, MasksFormatTheirValues)
{
    // With "#.#5" the scale is 20: 1.23 becomes 24.6, rounds to 25 and shows as 1.25, while 1.28
    // becomes 25.6, rounds to 26 and shows as 1.30. With "5#" the scale is 0.02, so 123 becomes
    // 2.46, rounds to 2 and shows as 100. Text after a space, as in "#.## V", adds nothing to the
    // output. For x and b the value's type sets the number of digits, and the rest of the mask has
    // no effect.
    const std::vector<FormatCase> cases = {
        {u"#.##", ScalarValue::fromDouble(3.14159), "3.14"},
        {u"#.##", ScalarValue::fromDouble(-3.14159), "-3.14"},
        {u"#.##", ScalarValue(5, ScalarValue::kU8), "5.00"},
        {u"#.## V", ScalarValue::fromDouble(3.14159), "3.14"},
        {u"#.#5", ScalarValue::fromDouble(1.23), "1.25"},
        {u"#.#5", ScalarValue::fromDouble(1.27), "1.25"},
        {u"#.#5", ScalarValue::fromDouble(1.28), "1.30"},
        {u"#0", formatInt(123), "120"},
        {u"5#", formatInt(123), "100"},
        {u"9##", formatInt(7), "007"},
        {u"#9#", formatInt(7), "07"},
        {u"-#", formatInt(5), "+5"},
        {u"-#", formatInt(0), "+0"},
        {u"-#.#", ScalarValue::fromDouble(-1.25), "-1.3"},
        {u"#", ScalarValue::fromDouble(-2.5), "-3"},
        {u"#", ScalarValue::fromSigned(-5, ScalarValue::kS8), "-5"},
        // The empty mask: plain decimal integers, floating values rounded
        // half away from zero.
        {u"", formatInt(42), "42"},
        {u"", ScalarValue(std::numeric_limits<uint64_t>::max(), ScalarValue::kU64), "18446744073709551615"},
        {u"", ScalarValue::fromDouble(2.5), "3"},
        {u"", ScalarValue::fromDouble(2.4), "2"},
        {u"", ScalarValue::fromDouble(-2.5), "-3"},
        {u"", ScalarValue::fromFloat(1.5f), "2"},
        {u"x", ScalarValue(0x1F, ScalarValue::kU16), "0x001F"},
        {u"Xyz#.##", ScalarValue(0xAB, ScalarValue::kU8), "0xAB"},
        {u"b", ScalarValue(5, ScalarValue::kU8), "0b00000101"},
        {u"B#.5", ScalarValue(3, ScalarValue::kU8), "0b00000011"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatText(c.mask, c.value), c.expected) << zarn::toUtf8(std::u16string_view(c.mask));
}

// Paddings of every width, short ones written in place and long ones
// appended, and values at the limits of the rounding's truncation.
TEST(ValueFormatTest, PaddingsOfEveryWidth)
{
    for (const int width : {1, 2, 19, 20, 21, 39, 40, 41, 42, 60}) {
        SCOPED_TRACE(width);
        // The 9 starts the padding and counts as a digit itself, so the mask is exactly width
        // characters long.
        const std::u16string whole = u"9" + std::u16string(size_t(width - 1), u'#');
        const std::string zeros = std::string(size_t(std::max(0, width - 3)), '0');
        EXPECT_EQ(formatText(whole, formatInt(123)), width >= 3 ? zeros + "123" : "123");
        // The sign comes on top of the padded width, and a width below three does not cut digits
        // off: 123 stays whole.
        EXPECT_EQ(formatText(whole, ScalarValue::fromDouble(-123.4)), width >= 3 ? "-" + zeros + "123" : "-123");
        EXPECT_EQ(formatText(u"-" + whole, ScalarValue(123, ScalarValue::kU16)), width >= 3 ? "+" + zeros + "123" : "+123");
        // Decimals past 19 are scaled beyond 2^64 and show as zeros.
        const std::u16string fraction = u"#." + std::u16string(size_t(width), u'#');
        const std::string shown = zarn::toUtf8(ValueFormat(fraction).format(ScalarValue::fromDouble(0.5)));
        // The length is one whole digit, the point and width decimals. The decimals themselves are
        // left unchecked.
        EXPECT_EQ(shown.size(), size_t(width + 2)) << shown;
        EXPECT_EQ(shown.substr(0, 2), "0.") << shown;
    }
    // The result is limited to the largest signed 64-bit number, 9223372036854775807, taken as
    // hundredths. Its last two digits give the 07; the whole part 92233720368547758 shows as
    // 92233720368547760, the nearest double, since doubles lie 16 apart at that size.
    EXPECT_EQ(formatText(u"#.##", ScalarValue::fromDouble(std::numeric_limits<double>::infinity())),
              "92233720368547760.07");
    EXPECT_EQ(formatText(u"#.##", ScalarValue::fromDouble(std::numeric_limits<double>::quiet_NaN())), "0.00");
    // The sign survives even though the number rounds to zero.
    EXPECT_EQ(formatText(u"#", ScalarValue::fromDouble(-0.4)), "-0");
}

TEST(ValueFormatTest, FormattedGivesTheSameText)
{
    const ValueFormat format(u"#.##");
    EXPECT_EQ(zarn::toUtf8(format.formatted(ScalarValue::fromDouble(2.718))), "2.72");
}

TEST(ValueFormatTest, EightZerosShowInfinityAndSevenStillFormat)
{
    // Zero and negative values give "+inf" as well: the sign follows the scale and not the value,
    // as the negative scale below shows from the other side.
    for (const ScalarValue& value : {formatInt(123), formatInt(-5), ScalarValue::fromDouble(1.5), ScalarValue()})
        EXPECT_EQ(formatText(u"00000000", value), "+inf");

    const ValueFormat seven(u"0000000");
    // The scale for seven zeros lies just above this literal, so the mask still formats: 12345678
    // becomes about 1.23, rounds to 1 and shows as 10000000.
    EXPECT_GT(seven.scale, 0.0000001);
    EXPECT_EQ(zarn::toUtf8(seven.format(formatInt(12345678))), "10000000");
    EXPECT_EQ(zarn::toUtf8(seven.format(formatInt(0))), "0");

    ValueFormat negativeScale;
    negativeScale.scale = -1e-9;
    EXPECT_EQ(zarn::toUtf8(negativeScale.format(formatInt(1))), "-inf");
}

TEST(ValueFormatTest, DecimalsAfterLeadingZerosShowAsZeros)
{
    const ValueFormat format(u"00.#");
    EXPECT_TRUE(format.hasPoint);
    EXPECT_LT(format.scale, 1.0);
    // Two zeros bring the scale to 0.01 and the decimal raises it to 0.1. So 123 becomes 12.3,
    // rounds to 12 and shows as 120, with a decimal that can only be zero; 5.0 becomes 0.5 and
    // rounds up to 10.0.
    EXPECT_EQ(zarn::toUtf8(format.format(formatInt(123))), "120.0");
    EXPECT_EQ(zarn::toUtf8(format.format(ScalarValue::fromDouble(5.0))), "10.0");
    EXPECT_EQ(formatText(u"000.##", formatInt(12345)), "12350.00");
}

TEST(ValueFormatTest, ParseSetsTheFields)
{
    struct FieldCase {
        std::u16string mask;
        int32_t base;
        double scale;
        bool hasPoint;
        bool forceSign;
        int32_t zeroPadDigits;
        int32_t decimals;
        int32_t lastDigitStep;
        int32_t integerDigits;
    };
    // A 5 divides the scale by five: "#.#5" gives 100 / 5 = 20 and "5#" gives 0.1 / 5 = 0.02. Only
    // the 5 among the decimals also sets lastDigitStep. zeroPadDigits counts from the 9 onward, so
    // "#9#" has three integer digits and pads to two. After x or b the other fields keep their
    // defaults.
    const std::vector<FieldCase> cases = {
        {u"", 0, 1.0, false, false, 0, 0, 1, 0},
        {u"#.##", 0, 100.0, true, false, 0, 2, 1, 1},
        {u"#.#5", 0, 20.0, true, false, 0, 2, 5, 1},
        {u"9##", 0, 1.0, false, false, 3, 0, 1, 3},
        {u"#9#", 0, 1.0, false, false, 2, 0, 1, 3},
        {u"90", 0, 0.1, false, false, 2, 0, 1, 2},
        {u"#0", 0, 0.1, false, false, 0, 0, 1, 2},
        {u"5#", 0, 0.02, false, false, 0, 0, 1, 2},
        {u"-#", 0, 1.0, false, true, 0, 0, 1, 1},
        {u"x#.##", 1, 1.0, false, false, 0, 0, 1, 0},
        {u"b", 2, 1.0, false, false, 0, 0, 1, 0},
    };
    for (const FieldCase& c : cases) {
        // A new object for each mask, so that no field can be left over from the one before.
        ValueFormat format;
        EXPECT_TRUE(format.parse(c.mask)) << zarn::toUtf8(std::u16string_view(c.mask));
        EXPECT_EQ(format.base, c.base) << zarn::toUtf8(std::u16string_view(c.mask));
        // Compared with a small tolerance, since scales such as 0.1 and 0.02 have no exact binary
        // form.
        EXPECT_DOUBLE_EQ(format.scale, c.scale) << zarn::toUtf8(std::u16string_view(c.mask));
        EXPECT_EQ(format.hasPoint, c.hasPoint) << zarn::toUtf8(std::u16string_view(c.mask));
        EXPECT_EQ(format.forceSign, c.forceSign) << zarn::toUtf8(std::u16string_view(c.mask));
        EXPECT_EQ(format.zeroPadDigits, c.zeroPadDigits) << zarn::toUtf8(std::u16string_view(c.mask));
        EXPECT_EQ(format.decimals, c.decimals) << zarn::toUtf8(std::u16string_view(c.mask));
        EXPECT_EQ(format.lastDigitStep, c.lastDigitStep) << zarn::toUtf8(std::u16string_view(c.mask));
        EXPECT_EQ(format.integerDigits, c.integerDigits) << zarn::toUtf8(std::u16string_view(c.mask));
    }
}

TEST(ValueFormatTest, BadMasksAreRefused)
{
    // Position decides: "5#" and "#0" are good masks, but a 5 followed by another 5, a 0 or
    // decimals is refused, and so is a 0 after the point. A second point or sign is refused too,
    // as are a sign, x or b after a digit and an x after a sign.
    const std::vector<std::u16string> masks = {
        u"#.5#", u"5.5", u"55", u"5.#", u"50", u"#.0", u"#..#", u"#x", u"#b", u"#-", u"--", u"-x",
    };
    for (const std::u16string& mask : masks) {
        ValueFormat format;
        EXPECT_FALSE(format.parse(mask)) << zarn::toUtf8(std::u16string_view(mask));
    }
}

TEST(ValueFormatTest, ARefusedMaskKeepsWhatWasParsed)
{
    // Refused at the "#" after the "5": the first decimal stays.
    const ValueFormat format(u"#.5#");
    EXPECT_TRUE(format.hasPoint);
    EXPECT_EQ(format.integerDigits, 1);
    EXPECT_EQ(format.decimals, 1);
    EXPECT_EQ(format.lastDigitStep, 5);
    // One decimal gives 10, and the step of five divides it to 2.
    EXPECT_DOUBLE_EQ(format.scale, 2.0);
}

TEST(HexArgTest, WidthFollowsTheValuesSize)
{
    struct Case {
        uint64_t value;
        const char16_t* expected;
    };
    // The width is 2, 4, 8 or 16 digits, the smallest that holds the value. 0x10000 needs five
    // digits and gets eight. The value alone decides, as the argument is 64 bits wide in each
    // case.
    const Case cases[] = {
        {0, u"[00]"},
        {0x1F, u"[1F]"},
        {0xFF, u"[FF]"},
        {0x100, u"[0100]"},
        {0xFFFF, u"[FFFF]"},
        {0x10000, u"[00010000]"},
        {0xFFFFFFFF, u"[FFFFFFFF]"},
        {0x100000000, u"[0000000100000000]"},
        {std::numeric_limits<uint64_t>::max(), u"[FFFFFFFFFFFFFFFF]"},
    };
    for (const Case& c : cases) {
        zarn::FormatArg chain(zarn::String(u"[%0]"));
        EXPECT_EQ(zarncom::hexArg(chain, c.value).str(), zarn::String(c.expected)) << c.value;
    }
}

TEST(HexArgTest, AppendsToTheChain)
{
    zarn::FormatArg chain(zarn::String(u"Region %0 to %1"));
    // The inner call runs first and fills %0; the outer one fills %1. Both change the chain
    // itself, which is why the result can be read from chain afterwards.
    zarncom::hexArg(zarncom::hexArg(chain, 0x80), 0x1FFF);
    EXPECT_EQ(chain.str(), zarn::String(u"Region 80 to 1FFF"));
}
