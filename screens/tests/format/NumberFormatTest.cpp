/*
 * Runs format texts through the parser and compares the parsed fields, the error messages, the
 * sample texts and the text made from a value. Numbers go in as they are, while times and dates
 * are first packed into the bytes of a 64-bit value and handed over as a double. A text that fails
 * to parse names the first error and its column, and then shows values unformatted. Most tests are
 * tables of a format, an input and the expected text, so a new rule usually needs only a new row.
 */
#include <screens/format/NumberFormat.h>
#include <screens/format/PackedTime.h>

#include "zarn/base/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The parse result is not checked here; a format that fails to parse shows up as an unformatted
// value in the comparison.
std::string formatted(const char* format, double x)
{
    NumberFormat parsed(format);
    return zarn::toUtf8(parsed.toText(x));
}

// Time formats read packed bytes, not a count of seconds, so the seconds must pass through pack
// before they reach toText.
std::string formattedSeconds(const char* format, double seconds)
{
    return formatted(format, packedtime::asDouble(packedtime::pack(seconds)));
}

// A date as the display hands it over: day, month and two-digit year.
double packedDate(int day, int month, int year)
{
    // Bytes 0 to 3 stay zero, so a format that also asks for the clock shows 00:00.
    uint64_t packed = 0;
    packed = packedtime::withByte(packed, 4, static_cast<uint8_t>(day));
    packed = packedtime::withByte(packed, 5, static_cast<uint8_t>(month));
    packed = packedtime::withByte(packed, 6, static_cast<uint8_t>(year));
    return packedtime::asDouble(packed);
}

struct FormatCase {
    const char* format;
    double x;
    const char* expected;
};

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(NumberFormatTest, NumbersRoundToTheirStepsAndPad)
{
    // The value is scaled to whole steps, rounded and scaled back: for 9.95 the step is 0.05, so
    // 1.23 is 24.6 steps, rounds to 25 and gives 1.25. For 990 the step is 10, so 1234 becomes 123
    // steps and 1230. The ties 2.5 and 2.25 are exact in binary, so they really test the rounding
    // of halves. A leading '-' makes the sign show for zero and positive values too.
    const FormatCase cases[] = {
        {"", 12.7, "13"},          // no digits: a whole number
        {"", 0.4, "0"},
        {"9", 2.5, "3"},           // half away from zero
        {"9", -2.5, "-3"},
        {"99.9", 3.14159, "03.1"},
        {"99.9", -0.04, "-00.0"},  // the sign stays on a value rounded to zero
        {"9.9", 2.25, "2.3"},
        {"9.9", -2.25, "-2.3"},
        {"-9", 5, "+5"},
        {"-9", -5, "-5"},
        {"-9", 0, "+0"},
        {"#9", 7, "7"},            // '#' before any '9' does not pad
        {"9#", 7, "07"},
        {"##9.9", 1.25, "1.3"},
        {"999.9", 12.34, "012.3"},
        {"9.5", 2.3, "2.5"},       // steps of 0.5
        {"9.5", 2.2, "2.0"},
        {"95", 12, "10"},          // steps of 5
        {"95", 13, "15"},
        {"990", 1234, "1230"},     // steps of 10
        {"9.95", 1.23, "1.25"},    // steps of 0.05
        {"9.99", 0.5, "0.50"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatted(c.format, c.x), c.expected) << c.format << " " << c.x;
}

TEST(NumberFormatTest, ParsingFillsTheFields)
{
    // A '#' after a '9' still widens the padding, so the pad width is 2 although one of the digits
    // counts as optional.
    NumberFormat a("9#");
    EXPECT_EQ(a.padWidth, 2);
    EXPECT_EQ(a.integerPositions, 2);
    EXPECT_EQ(a.optionalDigits, 1);
    // A last digit of 5 halves the step: with scale 2, the value 2.3 is 4.6 steps and rounds to 5,
    // and 5 times the multiplier 5 is 25, which one fraction digit turns into 2.5.
    NumberFormat b("99.5");
    EXPECT_TRUE(b.pointSeen);
    EXPECT_DOUBLE_EQ(b.scale, 2.0);
    EXPECT_EQ(b.fractionDigits, 1);
    EXPECT_EQ(b.fractionMultiplier, 5);
    NumberFormat c("990");
    EXPECT_DOUBLE_EQ(c.scale, 0.1);
    NumberFormat d("");
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.kind, NumberFormat::Number);
    // A parse starts from the defaults again.
    EXPECT_TRUE(b.parse("9"));
    EXPECT_FALSE(b.pointSeen);
    EXPECT_DOUBLE_EQ(b.scale, 1.0);
}

