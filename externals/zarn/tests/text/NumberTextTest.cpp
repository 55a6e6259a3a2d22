/*
 * Exercises conversions between text and numbers: base detection, booleans, hex digits and bytes,
 * 16-bit digits and the OEM code page. Many tests walk a table of inputs and results and print the
 * input when a row fails. Where a function takes a success flag, a failure goes into the flag if
 * one is given and is thrown as BadStringConversion otherwise. Output variables often start with a
 * value that the expected result differs from, so that a call which leaves them untouched is
 * noticed.
 */
#include "zarn/text/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "zarn/base/BadStringConversion.h"

using zarn::String;

TEST(NumberText, DetectNumberBaseFollowsThePrefixRules)
{
    struct Case {
        const char16_t* text;
        int base;
        const char16_t* digits;
    };
    // The function returns the digits without prefix or suffix and stores the base. Base 0 with
    // empty digits means that no base was recognized. `0b` and `0b2` have no binary digit after
    // the prefix and fall back to decimal with the text left whole, while `0x` and `$` stay
    // hexadecimal with nothing left. The `h` suffix counts only in lower case: `1Fh` is base 16,
    // `1FH` is base 10.
    const Case cases[] = {
        {u"0b101", 2, u"101"}, {u"0B10", 2, u"10"},   {u"b11", 2, u"11"},    {u"B0", 2, u"0"},
        {u"bad", 0, u""},      {u"$1F", 16, u"1F"},   {u"0x1F", 16, u"1F"},  {u"0X1f", 16, u"1f"},
        {u"1Fh", 16, u"1F"},   {u"Fh", 16, u"F"},     {u"1FH", 10, u"1FH"},  {u"0x", 16, u""},
        {u"$", 16, u""},       {u"-12", 10, u"-12"},  {u"42", 10, u"42"},    {u"0b", 10, u"0b"},
        {u"0b2", 10, u"0b2"},  {u"b", 0, u""},        {u"abc", 0, u""},      {u"", 0, u""},
        {u" 1", 0, u""},
    };
    for (const Case& c : cases) {
        // No row expects -7, so a call that never sets the base fails.
        int base = -7;
        EXPECT_EQ(zarn::detectNumberBase(c.text, base), String(c.digits)) << zarn::toUtf8(String(c.text));
        EXPECT_EQ(base, c.base) << zarn::toUtf8(String(c.text));
        EXPECT_EQ(zarn::numberBase(c.text), c.base);
    }
}

TEST(NumberText, StringToBoolReadsWordsThenNumbers)
{
    struct Case {
        const char16_t* text;
        bool value;
    };
    // Words are matched without regard to case or surrounding blanks. Other texts are read as
    // numbers, where a nonzero value is true: `2` and `-5` succeed here, although String::toBool
    // refuses `2`.
    const Case cases[] = {
        {u"  Yes\t", true}, {u"TRUE", true}, {u"t", true},  {u"y", true},  {u"N", false},
        {u" false ", false}, {u"F", false},  {u"no", false}, {u"1", true},  {u"0", false},
        {u"2", true},        {u"-5", true},  {u" 0", false},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(zarn::stringToBool(c.text, &ok), c.value) << zarn::toUtf8(String(c.text));
        EXPECT_TRUE(ok) << zarn::toUtf8(String(c.text));
        EXPECT_EQ(zarn::stringToBool(c.text), c.value);
    }
}

TEST(NumberText, StringToBoolFailsOnOtherTexts)
{
    // The whole text has to be a known word, so `yes please` fails in spite of its first word.
    for (const char16_t* text : {u"maybe", u"", u"yes please", u"x1"}) {
        bool ok = true;
        EXPECT_FALSE(zarn::stringToBool(text, &ok));
        EXPECT_FALSE(ok) << zarn::toUtf8(String(text));
    }
    try {
        zarn::stringToBool(u"maybe");
        // Without this line the test would still pass if the call stopped throwing.
        FAIL() << "no exception";
    } catch (const zarn::BadStringConversion& e) {
        EXPECT_EQ(e.message(), String(u"Converting: \"maybe\" to type: bool"));
    }
    // Empty text is a failure here, unlike in the String member parsers, which return zero for it.
    EXPECT_THROW(zarn::stringToBool(u""), zarn::BadStringConversion);
}

