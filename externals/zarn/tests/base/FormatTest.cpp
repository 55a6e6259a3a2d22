#include <gtest/gtest.h>

#include "zarn/base/Format.h"

using zarn::String;

namespace {

String fmt(const char16_t* text, std::initializer_list<const char16_t*> args)
{
    // The result of arg is dropped in the loop, so arg has to change this object itself. The
    // return converts it to String.
    zarn::FormatArg f = zarn::format(String(text));
    for (auto a : args)
        f.arg(a);
    return f;
}

} // namespace

TEST(FormatTest, PlaceholderRules)
{
    struct Case {
        const char16_t* text;
        // The list does not own its strings: the array behind it lives as long as the cases table,
        // and a Case copied out of the table would not keep it alive.
        std::initializer_list<const char16_t*> args;
        const char16_t* expected;
    };
    // For "%1 %1 %0" with a and b, 0 is the lowest rank and takes a, and 1 takes b, giving "b b
    // a". In "%3 and %5" the ranks are 3 and 5, so a and b fill them although no 0 or 1 occurs. In
    // "%x %0" the non-digit ends substitution, so y is never placed and %0 shows as 0.
    const Case cases[] = {
        {u"%0 of %1", {u"3", u"7"}, u"3 of 7"},
        {u"Cannot read file time of '%1'.", {u"f.txt"}, u"Cannot read file time of 'f.txt'."},
        {u"%1 %1 %0", {u"a", u"b"}, u"b b a"},
        {u"%0 %1", {u"x"}, u"x 1"},
        {u"100%% done", {}, u"100% done"},
        {u"50%", {}, u"50"},
        {u"%x %0", {u"y"}, u"x 0"},
        {u"%{10}", {u"arg"}, u"arg"},
        {u"%3 and %5", {u"a", u"b"}, u"a and b"},
        {u"%1", {u"only"}, u"only"},
        {u"%0 %0 %2", {u"a"}, u"a a 2"},
        {u"a%{12}b", {}, u"a{12}b"},
        {u"%{1", {u"z"}, u"z"},              // an unclosed brace runs to the end
        {u"%0 and more", {u"a", u"b"}, u"a and more"},  // surplus arguments are ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmt(c.text, c.args), String(c.expected)) << String(c.text).size();
}

TEST(FormatTest, HugeDigitRunsDoNotOverflow)
{
    // A placeholder number that does not fit any integer stays a huge rank.
    const String text = u"%{" + String(500, u'9') + u"} %0";
    // %0 is the lower rank and takes a, although it stands second in the text; the 500-digit
    // number takes b.
    EXPECT_EQ(zarn::format(text).arg(u"a").arg(u"b").str(), u"b a");
    // A non-digit in braces gives a negative number, which ends substitution.
    EXPECT_EQ(zarn::format(u"%0 %{/} %1").arg(u"a").arg(u"b").str(), u"a {/} 1");
}

TEST(FormatTest, TextAfterNulIsIgnored)
{
    // The length is given because a String made from the pointer alone would stop at the NUL. The
    // eight characters include " %1" after it, which must stay unseen, so y has nowhere to go.
    const String text(u"a %0\0 %1", 8);
    EXPECT_EQ(zarn::format(text).arg(u"x").arg(u"y").str(), u"a x");
}

TEST(FormatTest, ArgumentKinds)
{
    EXPECT_EQ(zarn::format(u"%0").arg(255).str(), u"255");
    // The arguments after the value are width, base and fill character. A negative width, as in
    // the next line, puts the fill on the right.
    EXPECT_EQ(zarn::format(u"%0").arg(7, 3, 10, u'0').str(), u"007");
    EXPECT_EQ(zarn::format(u"[%0]").arg(u"ab", -4).str(), u"[ab  ]");
    // A negative number in hex shows its two's complement at the width of its own type: 8 digits
    // for int, 16 for int64_t.
    EXPECT_EQ(zarn::format(u"%0").arg(-42, 0, 16).str(), u"FFFFFFD6");
    EXPECT_EQ(zarn::format(u"%0").arg(int64_t{-42}, 0, 16).str(), u"FFFFFFFFFFFFFFD6");
    EXPECT_EQ(zarn::format(u"%0").arg(static_cast<const char*>(nullptr)).str(), u"");
    EXPECT_EQ(zarn::format(u"%0").arg("narrow").str(), u"narrow");
    EXPECT_EQ(zarn::format(u"%1 MB").arg(zarn::doubleArg(1.0, 'f', 2)).str(), u"1.00 MB");
}

TEST(FormatTest, HexArgWidths)
{
    struct Case {
        uint64_t value;
        const char16_t* text;
    };
    // The digits are padded to the next of 2, 4, 8 or 16: 256 needs three and gets four, 0x12345
    // needs five and gets eight.
    const Case cases[] = {
        {255, u"FF"}, {256, u"0100"}, {0x12345, u"00012345"}, {0x100000000ull, u"0000000100000000"}, {0, u"00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::format(u"%0").arg(zarn::hexArg(c.value)).str(), String(c.text));
}

TEST(FormatTest, TranslatorCallbackSeesEveryText)
{
    auto& translator = zarn::Translator::instance();
    EXPECT_EQ(zarn::translate(u"Hello %0").arg(u"x").str(), u"Hello x");
    translator.install(nullptr, [](void*, String& out, const String& in) { out = u"<" + in + u">"; });
    EXPECT_EQ(zarn::translate(u"Hello %0").arg(u"x").str(), u"<Hello x>");
    // The translator is a singleton, so a callback left installed would change the texts of later
    // tests.
    translator.install(nullptr, nullptr);
    EXPECT_EQ(zarn::translate(u"Hello").str(), u"Hello");
}

TEST(FormatTest, BoolNumberAndCharacterBinders)
{
    using zarn::format;
    EXPECT_EQ(format(u"Set CAN Transmit Message 'CAN FD': %0").argBool(true).str(),
              u"Set CAN Transmit Message 'CAN FD': true");
    EXPECT_EQ(format(u"%0/%1").argBool(false).argBool(true).str(), u"false/true");
    EXPECT_EQ(format(u"%0 KiB").argNumber(1.5, 'f', 2).str(), u"1.50 KiB");
    EXPECT_EQ(format(u"FPS: %0").argNumber(59.94, 'f', 1).str(), u"FPS: 59.9");
    EXPECT_EQ(format(u"Y = (%0 * X) + %1").argNumber(2.5, 'g', -1).argNumber(-1, 'g', -1).str(),
              u"Y = (2.5 * X) + -1");
    EXPECT_EQ(format(u"Unexpected character '%0'").argChar(u'x').str(), u"Unexpected character 'x'");
    // A NUL bound as an argument is kept, unlike a NUL in the format text, which ends it. The
    // expected text needs its explicit length for the same reason.
    EXPECT_EQ(format(u"[%0]").argChar(u'\0').str(), String(u"[\0]", 3));
}

TEST(FormatTest, NumberBinderTexts)
{
    struct Case {
        double value;
        char kind;
        int precision;
        const char16_t* text;
    };
    // Precision -1 asks for as few digits as the value needs, so 0.1 stays "0.1" and 100.0 becomes
    // "100". A precision of 0 or more is a fixed count: 1234.5 with 'E' and 2 gives "1.23E+03".
    const Case cases[] = {
        {2.0, 'g', -1, u"2"},
        {0.1, 'g', -1, u"0.1"},
        {-0.25, 'g', -1, u"-0.25"},
        {1234.5, 'f', -1, u"1234.5"},
        {100.0, 'f', -1, u"100"},
        {1.5e10, 'g', -1, u"1.5e+10"},   // the exponent keeps its zero
        {1.5e-7, 'e', 3, u"1.500e-07"},
        {1234.5, 'E', 2, u"1.23E+03"},
        {0.5, 'x', 3, u"0.5"},           // any other letter: general notation
        {1.0 / 3.0, 'f', 0, u"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::format(u"%0").argNumber(c.value, c.kind, c.precision).str(), String(c.text))
            << c.value << ' ' << c.kind << ' ' << c.precision;
}

TEST(FormatTest, NumberBinderCapsThePrecisionAt128)
{
    const String text = zarn::format(u"%0").argNumber(1.0 / 3.0, 'f', 200).str();
    // "0." and then 128 digits, although 200 were asked for.
    ASSERT_EQ(text.size(), 2u + 128u);
    EXPECT_EQ(text.substr(0, 4), u"0.33");
}

TEST(FormatTest, NarrowTextBinder)
{
    // A null text is no crash but an empty argument; a long one is bound whole.
    EXPECT_EQ(zarn::format(u"Could not load sensor library: %0").arg(static_cast<const char*>(nullptr)).str(),
              u"Could not load sensor library: ");
    const std::string longText(5000, 'n');
    EXPECT_EQ(zarn::format(u"%0").arg(longText.c_str()).str().size(), 5000u);
    EXPECT_EQ(zarn::format(u"Unrecognized type when writing, '%1'").arg("\xC3\xA9t\xC3\xA9").str(),
              u"Unrecognized type when writing, '\u00E9t\u00E9'");
}

TEST(FormatTest, AppendersByValueType)
{
    struct Case {
        String got;
        const char16_t* expected;
    };
    // For argULong the width is also a limit: 12345 at width 3 keeps its first three digits. A
    // negative width fills on the right even with zeros, so 255 in hex becomes "FF00". argLocal8
    // reads single bytes rather than UTF-8: E9 becomes U+00E9 and 80 becomes U+20AC, as in
    // Windows-1252.
    const Case cases[] = {
        {zarn::format(u"%0").argULong(255, 4, 16, u'0').str(), u"00FF"},
        {zarn::format(u"%0").argULong(255, -4, 16, u'0').str(), u"FF00"},
        {zarn::format(u"%0").argULong(12345, 3).str(), u"123"}, // cut, not widened
        {zarn::format(u"%0").argULong(0, 0, 2).str(), u"0"},
        {zarn::format(u"%0").argULong(0xABCDEF, 0, 16).str(), u"ABCDEF"},
        {zarn::format(u"%0").argULong(8, 0, 8).str(), u"10"},
        {zarn::format(u"%0").argULong(42, 0, 7).str(), u"42"}, // other bases in decimal
        {zarn::format(u"%0").argUShort(65535, 0, 16).str(), u"FFFF"},
        {zarn::format(u"%0").argUShort(5, 3, 2, u'0').str(), u"101"},
        {zarn::format(u"%0").argUShortDecimal(65535).str(), u"65535"},
        {zarn::format(u"%0").argUIntDecimal(4000000000u).str(), u"4000000000"},
        {zarn::format(u"%0").argCString("\xC3\xA9t\xC3\xA9").str(), u"\u00E9t\u00E9"},
        {zarn::format(u"%0").argLocal8("\xE9t\xE9 \x80").str(), u"\u00E9t\u00E9 \u20AC"},
        {zarn::format(u"[%0]").argWString(nullptr).str(), u"[]"},
        {zarn::format(u"[%0]").argCString(nullptr).str(), u"[]"},
        {zarn::format(u"%0").argDouble(1.0 / 3.0).str(), u"0.333333"},
        {zarn::format(u"%0").argDouble(1.5e10).str(), u"1.5e+10"},
        {zarn::format(u"%0").argDoubleFormat(3.14159, 'f', 2, 6, u'_').str(), u"__3.14"},
        {zarn::boolToString(true), u"1"},
        {zarn::boolToString(false), u"0"},
        {zarn::byteToString(255), u"255"},
        {zarn::byteToString(0), u"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, String(c.expected));

    String blanks(u" \t\r\n ");
    // trim works in place and takes blanks, tabs and line breaks off both ends; the blank inside
    // "a b" stays.
    blanks.trim();
    EXPECT_EQ(blanks, u"");
    String padded(u"  a b\t\n");
    padded.trim();
    EXPECT_EQ(padded, u"a b");
}