TEST(NumberFormatTest, ErrorsNameTheColumnOfTheFirstError)
{
    struct ErrorCase {
        const char* format;
        const char* error;
    };
    // A 0 or 5 settles the rounding step, so no further digit place or point may follow it. After
    // the point a 0 gets the floating point message instead. Columns count from 1, and a byte that
    // is not valid UTF-8 is quoted as the replacement character.
    const ErrorCase cases[] = {
        {"9.0", "Error at column 3: '0': floating point already specified earlier in the format text."},
        {"9..9", "Error at column 3: '.': floating point already specified earlier in the format text."},
        {"90.9", "Error at column 3: Rounding mode already specified before '.'."},
        {"5.9", "Error at column 2: Rounding mode already specified before '.'."},
        {"55", "Error at column 2: Rounding mode already specified before '5'."},
        {"9.5#", "Error at column 4: Rounding mode already specified before '#'."},
        {"50", "Error at column 2: Rounding mode already specified before '0'."},
        {"9-", "Error at column 2: '-' may only be placed at the start of the format text."},
        {"9x", "Error at column 2: 'x' may only be placed at the start of the format text."},
        {"9b", "Error at column 2: 'b' may only be placed at the start of the format text."},
        {"vq", "Error at column 2: Unexpected character 'q'."},
        {"w", "Error at column 1: Unexpected character 'w'."},
        {" 9", "Error at column 1: Unexpected character ' '."},
        {"99 ", "Error at column 3: Unexpected character ' '."},
        {"9\xc3\xa9", "Error at column 2: Unexpected character '\xc3\xa9'."},
        {"9\xff", "Error at column 2: Unexpected character '\xef\xbf\xbd'."},
    };
    for (const ErrorCase& c : cases) {
        NumberFormat parsed(c.format);
        EXPECT_FALSE(parsed.valid) << c.format;
        EXPECT_EQ(zarn::toUtf8(parsed.error), c.error) << c.format;
        // An unparsed format shows the value as it is.
        EXPECT_EQ(zarn::toUtf8(parsed.toText(3.25)), "3.25") << c.format;
    }
    // The walk ends at a kind letter: the rest is never read.
    EXPECT_TRUE(NumberFormat("x9-q").valid);
    EXPECT_TRUE(NumberFormat("b??").valid);
}