TEST(NumberText, TrimTrailingZerosAfterTheDecimalPoint)
{
    struct Case {
        const char16_t* text;
        const char16_t* trimmed;
    };
    // Zeros are dropped only behind a decimal point, so `100` stays. When nothing else is left
    // behind the point, the point goes too: `3.000` becomes `3`, and `0.0` keeps its leading zero.
    const Case cases[] = {
        {u"10.0", u"10"}, {u"2.500", u"2.5"}, {u"3.000", u"3"}, {u"100", u"100"},
        {u"0.0", u"0"},   {u"1.05", u"1.05"}, {u"", u""},       {u"-7.10", u"-7.1"},
    };
    for (const Case& c : cases) {
        String text = c.text;
        zarn::trimTrailingZeros(text);
        EXPECT_EQ(text, String(c.trimmed)) << zarn::toUtf8(String(c.text));
    }
}

TEST(NumberText, StreamDecimalPointIsKeptFromTheFirstCall)
{
    // The first stream decides the result for later calls, so this test needs that no earlier call
    // in the same process was made with a stream that has another decimal point.
    std::wostringstream classic;
    classic.imbue(std::locale::classic());
    const wchar_t first = zarn::streamDecimalPoint(classic);
    EXPECT_EQ(first, L'.');

    struct CommaPoint : std::numpunct<wchar_t> {
        wchar_t do_decimal_point() const override { return L','; }
    };
    std::wostringstream comma;
    // The locale takes ownership of the facet, whose reference count starts at zero, and deletes
    // it; there must be no delete here.
    comma.imbue(std::locale(std::locale::classic(), new CommaPoint));
    EXPECT_EQ(zarn::streamDecimalPoint(comma), first);
}

TEST(NumberText, HexTextsOfBytes)
{
    // 171 is 10 * 16 + 11, hence the digits ab, and 1 keeps its leading zero.
    const uint8_t bytes[] = {1, 171};
    EXPECT_EQ(zarn::toHex(bytes, 2), "01ab");
    EXPECT_EQ(zarn::toHex(bytes, 0), "");

    // Four digits and the terminator fit exactly. The x filling proves that the writer stores the
    // terminating null itself.
    char lower[5] = {'x', 'x', 'x', 'x', 'x'};
    zarn::hexBytesLower(bytes, 2, lower);
    EXPECT_STREQ(lower, "01ab");
    char upper[5] = {'x', 'x', 'x', 'x', 'x'};
    zarn::hexBytesUpper(bytes, 2, upper);
    EXPECT_STREQ(upper, "01AB");

    EXPECT_EQ(zarn::byteToHex(171), "AB");
    EXPECT_EQ(zarn::byteToHex(0), "00");

    uint8_t digest[20] = {};
    EXPECT_EQ(zarn::digest20ToHex(digest), String(40, u'0'));
    // The bytes run from 0xF0 to 0xFF and start again at index 16, since 16 % 16 is 0; the last
    // four are F0 to F3.
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<uint8_t>(0xF0 + i % 16);
    EXPECT_EQ(zarn::digest20ToHex(digest), String(u"F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFFF0F1F2F3"));
}

TEST(NumberText, HexDigits)
{
    const String digits = u"0123456789abcdefABCDEF";
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i < digits.size(); ++i) {
        EXPECT_TRUE(zarn::isHexDigit(digits[i]));
        EXPECT_EQ(zarn::hexDigitValue(digits[i]), values[i]);
        int value = -1;
        EXPECT_TRUE(zarn::tryHexDigitValue(digits[i], value));
        EXPECT_EQ(value, values[i]);
    }
    // These are the ASCII neighbours of the three digit ranges, where an off-by-one error would
    // show, plus space, null and a fullwidth zero. hexDigitValue gives 0 for them, the same as for
    // a real `0`, so a caller who must tell these apart needs isHexDigit or tryHexDigitValue. The
    // latter leaves its output alone on failure.
    for (char32_t c : {U'g', U'G', U'/', U':', U'@', U'`', U' ', U'\0', U'\xFF10'}) {
        EXPECT_FALSE(zarn::isHexDigit(c));
        EXPECT_EQ(zarn::hexDigitValue(c), 0);
        int value = -1;
        EXPECT_FALSE(zarn::tryHexDigitValue(c, value));
        EXPECT_EQ(value, -1);
    }
    EXPECT_FALSE(zarn::isHexDigit('\xE1')); // a negative char is no digit
}

TEST(NumberText, HexBytePairs)
{
    uint8_t byte = 0x55;
    // A bad digit in either place must leave the byte as it was, so nothing may be stored before
    // both digits are checked.
    EXPECT_FALSE(zarn::parseHexByte('G', '1', byte));
    EXPECT_FALSE(zarn::parseHexByte('1', 'G', byte));
    EXPECT_EQ(byte, 0x55);
    EXPECT_TRUE(zarn::parseHexByte(u'a', u'B', byte));
    EXPECT_EQ(byte, 0xAB);
    // There is no failure report here: the bad high digit counts as 0, and 0 * 16 + 1 is 1.
    EXPECT_EQ(zarn::hexPairToByte('G', '1'), 1);
    EXPECT_EQ(zarn::hexPairToByte('f', 'F'), 0xFF);
}

