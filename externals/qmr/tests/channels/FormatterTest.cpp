/*
 * Checks how scalar values become display text, from the parse of a format text up to the channel
 * and sensor definitions that hold a formatter. The helpers pack numbers into ScalarValue together
 * with a type code, because the same number can print differently by type. Tables of format, value
 * and expected text go through one loop that builds a UserFormatter per row and also requires the
 * format to parse. States that no format text in the tables produces are set by hand on a parsed
 * DisplayFormat. The translation tests replace a shared hook, so their fixture removes it after
 * each test.
 */
#include "qmr/channels/DisplayFormat.h"
#include "qmr/channels/Formatters.h"
#include "qmr/channels/LogChannelInfo.h"
#include "qmr/channels/LogSensorInfo.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zarn/base/Format.h"

namespace qmr {
namespace {

using zarncom::ScalarValue;

ScalarValue fmtDouble(double v)
{
    return ScalarValue::fromDouble(v);
}

// The type code travels with the number. A row that needs another width passes its own code, since
// binary output takes its digit count from it.
ScalarValue fmtInt(int64_t v, uint32_t code = ScalarValue::kS32)
{
    return ScalarValue::fromSigned(v, code);
}

// Defaults to 64 bits, unlike the signed helper, so a plain fmtUnsigned(1) prints 64 digits in
// binary.
ScalarValue fmtUnsigned(uint64_t v, uint32_t code = ScalarValue::kU64)
{
    return ScalarValue::fromUnsigned(v, code);
}

// The clock record of the time and date output.
ScalarValue fmtClock(int minutes, int hours, int hundredths, int seconds, int day = 0, int month = 0, int year = 0,
                     int thousandths = 0)
{
    // Array order is byte order, lowest byte first, and it is not reading order: minutes precede
    // hours and hundredths precede seconds. Minutes 5, hours 7 and seconds 9 pack to 0x09000705.
    const int bytes[8] = {minutes, hours, hundredths, seconds, day, month, year, thousandths};
    uint64_t payload = 0;
    // The mask keeps an oversized field from spilling into its neighbours. The widening cast has
    // to come before the shift, because the last byte moves up by 56 bits, more than an int can
    // hold.
    for (int n = 0; n < 8; ++n)
        payload |= static_cast<uint64_t>(bytes[n] & 0xFF) << (8 * n);
    return ScalarValue(payload, ScalarValue::kU64);
}

// Does not check that the format parsed: a rejected format shows here only as a plain number in
// place of the expected text.
std::string fmtText(const char16_t* format, const ScalarValue& value)
{
    return zarn::toUtf8(UserFormatter(format).format(value));
}

struct FmtCase {
    const char16_t* format;
    ScalarValue value;
    // A borrowed pointer: the characters must live until the call that reads the row has returned.
    const char* text;
};

// Every format passed here has to parse, so a row fails on a rejected format even when the plain
// fallback text happens to match. The checks are non-fatal, so the rows after a failure still run.
void expectFmtCases(const std::vector<FmtCase>& cases)
{
    for (const FmtCase& c : cases) {
        const UserFormatter formatter(c.format);
        EXPECT_TRUE(formatter.displayFormat().valid)
            << zarn::toUtf8(zarn::String(c.format)) << ": " << zarn::toUtf8(formatter.displayFormat().error);
        EXPECT_EQ(zarn::toUtf8(formatter.format(c.value)), c.text)
            << "format '" << zarn::toUtf8(zarn::String(c.format)) << "', code " << c.value.code() << ", value "
            << c.value.toDouble();
    }
}

// The same object is parsed repeatedly, so the later checks also depend on parse() dropping the
// fields set by the text before.
TEST(DisplayFormatTest, ParsesIntoItsFields)
{
    DisplayFormat f;
    ASSERT_TRUE(f.parse(""));
    EXPECT_EQ(f.mode, DisplayFormat::Decimal);
    // The step counts rounding steps per unit: 1 for whole numbers, 100 for hundredths, 0.1 for
    // tens, 0.2 for fives.
    EXPECT_EQ(f.step, 1.0);
    EXPECT_FALSE(f.afterPoint);
    EXPECT_FALSE(f.plusSign);
    EXPECT_EQ(f.intWidth, 0);
    EXPECT_EQ(f.fracDigits, 0);
    EXPECT_EQ(f.fracMultiplier, 1);
    EXPECT_EQ(f.timeFlags, 0);
    EXPECT_EQ(f.label, 0);
    EXPECT_TRUE(f.valid);
    EXPECT_FALSE(f.rounding);
    EXPECT_TRUE(f.error.empty());

    ASSERT_TRUE(f.parse("#.##"));
    EXPECT_TRUE(f.afterPoint);
    EXPECT_EQ(f.fracDigits, 2);
    EXPECT_DOUBLE_EQ(f.step, 100.0);

    ASSERT_TRUE(f.parse("99.9"));
    // The two 9s before the point ask for at least two integer digits, padded with zeros, which is
    // why 3.14159 prints as 03.1 in the table further down.
    EXPECT_EQ(f.intWidth, 2);
    EXPECT_EQ(f.fracDigits, 1);

    // "#" widens only a zero-padded part; a rounding digit widens it too.
    ASSERT_TRUE(f.parse("#9"));
    // The "#" stands before the first 9 here and does not count. In "9#0" it follows one, so all
    // three places count.
    EXPECT_EQ(f.intWidth, 1);
    ASSERT_TRUE(f.parse("9#0"));
    EXPECT_EQ(f.intWidth, 3);
    EXPECT_TRUE(f.rounding);
    EXPECT_DOUBLE_EQ(f.step, 0.1);

    ASSERT_TRUE(f.parse("0#"));
    // Each place after the rounding digit makes the step ten times coarser: "0" alone rounds to
    // tens, "0#" to hundreds.
    EXPECT_DOUBLE_EQ(f.step, 0.01);
    ASSERT_TRUE(f.parse("#5"));
    EXPECT_DOUBLE_EQ(f.step, 0.2);

    // A 5 after the point rounds to halves: two steps per unit, one decimal digit, and five tenths
    // for each step.
    ASSERT_TRUE(f.parse("#.5"));
    EXPECT_TRUE(f.rounding);
    EXPECT_EQ(f.fracDigits, 1);
    EXPECT_DOUBLE_EQ(f.step, 2.0);
    EXPECT_EQ(f.fracMultiplier, 5);

    // A leading "-" asks for a sign on positive numbers too, so 7 prints as +7.
    ASSERT_TRUE(f.parse("-#"));
    EXPECT_TRUE(f.plusSign);

    // A second parse starts again from the initial state.
    ASSERT_TRUE(f.parse("#"));
    EXPECT_FALSE(f.plusSign);
    EXPECT_FALSE(f.rounding);
}

// The expected modes are bare numbers: 1 is decimal, 2 hexadecimal, 3 binary and 5 time. Upper and
// lower case mostly mean the same, except that "H" and "h" set different hour bits.
TEST(DisplayFormatTest, ParsesModesTimeFlagsAndLabels)
{
    struct Case {
        const char* text;
        int32_t mode;
        int32_t timeFlags;
        uint8_t label;
    };
    // Time letters add up by OR. "H" carries the minute bit 0x004 besides its own 0x001, so "HMS"
    // is 0x001 | 0x004 | 0x008 = 0x00D. Repeated "F" adds a bit each time: 0x010, then 0x020, then
    // 0x100. Text after a leading "x" or "b", or after a complete label, is accepted even where it
    // would be an error in a decimal format, as in "B#?" and "VP?!".
    const Case cases[] = {
        {"x", 2, 0, 0},       {"X", 2, 0, 0},        {"xFF?", 2, 0, 0},   {"b", 3, 0, 0},
        {"B#?", 3, 0, 0},     {"H", 5, 0x005, 0},    {"h", 5, 0x006, 0},  {"m", 5, 0x004, 0},
        {"S", 5, 0x008, 0},   {"F", 5, 0x010, 0},    {"FF", 5, 0x030, 0}, {"fff", 5, 0x130, 0},
        {"Y", 5, 0x040, 0},   {"z", 5, 0x080, 0},    {"HMS", 5, 0x00D, 0}, {"MSFF", 5, 0x03C, 0},
        {"VV", 1, 0, 1},      {"VS", 1, 0, 2},       {"vl", 1, 0, 3},     {"VD", 1, 0, 4},
        {"VN", 1, 0, 5},      {"VF", 1, 0, 6},       {"VU", 1, 0, 7},     {"VR", 1, 0, 8},
        {"VC", 1, 0, 9},      {"VA", 1, 0, 10},      {"VP?!", 1, 0, 11},  {"V", 1, 0, 0},
        {"#V", 1, 0, 0},
    };
    // A fresh object for each row, so no flag or label can carry over from the row before.
    for (const Case& c : cases) {
        DisplayFormat f;
        EXPECT_TRUE(f.parse(c.text)) << c.text << ": " << zarn::toUtf8(f.error);
        EXPECT_EQ(f.mode, c.mode) << c.text;
        EXPECT_EQ(f.timeFlags, c.timeFlags) << c.text;
        EXPECT_EQ(f.label, c.label) << c.text;
    }
}

TEST(DisplayFormatTest, ErrorsNameTheColumnAndTheCharacter)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The column is that of the character which breaks the rule, not of the earlier one it
    // conflicts with: in "5#5" it is the second 5, column 3. The label letters mean nothing
    // without a "V" before them. A multi-byte character is named whole, and a byte that is not
    // valid UTF-8 appears as the replacement character U+FFFD.
    const Case cases[] = {
        {"#x", "Error at column 2: 'x' may only be placed at the start of the format text."},
        {"#B", "Error at column 2: 'B' may only be placed at the start of the format text."},
        {"#-", "Error at column 2: '-' may only be placed at the start of the format text."},
        {"#.-", "Error at column 3: '-' may only be placed at the start of the format text."},
        {"#0.#", "Error at column 3: Rounding mode already specified before '.'."},
        {"00", "Error at column 2: Rounding mode already specified before '0'."},
        {"05", "Error at column 2: Rounding mode already specified before '5'."},
        {"5#5", "Error at column 3: Rounding mode already specified before '5'."},
        {"#.5#", "Error at column 4: Rounding mode already specified before '#'."},
        {"#.59", "Error at column 4: Rounding mode already specified before '9'."},
        {"#.55", "Error at column 4: Rounding mode already specified before '5'."},
        {"#.50", "Error at column 4: Rounding mode already specified before '0'."},
        {"#.#.", "Error at column 4: '.': floating point already specified earlier in the format text."},
        {"#.0", "Error at column 3: '0': floating point already specified earlier in the format text."},
        {"#?", "Error at column 2: Unexpected character '?'."},
        {" #", "Error at column 1: Unexpected character ' '."},
        {"VQ", "Error at column 2: Unexpected character 'Q'."},
        {"Vx", "Error at column 2: Unexpected character 'x'."},
        {"A", "Error at column 1: Unexpected character 'A'."},
        {"#c", "Error at column 2: Unexpected character 'c'."},
        {"d", "Error at column 1: Unexpected character 'd'."},
        {"L", "Error at column 1: Unexpected character 'L'."},
        {"n", "Error at column 1: Unexpected character 'n'."},
        {"P", "Error at column 1: Unexpected character 'P'."},
        {"r", "Error at column 1: Unexpected character 'r'."},
        {"U", "Error at column 1: Unexpected character 'U'."},
        {"#\xC3\xA9", "Error at column 2: Unexpected character '\xC3\xA9'."},
        {"#\xFF", "Error at column 2: Unexpected character '\xEF\xBF\xBD'."},
    };
    for (const Case& c : cases) {
        DisplayFormat f;
        // The return value, the valid flag and the error text have to agree, since UserFormatter
        // users see only the last two.
        EXPECT_FALSE(f.parse(c.text)) << c.text;
        EXPECT_FALSE(f.valid) << c.text;
        EXPECT_EQ(zarn::toUtf8(f.error), c.error) << c.text;
    }
}

TEST(DisplayFormatTest, ReportErrorCountsColumnsFromOne)
{
    DisplayFormat f;
    ASSERT_TRUE(f.parse("#"));
    // The index passed in starts at zero while the message counts from one, and the closing full
    // stop is added to the text. The call also turns an already valid format invalid.
    f.reportError(0, u"Bad");
    EXPECT_FALSE(f.valid);
    EXPECT_EQ(f.error, zarn::String(u"Error at column 1: Bad."));
}

TEST(UserFormatterTest, BadFormatWritesPlainNumbersAndKeepsItsError)
{
    // A rejected format still gives a usable formatter. It ignores the "#" that did parse and
    // writes plain numbers, so the 255 below is neither hexadecimal nor padded.
    const UserFormatter formatter(u"#x");
    EXPECT_FALSE(formatter.displayFormat().valid);
    EXPECT_EQ(formatter.displayFormat().error,
              zarn::String(u"Error at column 2: 'x' may only be placed at the start of the format text."));
    EXPECT_EQ(formatter.format(fmtInt(255)), zarn::String(u"255"));
    EXPECT_EQ(formatter.format(fmtDouble(2.5)), zarn::String(u"2.5"));
    // The plain form carries seven significant digits, so one third stops after seven 3s.
    EXPECT_EQ(formatter.format(fmtDouble(1.0 / 3)), zarn::String(u"0.3333333"));
    EXPECT_EQ(formatter.format(fmtDouble(std::nan(""))), zarn::String(u"nan"));
}

// Without a rounding digit the value is rounded to the requested decimals, with ties going away
// from zero: 2.25 gives 2.3 and -0.25 gives -0.3, which keeps its sign although the integer part
// is 0. A format without decimals still prints ".0" for a floating value.
TEST(UserFormatterTest, DecimalFloatingValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Truncation before rounding shows in -14.9 with "-#0": it becomes -14 and then -10, where
    // rounding first would give -15 and then -20. The 32-bit limit applies to the scaled number:
    // 30000 fits by itself, but five decimals make it 3000000000, above 2147483647, so the plain
    // form is used.
    expectFmtCases({
        {u"", fmtDouble(12.34), "12.0"},
        {u"#.##", fmtDouble(12.34), "12.34"},
        {u"99.9", fmtDouble(3.14159), "03.1"},
        {u"-#.#", fmtDouble(2.25), "+2.3"},
        {u"-#.#", fmtDouble(-2.25), "-2.3"},
        {u"#.#", fmtDouble(-0.25), "-0.3"},
        {u"#.##", fmtDouble(0.05), "0.05"},
        {u"9999", fmtDouble(12.0), "0012.0"},
        {u"9#", fmtDouble(5.0), "05.0"},
        {u"#9", fmtDouble(5.0), "5.0"},
        {u"#.###", ScalarValue::fromFloat(1.5f), "1.500"},
        {u"", fmtDouble(2147483646.6), "2147483647.0"},
        // Rounding digits take the integer path: the value truncated, then rounded.
        {u"##0", fmtDouble(1234.7), "1230"},
        {u"#5", fmtDouble(13.9), "15"},
        {u"-#0", fmtDouble(-14.9), "-10"},
        {u"#.5", fmtDouble(2.7), "2"},
        // What a 32-bit integer part cannot hold keeps its plain form.
        {u"", fmtDouble(2147483647.5), "2.147484e+09"},
        {u"", fmtDouble(-3e9), "-3e+09"},
        {u"#.#####", fmtDouble(30000.0), "30000"},
        {u"#.#", fmtDouble(1e300), "1e+300"},
        {u"#.#", fmtDouble(std::nan("")), "nan"},
        {u"#.#", fmtDouble(inf), "inf"},
        {u"#.#", fmtDouble(-inf), "-inf"},
        {u"##0", fmtDouble(1e19), "1e+19"},
        {u"##0", fmtDouble(-inf), "-inf"},
        {u"##0", fmtDouble(std::nan("")), "nan"},
    });
}

// Integers never get a decimal point from "#.##", and ties round away from zero: 1235 in tens
// gives 1240. With "#5", 13 is 2.6 steps of five, which rounds to 3 and prints as 15.
TEST(UserFormatterTest, DecimalIntegers)
{
    const uint64_t u64max = std::numeric_limits<uint64_t>::max();
    const int64_t s64min = std::numeric_limits<int64_t>::min();
    // A zero followed by 25 places is a step of 10 to the power 26, far above the largest 64-bit
    // value of about 1.8e19.
    std::string zeros = "0";
    for (int n = 0; n < 25; ++n)
        zeros += '#';
    // Kept in a named variable because the table row holds only a pointer to its characters.
    const zarn::String hugeStep = zarn::fromUtf8(zeros);
    // The smallest signed value has the magnitude 9223372036854775808. Rounded to tens it ends in
    // 810, which is beyond the signed range but still fits unsigned 64 bits. The largest unsigned
    // value would round up to a number ending in 620, which no longer fits.
    expectFmtCases({
        {u"##0", fmtInt(1234), "1230"},
        {u"##0", fmtInt(1235), "1240"},
        {u"#5", fmtInt(12), "10"},
        {u"#5", fmtInt(13), "15"},
        {u"0#", fmtInt(1249), "1200"},
        {u"0#", fmtInt(1250), "1300"},
        {u"5#", fmtInt(1224), "1200"},
        {u"5#", fmtInt(1225), "1250"},
        {u"", fmtInt(-7), "-7"},
        {u"-#", fmtInt(7), "+7"},
        {u"-#", fmtInt(0), "+0"},
        {u"9999", fmtInt(12), "0012"},
        {u"9999", fmtInt(-12), "-0012"},
        {u"#.##", fmtInt(12), "12"},
        {u"", fmtUnsigned(200, ScalarValue::kU8), "200"},
        {u"", fmtInt(-100, ScalarValue::kS8), "-100"},
        // Sign and magnitude apart: neither end of 64 bits overflows.
        {u"", fmtUnsigned(u64max), "18446744073709551615"},
        {u"", fmtInt(s64min, ScalarValue::kS64), "-9223372036854775808"},
        {u"##0", fmtInt(s64min, ScalarValue::kS64), "-9223372036854775810"},
        // A rounded magnitude beyond 64 bits, or a step no 64-bit multiple
        // reaches, keeps the plain form.
        {u"##0", fmtUnsigned(u64max), "1.844674e+19"},
        {hugeStep.c_str(), fmtInt(5), "5"},
    });
}

// Negative integers are sign-extended to 64 bits whatever their type code, so an 8-bit -1 prints
// sixteen f digits. Floating values are cut toward zero first, 255.9 to 255 and -1.5 to -1. They
// may reach the unsigned range up to just below 2 to the power 64; beyond that, or below the
// signed range, the plain form is kept.
TEST(UserFormatterTest, Hexadecimal)
{
    expectFmtCases({
        {u"x", fmtInt(255), "0xff"},
        {u"xFF", fmtInt(255), "0xff"},
        {u"X", fmtUnsigned(0xABCDEF, ScalarValue::kU32), "0xabcdef"},
        {u"x", fmtInt(0), "0x0"},
        {u"x", fmtInt(-1, ScalarValue::kS8), "0xffffffffffffffff"},
        {u"x", fmtInt(-2, ScalarValue::kS32), "0xfffffffffffffffe"},
        {u"x", fmtUnsigned(0x8000000000000000ULL), "0x8000000000000000"},
        {u"x", fmtUnsigned(std::numeric_limits<uint64_t>::max()), "0xffffffffffffffff"},
        {u"x", fmtDouble(255.9), "0xff"},
        {u"x", fmtDouble(-1.5), "0xffffffffffffffff"},
        {u"x", fmtDouble(9223372036854775808.0), "0x8000000000000000"},
        {u"x", fmtDouble(1.8e19), "0xf9ccd8a1c5080000"},
        {u"x", fmtDouble(18446744073709551616.0), "1.844674e+19"},
        {u"x", fmtDouble(-1e19), "-1e+19"},
        {u"x", fmtDouble(std::nan("")), "nan"},
    });
}

// Unlike hexadecimal, binary output is cut to the width of the type code and padded with zeros to
// it. Floating values print their truncated integer, not their stored bits: -3.0f gives 30 ones
// and then 01, which is -3 in 32 bits. A double uses 64 digits, and a default-built value gives
// empty text.
TEST(UserFormatterTest, BinaryWidthsByTypeCode)
{
    // The expected texts taken with c_str() come from temporary strings. They stay alive until
    // this whole call expression ends, so the table must not be moved into a variable built
    // beforehand.
    expectFmtCases({
        {u"b", fmtUnsigned(5, ScalarValue::kU8), "00000101"},
        {u"B", fmtInt(-1, ScalarValue::kS8), "11111111"},
        {u"b", fmtUnsigned(5, ScalarValue::kU16), "0000000000000101"},
        {u"b", fmtInt(-2, ScalarValue::kS24), "111111111111111111111110"},
        {u"b", fmtUnsigned(0x80000001u, ScalarValue::kU32), "10000000000000000000000000000001"},
        {u"b", fmtUnsigned(1), std::string(63, '0').append("1").c_str()},
        {u"b", fmtDouble(5.9), std::string(61, '0').append("101").c_str()},
        {u"b", ScalarValue::fromFloat(-1.0f), std::string(32, '1').c_str()},
        {u"b", ScalarValue::fromFloat(-3.0f), std::string(30, '1').append("01").c_str()},
        {u"b", ScalarValue(3, 0x0F), std::string(62, '0').append("11").c_str()},
        {u"b", ScalarValue(), ""},
        {u"b", fmtDouble(1e19), "1e+19"},
        {u"b", fmtDouble(std::nan("")), "nan"},
    });
}

TEST(UserFormatterTest, TimeOfDayAndDatePieces)
{
    expectFmtCases({
        {u"HMS", fmtClock(5, 7, 0, 9), " 7: 5: 9"},
        {u"MSFF", fmtClock(1, 0, 34, 2), " 1: 2.34"},
        {u"HM", fmtClock(30, 23, 0, 0), "23:30"},
        {u"hm", fmtClock(5, 13, 0, 0), " 2: 5"},
        {u"hm", fmtClock(5, 0, 0, 0), " 1: 5"},
        {u"Hh", fmtClock(5, 13, 0, 0), "13: 5"},
        {u"SF", fmtClock(0, 0, 34, 2), " 2.3"},
        {u"sfff", fmtClock(0, 0, 34, 2, 0, 0, 0, 7), " 2.347"},
        {u"S", fmtClock(0, 0, 0, 59), "59"},
        {u"Y", fmtClock(0, 0, 0, 0, 3, 4, 5), "03-04-05"},
        {u"HY", fmtClock(5, 7, 0, 0, 3, 4, 5), " 7: 5 03-04-05"},
        {u"z", fmtClock(0, 0, 0, 0, 3, 2, 26), "03 Feb 26"},
        {u"Z", fmtClock(0, 0, 0, 0, 31, 12, 99), "31 Dec 99"},
        {u"Z", fmtClock(0, 0, 0, 0, 1, 13, 0), "01 ??? 00"},
        {u"Z", fmtClock(0, 0, 0, 0, 1, 0, 0), "01 ??? 00"},
        {u"MZ", fmtClock(5, 0, 0, 0, 3, 1, 0), " 5 03 Jan 00"},
        {u"YZ", fmtClock(0, 0, 0, 0, 3, 1, 0), "03-01-0003 Jan 00"},
        {u"H", fmtClock(255, 255, 0, 0), "255:255"},
    });
}

TEST(UserFormatterTest, LabelsShowTheirSampleWhateverTheValue)
{
    // Sample and format share an index, and entry n belongs to label code n + 1. A new label needs
    // a row in both arrays and a higher loop bound below.
    const char* samples[] = {"Version x.xx",
                             "Serial number 25xxx",
                             "Logging status",
                             "CANDrv x.xx",
                             "Network 255.255.255.255",
                             "FRAM OK",
                             "Used: 0 Hrs",
                             "Reset Count: XXXXXX",
                             "Current File Name",
                             "fps:20",
                             "CPU: 132, BUS: 396 MHz"};
    const char16_t* formats[] = {u"VV", u"VS", u"VL", u"VD", u"VN", u"VF", u"VU", u"VR", u"VC", u"VA", u"vp"};
    for (int n = 0; n < 11; ++n) {
        // A floating and a negative integer value give the same text, as a label does not look at
        // the value.
        EXPECT_EQ(fmtText(formats[n], fmtDouble(1.0)), samples[n]);
        EXPECT_EQ(fmtText(formats[n], fmtInt(-7)), samples[n]);
    }

    DisplayFormat f;
    ASSERT_TRUE(f.parse(""));
    // These codes are written straight into the field: 12 is the first one past the last label and
    // 255 the largest the 8-bit field can hold.
    for (int code : {12, 255}) {
        f.label = static_cast<uint8_t>(code);
        EXPECT_EQ(f.labelSample(), "Bad label format");
        EXPECT_EQ(f.formatValue(fmtDouble(1.0)), "Bad label format");
    }
    // A leading "V" without a letter after it chooses no label.
    EXPECT_EQ(fmtText(u"V", fmtDouble(12.34)), "12.0");
    // A "V" later in the text chooses no label either, and the number is formatted as decimal.
    EXPECT_EQ(fmtText(u"#V", fmtDouble(3.0)), "3.0");
}

TEST(UserFormatterTest, UnknownModeGivesNoText)
{
    DisplayFormat f;
    ASSERT_TRUE(f.parse(""));
    // No format text in the mode table yields 4, so it is set by hand. The result is empty text,
    // not the plain number that a failed parse gives.
    f.mode = 4;
    EXPECT_EQ(f.formatValue(fmtDouble(1.0)), "");
}

// Fractions are cut toward zero before the lap is chosen, so -0.5 counts as lap 0, the out lap,
// while -1.5 becomes -1 and is unknown. The unsigned 0xFFFFFFFF has the same 32 bits as -1 and is
// also unknown.
TEST(LapFormatterTest, LapTexts)
{
    const LapFormatter laps;
    const struct {
        ScalarValue value;
        const char16_t* text;
    } cases[] = {
        {fmtInt(-1), u"Lap ?"},
        {fmtInt(0), u"Out Lap"},
        {fmtInt(3), u"Lap 3"},
        {fmtInt(1000000), u"Lap 1000000"},
        {fmtDouble(3.9), u"Lap 3"},
        {fmtDouble(-0.5), u"Out Lap"},
        {fmtDouble(-1.5), u"Lap ?"},
        {fmtDouble(std::nan("")), u"Lap ?"},
        {fmtUnsigned(0xFFFFFFFFu, ScalarValue::kU32), u"Lap ?"},
        {fmtUnsigned(7, ScalarValue::kU8), u"Lap 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(laps.format(c.value), zarn::String(c.text)) << c.value.toDouble();
}

// Milliseconds are cut, not rounded: 1.0009999 stays at 1.000. Hours appear once there are any,
// and days beyond that: 9.2e9 seconds are 106481 days and 41600 seconds, which is 11:33:20. A
// signed 64-bit count of nanoseconds ends near 9.22e9 seconds, so 1e10 falls back to the plain
// number.
TEST(TimeFormatterTest, SecondsAsDurations)
{
    const TimeFormatter times;
    const struct {
        ScalarValue value;
        const char16_t* text;
    } cases[] = {
        {fmtDouble(3723.5), u"1:02:03.500"},
        {fmtDouble(0.0), u"00:00.000"},
        {fmtDouble(-1.5), u"-00:01.500"},
        {fmtDouble(1.0009999), u"00:01.000"},
        {fmtInt(60), u"01:00.000"},
        {fmtDouble(9.2e9), u"106481d11:33:20.000"},
        // No 64-bit nanosecond count holds these.
        {fmtDouble(1e10), u"1e+10"},
        {fmtDouble(-9.3e9), u"-9.3e+09"},
        {fmtDouble(std::numeric_limits<double>::infinity()), u"inf"},
        {fmtDouble(std::nan("")), u"nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(times.format(c.value), zarn::String(c.text)) << c.value.toDouble();
}

TEST(FormatterTest, TheBaseWritesPlainNumbers)
{
    const zarn::RCPtr<Formatter> base(new Formatter);
    EXPECT_EQ(base->format(fmtDouble(1.0 / 3)), zarn::String(u"0.3333333"));
    EXPECT_EQ(base->format(fmtInt(-12)), zarn::String(u"-12"));
    // Held through the base type on purpose of the check: the call has to reach the derived
    // class's format.
    const zarn::RCPtr<Formatter> user(new UserFormatter(u"x"));
    EXPECT_EQ(user->format(fmtInt(255)), zarn::String(u"0xff"));
}

class FormatterTranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The brackets make each pass through the hook visible, so a text translated twice shows
        // two pairs.
        zarn::Translator::instance().install(nullptr, [](void*, zarn::String& out, const zarn::String& in) {
            out = u"<" + in + u">";
        });
    }
    // The translator instance is shared by all tests in the process. An empty function is
    // installed again so that the tests which run afterwards compare against unbracketed texts.
    void TearDown() override { zarn::Translator::instance().install(nullptr, {}); }
};

// The lap number is already in the text when it is translated, giving "<Lap 4>", while in a date
// only the month name is. An error text passes twice, first the reason and then the complete
// sentence around it.
TEST_F(FormatterTranslationTest, TextsPassThroughTranslation)
{
    const LapFormatter laps;
    EXPECT_EQ(laps.format(fmtInt(0)), zarn::String(u"<Out Lap>"));
    EXPECT_EQ(laps.format(fmtInt(-1)), zarn::String(u"<Lap ?>"));
    EXPECT_EQ(laps.format(fmtInt(4)), zarn::String(u"<Lap 4>"));
    EXPECT_EQ(fmtText(u"VS", fmtInt(0)), "<Serial number 25xxx>");
    EXPECT_EQ(fmtText(u"Z", fmtClock(0, 0, 0, 0, 1, 2, 3)), "01 <Feb> 03");

    DisplayFormat f;
    // The message is built and translated during the parse, so the hook has to be in place before
    // this call.
    EXPECT_FALSE(f.parse("#?"));
    EXPECT_EQ(zarn::toUtf8(f.error), "<Error at column 2: <Unexpected character '?'>.>");
}

TEST(FormatterTest, ChannelDefinitionBuildsItsUserFormatter)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->displayFormat = zarn::String(u"x");
    // The formatter follows displayFormat through this call, which is repeated after every change
    // of the text below.
    info->ensureFormatter();
    ASSERT_TRUE(info->formatter);
    EXPECT_EQ(info->formatter->format(fmtInt(255)), zarn::String(u"0xff"));

    // A new text gives a new formatter; an empty text clears it.
    const Formatter* first = info->formatter.get();
    info->displayFormat = zarn::String(u"#.#");
    info->ensureFormatter();
    ASSERT_TRUE(info->formatter);
    EXPECT_NE(info->formatter.get(), first);
    EXPECT_EQ(info->formatter->format(fmtDouble(2.25)), zarn::String(u"2.3"));
    info->displayFormat.clear();
    info->ensureFormatter();
    EXPECT_FALSE(info->formatter);
}

TEST(FormatterTest, SensorInfoBuildsItsUserFormatter)
{
    const zarn::RCPtr<LogSensorInfo> sensor(new LogSensorInfo);
    // This reference keeps the first formatter alive after the sensor lets go of it, so its
    // address cannot be reused and the pointer comparison below stays meaningful.
    const zarn::RCPtr<Formatter> kept(new LapFormatter);
    sensor->formatter = kept;
    sensor->displayFormat = zarn::String(u"b");
    // A formatter that was assigned directly is replaced as well once the sensor has a format text
    // of its own.
    sensor->ensureFormatter();
    ASSERT_TRUE(sensor->formatter);
    EXPECT_NE(sensor->formatter.get(), kept.get());
    EXPECT_EQ(sensor->formatter->format(fmtUnsigned(5, ScalarValue::kU8)), zarn::String(u"00000101"));

    // As a channel definition's: an empty text clears it.
    sensor->displayFormat.clear();
    sensor->ensureFormatter();
    EXPECT_FALSE(sensor->formatter);
}

} // namespace
} // namespace qmr