TEST(NumberFormatTest, HexadecimalAndBinary)
{
    // Hexadecimal drops the fraction, so 255.9 gives 0xff, and shows negative values as 32-bit
    // two's complement. The binary kind prints a fixed word whatever the value.
    const FormatCase cases[] = {
        {"x", 255.9, "0xff"}, {"X", 16, "0x10"}, {"x", -1, "0xffffffff"},
        {"b", 12, "BINARY"},  {"B", -3, "BINARY"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatted(c.format, c.x), c.expected) << c.format << " " << c.x;
}

TEST(NumberFormatTest, HugeInfiniteAndNaNValuesSaturate)
{
    // Decimal output stops at plus and minus 2147483647, while hexadecimal reaches down to
    // 0x80000000. In 9.9 the limit applies to the count of tenths, so the largest text is
    // 214748364.7. In 990 the limit itself is printed, although it is not a multiple of ten.
    const FormatCase cases[] = {
        {"9", 1e12, "2147483647"},
        {"9", -1e12, "-2147483647"},
        {"9", infinity, "2147483647"},
        {"9", -infinity, "-2147483647"},
        {"9", notANumber, "nan"},
        {"990", 1e12, "2147483647"},
        {"9.9", 1e300, "214748364.7"},
        {"x", 1e12, "0x7fffffff"},
        {"x", -1e12, "0x80000000"},
        {"x", infinity, "0x7fffffff"},
        {"x", notANumber, "nan"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatted(c.format, c.x), c.expected) << c.format << " " << c.x;
}

TEST(NumberFormatTest, SpecialFormatsShowTheirSamples)
{
    struct SpecialCase {
        const char* format;
        int code;
        const char* sample;
    };
    // Letter case is ignored for codes such as vs, but vv and vV are two different codes. The
    // longer vnc must win over its beginning vn. Leading spaces are accepted here, though a number
    // format refuses them.
    const SpecialCase cases[] = {
        {"vv", 1, "Version x.xx"},
        {"vs", 2, "Serial number 25xxx"},
        {"VS", 2, "Serial number 25xxx"},
        {"vl", 3, "Logging status"},
        {"vd", 4, "CANDrv x.xx"},
        {"vn", 5, "Network 255.255.255.255"},
        {"  vN ", 5, "Network 255.255.255.255"},
        {"vf", 6, "FRAM OK"},
        {"vu", 7, "Used: 0 Hrs"},
        {"vr", 8, "Reset Count: XXXXXX"},
        {"vc", 9, "Current File Name"},
        {"va", 10, "fps:20"},
        {"vp", 11, "CPU:396 MHz, BUS:132 MHz"},
        {"vw", 12, "Boot version XX.xx"},
        {"vV", 13, "XXvXX"},
        {"vg", 16, "PCB SN: 12345"},
        {"vnc", 17, "NET NO CLIENT"},
        {" VNC", 17, "NET NO CLIENT"},
    };
    for (const SpecialCase& c : cases) {
        NumberFormat parsed(c.format);
        // A failed parse stops the test here, because the code and texts below would say nothing
        // useful.
        ASSERT_TRUE(parsed.valid) << c.format << ": " << zarn::toUtf8(parsed.error);
        EXPECT_EQ(parsed.special, c.code) << c.format;
        EXPECT_EQ(zarn::toUtf8(parsed.toText(42)), c.sample) << c.format;
        EXPECT_EQ(parsed.sampleText(), c.sample) << c.format;
    }
    // Without a setup the setup's version and name are empty.
    EXPECT_EQ(NumberFormat("vx").special, 14);
    EXPECT_EQ(NumberFormat("vz").special, 15);
    EXPECT_EQ(NumberFormat("vz").sampleText(), "");
    // An unknown code.
    NumberFormat other("9");
    // Set by hand, because the parser refuses an unknown letter after 'v' and never yields such a
    // code.
    other.special = 99;
    EXPECT_EQ(other.specialSampleText(), "Bad label format");
    // 'v' later in the text without a leading 'v' is ignored.
    EXPECT_EQ(formatted("9v", 4), "4");
}

TEST(NumberFormatTest, TimesAndDates)
{
    // Capital M and S count the whole time: 3725 s is 1 h 2 min 5 s, so Ms gives 60 + 2 = 62
    // minutes. The 12-hour clock shows hour 0 as 12 and pads one digit with a space. Fractions are
    // cut, so 65.25 with one place gives 65.2. Leading minutes are not padded, which gives a lap
    // time its usual look.
    const FormatCase cases[] = {
        {"Hms", 3725.5, "01:02:05"},
        {"Hm", 3725.5, "01:02"},
        {"hm", 0, "12:00"},
        {"hm", 13 * 3600, " 1:00"},
        {"hm", 12 * 3600, "12:00"},
        {"sff", 65.25, "05.25"},
        {"S.f", 65.25, "65.2"},
        {"Ms", 3725, "62:05"},      // total minutes
        {"S", 3725, "3725"},        // total seconds
        {"sfff", 1.234, "01.234"},
        {"-Hm", 3600, "+01:00"},
        {"Hmsff", 90061.5, "01:01:01.50"},
        {"msff", 62.34, "1:02.34"},  // a lap time
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formattedSeconds(c.format, c.x), c.expected) << c.format << " " << c.x;

    const FormatCase dates[] = {
        {"y", packedDate(5, 3, 9), "05-03-09"},
        {"z", packedDate(5, 3, 9), "05 Mar 09"},
        {"Z", packedDate(31, 12, 26), "31 Dec 26"},
        {"z", packedDate(1, 13, 0), "01 ??? 00"},
        {"z", packedDate(1, 0, 0), "01 ??? 00"},
        {"Hy", packedDate(5, 3, 9), "00:00 05-03-09"},
        {"Hmz", packedDate(5, 3, 9), "00:00 05 Mar 09"},
    };
    // These values are packed already, so they go through formatted; formattedSeconds would take
    // them for seconds and pack them again.
    for (const FormatCase& c : dates)
        EXPECT_EQ(formatted(c.format, c.x), c.expected) << c.format;
    EXPECT_TRUE(NumberFormat("Hms").isTime());
    EXPECT_FALSE(NumberFormat("99").isTime());
}

TEST(NumberFormatTest, NegativeSecondsCarryTheSignBitAndTheirMagnitude)
{
    // The sign is bit 0x80 of the hours byte, so it survives when the hours are zero, as in
    // -00:01. Total minutes must mask it out: left in, one hour would count as 129.
    const FormatCase cases[] = {
        {"Hms", -3725.5, "-01:02:05"},
        {"Ms", -3725, "-62:05"},    // total minutes from the hours without the sign bit
        {"S.f", -65.25, "-65.2"},
        {"-Hm", -60, "-00:01"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formattedSeconds(c.format, c.x), c.expected) << c.format << " " << c.x;
}

TEST(NumberFormatTest, MillisecondsThatRoundToASecondCarryOver)
{
    // Packing rounds to whole milliseconds before it splits the time, so 59.9996 becomes 60.000
    // and moves into the minutes. Splitting first would leave a second with 1000 milliseconds.
    const FormatCase cases[] = {
        {"Hmsfff", 59.9996, "00:01:00.000"},
        {"sff", 1.9999, "02.00"},
        {"Hmsfff", -59.9996, "-00:01:00.000"},
        {"Hmsfff", 86399.9999, "00:00:00.000"},  // into the next day
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formattedSeconds(c.format, c.x), c.expected) << c.format << " " << c.x;
    // The carry goes on into the day byte, which Hmsfff does not show.
    EXPECT_EQ(packedtime::byteOf(packedtime::pack(86399.9999), 4), 1);
}

TEST(NumberFormatTest, PackingSecondsFillsTheBytes)
{
    struct PackCase {
        double seconds;
        // The members follow the order of bytes 0 to 4, with the thousandths last because they sit
        // in byte 7.
        int minutes, hours, hundredths, secs, days, thousandths;
    };
    // The fraction is split over two bytes: .123 gives 12 hundredths and a remaining 3
    // thousandths.
    const PackCase cases[] = {
        {90061.5, 1, 1, 50, 1, 1, 0},
        {3725.123, 2, 1, 12, 5, 0, 3},
        {-3725.5, 2, 1 | 0x80, 50, 5, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {notANumber, 0, 0, 0, 0, 0, 0},
    };
    for (const PackCase& c : cases) {
        const uint64_t packed = packedtime::pack(c.seconds);
        EXPECT_EQ(packedtime::byteOf(packed, 0), c.minutes) << c.seconds;
        EXPECT_EQ(packedtime::byteOf(packed, 1), c.hours) << c.seconds;
        EXPECT_EQ(packedtime::byteOf(packed, 2), c.hundredths) << c.seconds;
        EXPECT_EQ(packedtime::byteOf(packed, 3), c.secs) << c.seconds;
        EXPECT_EQ(packedtime::byteOf(packed, 4), c.days) << c.seconds;
        // Bytes 5 and 6 hold the month and year of a date, which a count of seconds never fills.
        EXPECT_EQ(packedtime::byteOf(packed, 5), 0) << c.seconds;
        EXPECT_EQ(packedtime::byteOf(packed, 6), 0) << c.seconds;
        EXPECT_EQ(packedtime::byteOf(packed, 7), c.thousandths) << c.seconds;
    }
    // Infinite and huge values stop at the largest exact whole second.
    EXPECT_EQ(packedtime::pack(infinity), packedtime::pack(1e300));
}

TEST(NumberFormatTest, SamplesAreTheWidestTexts)
{
    struct SampleCase {
        const char* format;
        const char* sample;
    };
    // Samples put 0 in the digit places, 24 or 12 for the hours and letters for the other clock
    // parts. Their spacing can differ from real output: y has a leading space here that toText
    // does not produce.
    const SampleCase cases[] = {
        {"", "0"},
        {"##9.9", "000.0"},
        {"999.9", "000.0"},
        {"-99", "+00"},
        {"9.95", "0.00"},
        {"x", "0x0"},
        {"b", "BINARY"},
        {"Hms", "24:mm:ss"},
        {"sff", "ss.ff"},
        {"hMSf", "12:mm:ss.f"},
        {"-Sf", "+SS.f"},
        {"Mfff", "mmfff"},
        {"y", " 01-01-09"},
        {"Hz", "24:mm 01 Jan 09"},
        {"vs", "Serial number 25xxx"},
    };
    for (const SampleCase& c : cases)
        EXPECT_EQ(NumberFormat(c.format).sampleText(), c.sample) << c.format;
}