TEST(NumberText, OemCodePage)
{
    // Code page 437: 0x81 is u-umlaut, 0xE1 sharp s, 0xDB the full block.
    EXPECT_EQ(zarn::fromOem("M\x81hle \xE1\xDB"), String(u"M\u00FChle \u00DF\u2588"));
    // Both directions end at the first null even when the string is longer: five characters go in,
    // two come out.
    EXPECT_EQ(zarn::fromOem(std::string("ab\0cd", 5)), String(u"ab"));
    EXPECT_EQ(zarn::fromOem(static_cast<const char*>(nullptr)), String());
    EXPECT_EQ(zarn::toOem(u"M\u00FChle \u00DF\u2588"), "M\x81hle \xE1\xDB");
    EXPECT_EQ(zarn::toOem(String(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(zarn::toOem(String()), "");
}

TEST(NumberText, FromStringForwardsToTheStringParsers)
{
    EXPECT_EQ(zarn::fromString<int>(u"-12"), -12);
    // Base -1 asks for detection from the prefix, which makes this 31 and the later `$10` 16.
    EXPECT_EQ(zarn::fromString<int>(u"0x1F", nullptr, -1), 31);
    EXPECT_EQ(zarn::fromString<unsigned int>(u"ff", nullptr, 16), 255u);
    EXPECT_EQ(zarn::fromString<long long>(u"-9000000000"), -9000000000LL);
    EXPECT_EQ(zarn::fromString<unsigned long long>(u"18446744073709551615"), 18446744073709551615ULL);
    EXPECT_EQ(zarn::fromString<int64_t>(u"$10", nullptr, -1), 16);
    EXPECT_FLOAT_EQ(zarn::fromString<float>(u"2.5"), 2.5f);
    EXPECT_DOUBLE_EQ(zarn::fromString<double>(u"-1e3"), -1000.0);

    bool ok = true;
    zarn::fromString<int>(u"x", &ok);
    EXPECT_FALSE(ok);
    EXPECT_THROW(zarn::fromString<double>(u"x"), zarn::BadStringConversion);
}

TEST(NumberText, FormatInt16InEachBase)
{
    struct Case {
        int16_t value;
        int base;
        const char16_t* text;
    };
    // Bases 2, 8 and 16 show the 16-bit pattern: -5 becomes 0x10000 - 5, which is FFFB. Only base
    // 10 writes a sign. An unsupported base such as 3 gives three question marks followed by the
    // number.
    const Case cases[] = {
        {-5, 10, u"-5"},     {static_cast<int16_t>(0xFFFB), 16, u"FFFB"}, {0, 2, u"0"},
        {5, 2, u"101"},      {-1, 2, u"1111111111111111"},               {-1, 8, u"177777"},
        {8, 8, u"10"},       {0x1A, 16, u"1A"},                           {-32768, 10, u"-32768"},
        {0, 16, u"0"},       {7, 3, u"???7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::formatInt16(c.value, c.base), String(c.text)) << c.value << " base " << c.base;
}

TEST(NumberText, SixteenBitDigitsInEachBase)
{
    struct Case {
        unsigned short value;
        int base;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 2, u"0"},       {0, 10, u"0"},        {0, 16, u"0"},     {0, 8, u"0"},
        {65535, 2, u"1111111111111111"},          {65535, 10, u"65535"}, {65535, 16, u"FFFF"},
        {10, 2, u"1010"},   {10, 10, u"10"},      {10, 16, u"A"},    {255, 2, u"11111111"},
        {255, 10, u"255"},  {255, 16, u"FF"},     {4096, 16, u"1000"}, {8, 8, u"10"},
        {5, 3, u"???5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::toString(c.value, c.base), String(c.text)) << c.value << " base " << c.base;

    // The signed twin shares the pattern writers.
    EXPECT_EQ(zarn::toString(static_cast<short>(-1), 2), String(u"1111111111111111"));
    EXPECT_EQ(zarn::toString(static_cast<short>(-1), 16), String(u"FFFF"));
    EXPECT_EQ(zarn::toString(static_cast<short>(-1), 10), String(u"-1"));
}

TEST(NumberText, DigitWritersReplaceWhatTheTargetHeld)
{
    // The old text is longer than the digits to come, so both appending and leaving a remainder
    // would show.
    String target(u"previous text");
    zarn::uint16ToHex(0xBEEF, target);
    EXPECT_EQ(target, String(u"BEEF"));
    zarn::uint16ToDec(42, target);
    EXPECT_EQ(target, String(u"42"));
    zarn::uint16ToBin(2, target);
    EXPECT_EQ(target, String(u"10"));
}
