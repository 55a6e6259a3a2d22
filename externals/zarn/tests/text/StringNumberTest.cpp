/*
 * Checks how the String members parse integers, floating-point numbers and booleans, and how they
 * report failure. With a flag the outcome is stored there; without one a failure throws
 * BadStringConversion, whose message names the text and the target type. Integer parsers also take
 * a base, where -1 means detection from the prefix. The closing test uses a classic-locale stream
 * as the reference and requires the parsers to agree with it on success and on value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <limits>
#include <locale>
#include <sstream>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/String.h"

using zarn::String;

namespace {

// The message of the exception that f throws, or "" when it throws none.
template <typename F>
String thrownMessage(F f)
{
    // Only BadStringConversion is turned into a text; another exception leaves the helper and
    // fails the calling test.
    try {
        f();
    } catch (const zarn::BadStringConversion& e) {
        return e.message();
    }
    return String();
}

} // namespace

TEST(StringNumber, ToIntDetectsTheBase)
{
    struct Case {
        const char16_t* text;
        int value;
    };
    // Trailing text is no failure once a number has been read: `12abc` gives 12. `0b` has no
    // binary digits, so it is read as decimal and yields its 0. Binary digits may be followed by a
    // blank or tab, as in `0b101 7`, but not by another digit, as the failure of `0b1012` below
    // shows.
    const Case cases[] = {
        {u"0b101", 5},      {u"b11", 3},   {u"$1F", 31},  {u"0x1F", 31},        {u"0X1f", 31},
        {u"1fh", 31},       {u"-12", -12}, {u"0b", 0},    {u"0b101 7", 5},      {u"b1\t1", 1},
        {u"0x7FFFFFFF", std::numeric_limits<int>::max()}, {u"-2147483648", std::numeric_limits<int>::min()},
        {u"12abc", 12},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(String(c.text).toInt(&ok, -1), c.value) << zarn::toUtf8(String(c.text));
        EXPECT_TRUE(ok) << zarn::toUtf8(String(c.text));
        EXPECT_EQ(String(c.text).toInt(nullptr, -1), c.value);
    }
}

TEST(StringNumber, ExplicitBases)
{
    EXPECT_EQ(String(u"17").toInt(nullptr, 8), 15);
    EXPECT_EQ(String(u"ff").toInt(nullptr, 16), 255);
    EXPECT_EQ(String(u"  42").toInt(nullptr, 10), 42);
    EXPECT_EQ(String(u"101").toInt(nullptr, 2), 5);
    EXPECT_EQ(String(u"12abc").toUInt(nullptr, 10), 12u);
    EXPECT_EQ(String(u"FFFFFFFF").toUInt(nullptr, 16), 0xFFFFFFFFu);
    EXPECT_EQ(String(u"7FFFFFFFFFFFFFFF").toInt64(nullptr, 16), std::numeric_limits<long long>::max());
    // Minus zero is the one negative-looking text an unsigned parser takes, because its value is
    // in range.
    EXPECT_EQ(String(u"-0").toUInt(nullptr, 10), 0u);
    // With an explicit base no prefix is stripped.
    bool ok = true;
    String(u"0b101").toInt(&ok, 2);
    EXPECT_FALSE(ok);
}

TEST(StringNumber, BinaryDigitsAreLimitedByType)
{
    // Too many binary digits do not count as overflow. The results are those of the leading 31
    // digits for int, 32 for unsigned int, 63 for int64 and 64 for uint64, which for all ones is
    // the maximum of the type.
    const String forty(40, u'1');
    EXPECT_EQ(String(u"b" + forty).toInt(nullptr, -1), std::numeric_limits<int>::max());
    EXPECT_EQ(String(u"b" + forty).toUInt(nullptr, -1), std::numeric_limits<unsigned int>::max());
    // Only the first 31 characters are looked at: a bad digit after them is never seen.
    EXPECT_EQ(String(u"0b" + String(31, u'1') + u"2").toInt(nullptr, -1), std::numeric_limits<int>::max());

    const String seventy(70, u'1');
    EXPECT_EQ(String(u"b" + seventy).toInt64(nullptr, -1), std::numeric_limits<long long>::max());
    EXPECT_EQ(String(u"b" + seventy).toUInt64(nullptr, -1), std::numeric_limits<unsigned long long>::max());
    // One and 63 zeros are exactly 64 digits, so the leading one lands in the top bit and none is
    // dropped.
    EXPECT_EQ(String(u"b1" + String(63, u'0')).toUInt64(nullptr, -1), 1ULL << 63);
}

TEST(StringNumber, FailuresWithAFlag)
{
    struct Case {
        const char16_t* text;
        int base;
    };
    // The rows fail for different reasons: a wrong digit (`0b1012`), no recognizable base (`abc`),
    // no digits after the prefix (`0x`), an unsupported base (0 and 7), a value beyond int
    // (`99999999999`), or no number at all.
    const Case cases[] = {
        {u"0b1012", -1}, {u"abc", -1},    {u"-", -1},         {u"0x", -1},  {u"0xZZ", -1},
        {u"12", 0},      {u"12", 7},      {u"99999999999", 10}, {u"x", 10}, {u" ", 10},
    };
    for (const Case& c : cases) {
        bool ok = true;
        String(c.text).toInt(&ok, c.base);
        EXPECT_FALSE(ok) << zarn::toUtf8(String(c.text)) << " base " << c.base;
    }
}

TEST(StringNumber, NegativeTextsAreOutOfRangeForUnsignedTypes)
{
    // Wrapped modulo 2^32, `-4294967295` would turn into 1. The parsers have to report a failure
    // instead of such a value, also when a blank precedes the sign.
    for (const char16_t* text : {u"-1", u"-4294967295", u" -5"}) {
        bool ok = true;
        String(text).toUInt(&ok, 10);
        EXPECT_FALSE(ok) << zarn::toUtf8(String(text));
        // The call before has cleared the flag, so it is raised again to make the next failure
        // visible.
        ok = true;
        String(text).toUInt64(&ok, -1);
        EXPECT_FALSE(ok) << zarn::toUtf8(String(text));
    }
    bool ok = true;
    // This is 2^32, one more than a 32-bit unsigned int can hold, while the 64-bit parser still
    // accepts it.
    String(u"4294967296").toUInt(&ok, 10);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String(u"4294967296").toUInt64(&ok, 10), 4294967296ULL);
    EXPECT_TRUE(ok);
}

TEST(StringNumber, Messages)
{
    // The messages quote the digits left after detection, not the original text. For `abc` no base
    // is found and no digits remain, so base 0 and an empty quote appear; `0b1012` is quoted as
    // `1012`.
    EXPECT_EQ(thrownMessage([] { String(u"abc").toInt(nullptr, -1); }),
              String(u"Unknown base (0) for conversion of \"\""));
    EXPECT_EQ(thrownMessage([] { String(u"12").toInt(nullptr, 7); }),
              String(u"Unknown base (7) for conversion of \"12\""));
    EXPECT_EQ(thrownMessage([] { String(u"0b1012").toInt(nullptr, -1); }),
              String(u"Converting: \"1012\" to type: int"));
    EXPECT_EQ(thrownMessage([] { String(u"$zz").toUInt(nullptr, -1); }),
              String(u"Converting: \"zz\" to type: unsigned int"));
    EXPECT_EQ(thrownMessage([] { String(u"q").toInt64(nullptr, 10); }),
              String(u"Converting: \"q\" to type: int64"));
    EXPECT_EQ(thrownMessage([] { String(u"-1").toUInt64(nullptr, 10); }),
              String(u"Converting: \"-1\" to type: uint64"));
    // Reading stops at the comma with the value 1, which is a success, so nothing is thrown and
    // the helper returns an empty text.
    EXPECT_EQ(thrownMessage([] { String(u"1,5x").toFloat(); }), String());
    EXPECT_EQ(thrownMessage([] { String(u"x1.5").toFloat(); }),
              String(u"Converting: \"x1.5\" to type: float"));
    EXPECT_EQ(thrownMessage([] { String(u"e").toDouble(); }), String(u"Converting: \"e\" to type: double"));
    EXPECT_EQ(thrownMessage([] { String(u"2").toBool(); }), String(u"Converting: \"2\" to type: bool"));
}

TEST(StringNumber, CopiesKeepTheMessage)
{
    const zarn::BadStringConversion original(String(u"Converting: \"x\" to type: int"));
    // An exception object can be copied while it is thrown or caught by value, so the message must
    // survive that.
    const zarn::BadStringConversion copy(original);
    EXPECT_EQ(copy.message(), original.message());
}

TEST(StringNumber, EmptyTextGivesZeroAndLeavesTheFlag)
{
    const String empty;
    // Empty text gives zero whatever the base, even 99 or 0, and the flag is not written. It is
    // therefore tried with both starting values. A caller who relies on the flag has to initialize
    // it, since after empty text it still holds the old value.
    bool ok = false;
    EXPECT_EQ(empty.toInt(&ok, -1), 0);
    EXPECT_EQ(empty.toUInt(&ok, 99), 0u);
    EXPECT_EQ(empty.toInt64(&ok), 0);
    EXPECT_EQ(empty.toUInt64(&ok), 0u);
    EXPECT_EQ(empty.toFloat(&ok), 0.0f);
    EXPECT_EQ(empty.toDouble(&ok), 0.0);
    EXPECT_FALSE(empty.toBool(&ok));
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(empty.toDouble(&ok), 0.0);
    EXPECT_TRUE(ok);
    EXPECT_NO_THROW(empty.toInt(nullptr, 0));
}

TEST(StringNumber, FloatingAndBool)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(String(u"0.1").toDouble(&ok), 0.1);
    EXPECT_TRUE(ok);
    // The leading blank is skipped and the letters after the exponent are ignored.
    EXPECT_DOUBLE_EQ(String(u" -2.5e-3xyz").toDouble(), -0.0025);
    EXPECT_FLOAT_EQ(String(u"3.25").toFloat(), 3.25f);
    // Each type has its own range: 1e999 is too large for double, whereas 1e60 would fit a double
    // but not a float.
    String(u"1e999").toDouble(&ok);
    EXPECT_FALSE(ok);
    String(u"1e60").toFloat(&ok);
    EXPECT_FALSE(ok);
    // Decimal only: no base prefixes.
    EXPECT_DOUBLE_EQ(String(u"0x10").toDouble(), 0.0);

    EXPECT_TRUE(String(u"1").toBool(&ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(String(u"0").toBool(&ok));
    EXPECT_TRUE(ok);
    // Only the numbers 0 and 1 are booleans here; words such as `true` are left to
    // zarn::stringToBool.
    for (const char16_t* text : {u"2", u"-1", u"true", u"x"}) {
        ok = true;
        String(text).toBool(&ok);
        EXPECT_FALSE(ok) << zarn::toUtf8(String(text));
    }
}

namespace {

// What the classic stream extraction reads from the text, as the parsers
// always did; unsigned types refuse a negative text.
template <typename T>
std::pair<bool, T> streamRead(const std::string& text, std::ios_base& (*baseField)(std::ios_base&))
{
    std::istringstream in(text);
    // The classic locale keeps a changed global locale from altering the decimal point or the
    // digit grouping of the reference.
    in.imbue(std::locale::classic());
    T value{};
    in >> baseField >> value;
    bool ok = !in.fail();
    // Stream extraction into an unsigned type can accept a minus sign and wrap the value, so the
    // first nonblank character is checked by hand. Zero is exempt, which keeps `-0` valid. bool
    // has to be excluded because std::is_unsigned_v is true for it.
    if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
        if (ok && value != 0 && text.find_first_not_of(" \t") != std::string::npos &&
            text[text.find_first_not_of(" \t")] == '-')
            ok = false;
    return {ok, value};
}

// Reads the text both ways and compares the flags. Values are compared only after a success; on
// failure the two results may differ.
template <typename T, typename Parse>
void expectAsTheStream(const std::string& text, std::ios_base& (*baseField)(std::ios_base&), Parse parse)
{
    SCOPED_TRACE(text);
    const auto [ok, value] = streamRead<T>(text, baseField);
    bool parsedOk = false;
    const T parsed = parse(String(text), &parsedOk);
    EXPECT_EQ(parsedOk, ok);
    if (ok) {
        // Comparing the bytes is stricter than ==: it tells -0.0 from 0.0 and demands the same
        // rounding down to the last bit.
        if constexpr (std::is_floating_point_v<T>)
            EXPECT_EQ(std::memcmp(&parsed, &value, sizeof(T)), 0) << parsed << " " << value;
        else
            EXPECT_EQ(parsed, value);
    }
}

} // namespace

TEST(StringNumber, PlainAndOtherTextsReadAsTheStreamReadsThem)
{
    // Many integers come in pairs around a limit, such as 2147483647 and 2147483648 for int. The
    // floating texts cover signed zeros, unfinished exponents like `1e+`, and range edges:
    // 3.4028236e38 is just too large for float but fine for double.
    const std::string texts[] = {"0", "1", "-1", "-0", "7", "42", "+42", " 42", "42 ", "42x", "-", "--1", "1-",
                                 "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
                                 "4294967296", "9223372036854775807", "9223372036854775808", "18446744073709551615",
                                 "18446744073709551616", "00012", "1.5", ".5", "-.5", "5.", "1e5", "1E-5", "1e+5",
                                 "-1.25e-3", "1e", "1e+", "e5", "1.2.3", "1e5e5", "inf", "nan", "-inf", "1e400",
                                 "1e-400", "4.9e-324", "2.2250738585072014e-308", "3.4028236e38", "1e-40",
                                 "0.1", "0.30000000000000004", "123456789012345678901234567890", "0.0", "-0.0",
                                 "00", "0.000", "-0e0", "0e5", "0e-400", "0e999", "0e", "0.0e-3", "-.0",
                                 "ff", "FF", "-ff", "1f", "2", "10", "11"};
    for (const std::string& text : texts) {
        expectAsTheStream<int>(text, std::dec, [](const String& t, bool* ok) { return t.toInt(ok, 10); });
        // The stream manipulator and the base must name the same radix. `ff` fails in the decimal
        // line but is 255 in this one.
        expectAsTheStream<int>(text, std::hex, [](const String& t, bool* ok) { return t.toInt(ok, 16); });
        expectAsTheStream<unsigned int>(text, std::dec, [](const String& t, bool* ok) { return t.toUInt(ok, 10); });
        expectAsTheStream<long long>(text, std::dec, [](const String& t, bool* ok) { return t.toInt64(ok, 10); });
        expectAsTheStream<unsigned long long>(text, std::dec,
                                              [](const String& t, bool* ok) { return t.toUInt64(ok, 10); });
        expectAsTheStream<double>(text, std::dec, [](const String& t, bool* ok) { return t.toDouble(ok); });
        expectAsTheStream<float>(text, std::dec, [](const String& t, bool* ok) { return t.toFloat(ok); });
        expectAsTheStream<bool>(text, std::dec, [](const String& t, bool* ok) { return t.toBool(ok); });
    }
}
