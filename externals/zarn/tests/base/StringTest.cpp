/*
 * Pins the text conversions, editing helpers and number formatting of zarn::String against fixed
 * literals. Most tests call one function and compare its result, while tables of Case rows drive
 * the ones with many edge cases. The conversion tests run both ways where the bytes can come back,
 * and feed null, empty, truncated and unmappable input where they cannot. Tests hold their data in
 * locals, except that the makeLower test switches the process-wide C locale and has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

using zarn::String;

namespace {

// Takes plain ints and keeps the low eight bits of each, so encoder output can be compared with a
// short list: bytes({0x61, 0}) is a two-byte vector.
std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

} // namespace

TEST(StringTest, NarrowTextIsUtf8OnThisPlatform)
{
    // The literal is cut before "e" because a hex escape takes every hex digit that follows;
    // unsplit, the compiler would read \x9Fe as one escape.
    const String s("Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(s, u"Grüße");
    EXPECT_EQ(zarn::toAnsi(s), "Gr\xC3\xBC\xC3\x9F" "e");
    String t = u"a";
    // Appending narrow text decodes it first: the three bytes become the single unit U+20AC, not
    // three units.
    t += "\xE2\x82\xAC";
    EXPECT_EQ(t, u"a€");
    EXPECT_EQ(String("x") + u"y", u"xy");
    EXPECT_EQ("x" + String(u"y"), u"xy");
}

TEST(StringTest, Utf8RoundTripsAllPlanes)
{
    // U+1F600 needs a surrogate pair, so the text has six units, while its UTF-8 form has
    // 1+2+3+4+1 = 11 bytes.
    const String s = u"A\u00E9\u20AC\U0001F600z";
    const std::string utf8 = zarn::toUtf8(s);
    EXPECT_EQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    // The NUL-terminated, counted and pointer-pair forms have to agree on the same bytes.
    EXPECT_EQ(zarn::fromUtf8(utf8.c_str()), s);
    EXPECT_EQ(zarn::fromUtf8N(utf8.data(), utf8.size()), s);
    EXPECT_EQ(zarn::fromUtf8Std(utf8.data(), utf8.data() + utf8.size()), s);
}

TEST(StringTest, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        std::string in;
        std::u16string out;
    };
    // The number of replacements depends on where a sequence breaks. E2 82 is a proper start that
    // ends early, so it counts once. ED may not be followed by A0, and C0 can never lead, so there
    // each byte gets its own U+FFFD.
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},                 // truncated sequence
        {"\xE2\x82", u"\uFFFD"},             // maximal subpart is one replacement
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::fromUtf8(c.in), c.out) << c.in;
    // A lone surrogate cannot be written as UTF-8.
    EXPECT_EQ(zarn::toUtf8(String(u"x\xD800y")), "x\xEF\xBF\xBDy");
}

TEST(StringTest, NullAndEmptyInputsGiveEmptyResults)
{
    EXPECT_TRUE(zarn::multiByteToWide(zarn::kCodePageUtf8, nullptr).empty());
    // fromUtf8 is also called with std::string and std::string_view in these tests; the cast
    // selects the pointer form.
    EXPECT_TRUE(zarn::fromUtf8(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(zarn::wideToMultiByte(zarn::kCodePageUtf8, nullptr).empty());
    EXPECT_TRUE(zarn::fromWide(nullptr).empty());
    // A final NUL produced from counted input is dropped.
    EXPECT_EQ(zarn::multiByteToWideN(zarn::kCodePageUtf8, "ab\0", 3), u"ab");
    // The count of 3 includes the written NUL, which is dropped on the way to narrow text just as
    // on the way to wide text.
    EXPECT_EQ(zarn::wideToMultiByte(zarn::kCodePageUtf8, u"ab\0", 3), "ab");
}

TEST(StringTest, SingleByteCodePages)
{
    // The same byte means different things per page: 0x80 is the euro sign in Windows-1252 but the
    // control U+0080 in Latin-1, whose bytes equal their code points.
    EXPECT_EQ(zarn::fromCodePage(std::string("\x80\x9F\xE9"), zarn::kCodePageWindows1252), u"\u20AC\u0178\u00E9");
    EXPECT_EQ(zarn::fromCodePage(std::string("\x80\xE9"), zarn::kCodePageLatin1), u"\u0080\u00E9");
    EXPECT_EQ(zarn::fromCodePage(std::string("\x81\xDB"), zarn::kCodePageOem), u"\u00FC\u2588");
    // A character the page cannot hold becomes one question mark; the call does not fail.
    EXPECT_EQ(zarn::wideToMultiByte(zarn::kCodePageWindows1252, u"\u20AC\u4E2D"), "\x80?");
    EXPECT_EQ(zarn::wideToMultiByte(zarn::kCodePageLatin1, u"\u00E9\u20AC"), "\xE9?");
    // Any other code page goes through iconv.
    EXPECT_EQ(zarn::fromCodePage(std::string("\xC0"), 1251), u"\u0410");
    EXPECT_EQ(zarn::wideToMultiByte(1251, u"\u0410"), "\xC0");
}

// The stored formats' single-byte fields: each byte is one character and
// comes back, the five bytes 1252 leaves undefined as the C1 controls.
TEST(StringTest, EveryWindows1252ByteComesBack)
{
    std::string all;
    // The counter is an int because a byte-sized one would wrap from 0xFF to 0 and never end the
    // loop.
    for (int b = 0; b <= 0xFF; ++b)
        all.push_back(char(b));
    const zarn::String text = zarn::fromCodePage(all, zarn::kCodePageWindows1252);
    // Size 256 also shows that the NUL at index 0 does not end the input. It is an ASSERT because
    // the lines below index into the text.
    ASSERT_EQ(text.size(), 256u);
    for (const int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[size_t(b)], char16_t(b));
    EXPECT_EQ(text[0xB1], u'\u00b1');
    // The way back starts after the NUL at index 0 and passes a count, so the other 255 characters
    // are compared with all.substr(1).
    std::string back = zarn::wideToMultiByte(zarn::kCodePageWindows1252, text.data() + 1, text.size() - 1);
    EXPECT_EQ(back, all.substr(1));
}

TEST(StringTest, EncodeAndDecodeString)
{
    std::vector<uint8_t> out;
    // Code page 1200 writes the low byte first and ends with a two-byte NUL; the other two
    // encodings below end with a single zero byte.
    zarn::EncodeString(u"ab", out, 1200);
    EXPECT_EQ(out, bytes({0x61, 0, 0x62, 0, 0, 0}));
    // The same vector is reused on purpose: the six bytes from the call before must be replaced,
    // not extended.
    zarn::EncodeString(u"ab", out, 65001);
    EXPECT_EQ(out, bytes({0x61, 0x62, 0}));
    zarn::EncodeString(u"\u00E9", out, 28591);
    EXPECT_EQ(out, bytes({0xE9, 0}));
    // Empty text gives no bytes at all, not even a terminator. This holds for 1252 too, although
    // that page is refused as soon as there is text to encode.
    for (unsigned cp : {1200u, 65001u, 1252u}) {
        zarn::EncodeString(String(), out, cp);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_THROW(zarn::EncodeString(u"ab", out, 1252), zarn::Exception);
    try {
        zarn::EncodeString(u"ab", out, 1252);
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), u"Unsupported character encoding in 'EncodeString' function");
    }

    String s;
    const auto le = bytes({0x61, 0, 0x62, 0});
    zarn::DecodeString(le.data(), le.size(), 1200, s);
    EXPECT_EQ(s, u"ab");
    // Three bytes hold one whole UTF-16 unit and a half; the odd byte at the end is ignored.
    zarn::DecodeString(le.data(), 3, 1200, s);
    EXPECT_EQ(s, u"a");
    const auto withNul = bytes({0x61, 0, 0, 0, 0x62, 0});
    zarn::DecodeString(withNul.data(), withNul.size(), 1200, s);
    // The count is needed here, since a constructor that stops at a NUL would see only "a".
    // DecodeString keeps the NUL in the middle.
    EXPECT_EQ(s, String(u"a\0b", 3));
    const auto utf8 = bytes({0xC3, 0xA9});
    zarn::DecodeString(utf8.data(), utf8.size(), 65001, s);
    EXPECT_EQ(s, u"é");
    EXPECT_THROW(zarn::DecodeString(le.data(), le.size(), 437, s), zarn::Exception);
}

TEST(StringTest, MidAndSubstr)
{
    const String s(u"abcdef");
    // mid clamps both arguments, so a start at or past the end gives empty text. substr clamps
    // only the count: start 6 equals the size and is allowed, start 7 throws.
    EXPECT_EQ(s.mid(6), u"");
    EXPECT_EQ(s.mid(9, 2), u"");
    EXPECT_EQ(s.mid(4, 100), u"ef");
    EXPECT_EQ(s.mid(1, 2), u"bc");
    EXPECT_EQ(s.substr(6), u"");
    EXPECT_EQ(s.substr(2, 99), u"cdef");
    EXPECT_THROW((void)s.substr(7), std::out_of_range);
    String p(u"world");
    p.prepend(u"hello ");
    EXPECT_EQ(p, u"hello world");
}

TEST(StringTest, PrefixSuffixCaseAndTrim)
{
    const String s(u"Report.TXT");
    EXPECT_TRUE(zarn::startsWith(s, u"Rep"));
    EXPECT_TRUE(zarn::startsWith(s, u""));
    EXPECT_FALSE(zarn::startsWith(String(u"ab"), u"abc"));
    EXPECT_TRUE(zarn::endsWith(s, u".TXT"));
    EXPECT_FALSE(zarn::endsWith(s, u".txt"));
    EXPECT_TRUE(zarn::endsWith(s, u""));
    // toLower changes only A to Z, so U+00C9 and U+0100 stay; makeLower, tested further down,
    // covers more letters.
    EXPECT_EQ(zarn::toLower(String(u"ABC\u00C9\u0100")), u"abc\u00C9\u0100");
    EXPECT_EQ(zarn::trim(String(u" \t x y \r\n")), u"x y");
    EXPECT_EQ(zarn::trim(String(u"   ")), u"");
}

TEST(StringTest, Padding)
{
    // The sign of width picks the side: 3 fills on the left, -3 on the right. Text longer than the
    // width is cut to its first characters in both cases, and width 0 leaves nothing.
    struct Case {
        std::u16string in;
        int width;
        char16_t fill;
        std::u16string out;
    };
    const Case cases[] = {
        {u"7", 3, u'0', u"007"},
        {u"7", -3, u' ', u"7  "},
        {u"12345", 3, u' ', u"123"},
        {u"12345", -3, u' ', u"123"},
        {u"abc", 3, u'*', u"abc"},
        {u"abc", 0, u'*', u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zarn::padStringWith(c.in, c.width, c.fill), c.out);
        // The in-place form has to give the same text as the returning one.
        String s(c.in);
        zarn::padString(s, c.width, c.fill);
        EXPECT_EQ(s, c.out);
    }
}

TEST(StringTest, IntegerTexts)
{
    EXPECT_EQ(zarn::intToString(int32_t{-42}), u"-42");
    // Outside base 10 a negative number is written as its two's complement bits at its own width:
    // 2^32 - 42 is FFFFFFD6, and the 64-bit overload gives sixteen digits.
    EXPECT_EQ(zarn::intToString(int32_t{-42}, 16), u"FFFFFFD6");
    EXPECT_EQ(zarn::intToString(int32_t{-42}, 7), u"??" u"?-42");
    EXPECT_EQ(zarn::intToString(int64_t{-42}, 16), u"FFFFFFFFFFFFFFD6");
    EXPECT_EQ(zarn::intToString(uint32_t{5}, 2), u"101");
    EXPECT_EQ(zarn::intToString(uint32_t{8}, 8), u"10");
    for (int base : {2, 8, 10, 16})
        EXPECT_EQ(zarn::intToString(int32_t{0}, base), u"0");
    // The smallest int64_t has no positive counterpart, so code that negates the value before
    // writing its digits would overflow here.
    EXPECT_EQ(zarn::intToString(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
    EXPECT_EQ(zarn::intToString(std::numeric_limits<uint64_t>::max()), u"18446744073709551615");
    EXPECT_EQ(String::number(-7), u"-7");
}

TEST(StringTest, FormatDouble)
{
    String out;
    String::formatDouble(2.5, 'f', 3, out);
    EXPECT_EQ(out, u"2.500");
    // Precision -1 drops trailing zeros, and the decimal point as well when nothing is left behind
    // it, as 3.0 shows.
    String::formatDouble(2.5, 'f', -1, out);
    EXPECT_EQ(out, u"2.5");
    String::formatDouble(3.0, 'f', -1, out);
    EXPECT_EQ(out, u"3");
    String::formatDouble(1234.5, 'E', 2, out);
    EXPECT_EQ(out, u"1.23E+03");
    // Trimming must not eat the zeros of an exponent.
    String::formatDouble(1e50, 'e', -1, out);
    EXPECT_EQ(out, u"1e+50");
    // G counts significant digits and uses an exponent for values below 0.0001; the third digit
    // would be a zero and is left out.
    String::formatDouble(0.000012, 'G', 3, out);
    EXPECT_EQ(out, u"1.2E-05");
}

TEST(StringTest, HexHashAndSplit)
{
    // Multiples of 17 give the bytes 00, 11, 22 up to FF, so a swapped byte or nibble order would
    // show in the text.
    uint8_t b[16];
    for (int i = 0; i < 16; ++i)
        b[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(zarn::hex128(b), u"00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(zarn::stringHash(String()), 0xEF46DB3751D8E999ull);  // XXH64 of no bytes
    EXPECT_NE(zarn::stringHash(String(u"a")), zarn::stringHash(String(u"b")));

    std::vector<String> parts;
    zarn::splitString(parts, u"a,,b,", u',', true);
    EXPECT_EQ(parts, (std::vector<String>{u"a", u"", u"b", u""}));
    // parts still holds four strings here; splitString replaces them, unlike splitCommaList, which
    // appends.
    zarn::splitString(parts, u"a,,b,", u',', false);
    EXPECT_EQ(parts, (std::vector<String>{u"a", u"b"}));
}

TEST(StringTest, WideStringRoundTrip)
{
    const String s = u"x\U0001F600y";
    const std::wstring w = zarn::toStdWString(s);
    // Four UTF-16 units become three wide characters, as wchar_t holds a whole code point on this
    // platform.
    EXPECT_EQ(w.size(), 3u);
    EXPECT_EQ(zarn::fromStdWString(w), s);
}

TEST(StringTest, MakeLowerIsTheSameInEveryLocale)
{
    struct Case {
        const char16_t* text;
        const char16_t* lower;
    };
    // Letters outside ASCII follow a fixed one-to-one mapping: U+0130 becomes a plain i, U+0178
    // becomes U+00FF, and the Ohm and Kelvin signs become omega and k. Letters already in lower
    // case stay.
    const Case cases[] = {
        {u"ABC xyz 09 [@]", u"abc xyz 09 [@]"},
        {u"\u00C4\u00D6\u00DC\u00C9\u00DF", u"\u00E4\u00F6\u00FC\u00E9\u00DF"},
        {u"\u0100\u0101\u0130\u0178", u"\u0101\u0101\u0069\u00FF"},
        {u"\u03A3\u0391\u0392 \u0416\u0401 \u0531", u"\u03C3\u03B1\u03B2 \u0436\u0451 \u0561"},
        {u"\u2126\u212A\u2160\uFF21\uFF3A", u"\u03C9\u006B\u2170\uFF41\uFF5A"},
        // Surrogate halves, and characters beyond the BMP, stay as they are.
        {u"\U00010400\xD801", u"\U00010400\xD801"},
        {u"", u""},
    };
    // Turkish has its own case rules for the letter I, which a conversion relying on the C locale
    // would pick up.
    const char* locales[] = {"C", "C.UTF-8", "tr_TR.UTF-8"};
    for (const char* locale : locales) {
        // setlocale returns null for a locale that is not installed; it is then left out and the
        // test does not fail.
        if (!std::setlocale(LC_ALL, locale))
            continue;
        for (const auto& c : cases) {
            String s(c.text);
            s.makeLower();
            EXPECT_EQ(s, String(c.lower)) << locale << ": " << zarn::toUtf8(String(c.text));
        }
    }
    // The locale belongs to the whole process, so without this later tests would run under the
    // last one set.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(zarn::lowerCaseUnit(u'Z'), u'z');
    EXPECT_EQ(zarn::lowerCaseUnit(u'z'), u'z');
    EXPECT_EQ(zarn::lowerCaseUnit(u'\u0101'), u'\u0101');
}

TEST(StringTest, RemoveAll)
{
    struct Case {
        const char16_t* text;
        char16_t c;
        const char16_t* after;
        bool removed;
    };
    const Case cases[] = {
        {u"a,b,,c,", u',', u"abc", true},
        {u"abc", u',', u"abc", false},
        {u"", u'x', u"", false},
        {u"xxx", u'x', u"", true},
        {u"\u00E9a\u00E9", u'\u00E9', u"a", true},
    };
    for (const auto& c : cases) {
        String s(c.text);
        // The result tells whether anything was taken out; text without the character returns
        // false and stays as it was.
        EXPECT_EQ(s.removeAll(c.c), c.removed) << zarn::toUtf8(String(c.text));
        EXPECT_EQ(s, String(c.after)) << zarn::toUtf8(String(c.text));
    }
}

TEST(StringTest, SplitCommaList)
{
    struct Case {
        const char16_t* text;
        std::vector<String> pieces;
    };
    // n commas give n + 1 pieces, empty ones included, so "," gives two. Empty text is the
    // exception and gives none.
    const Case cases[] = {
        {u"", {}},
        {u"a,,b", {u"a", u"", u"b"}},
        {u",a", {u"", u"a"}},
        {u"a,", {u"a", u""}},
        {u"abc", {u"abc"}},
        {u",", {u"", u""}},
        {u"%0,%1", {u"%0", u"%1"}},
    };
    for (const auto& c : cases) {
        // Appended after what the vector already holds.
        std::vector<String> out{u"kept"};
        const std::u16string_view text(c.text);
        zarn::splitCommaList(text.data(), text.data() + text.size(), out);
        // front() and begin() + 1 need at least one element, so the test must stop here if the
        // vector is empty.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.front(), u"kept");
        EXPECT_EQ(std::vector<String>(out.begin() + 1, out.end()), c.pieces) << zarn::toUtf8(String(c.text));
    }
}

TEST(StringTest, FloatTextAsADefaultStreamWritesIt)
{
    // Six significant digits are kept and trailing zeros dropped: 53.333333 becomes 53.3333, and
    // 1234567 needs an exponent.
    const std::pair<float, const char*> cases[] = {{120.0f, "120"},       {53.333333f, "53.3333"}, {0.0f, "0"},
                                                   {-2.5f, "-2.5"},       {1234567.0f, "1.23457e+06"},
                                                   {0.0001f, "0.0001"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(zarn::toUtf8(String::number(value)), text) << value;
    // Integers keep the integer overload.
    EXPECT_EQ(zarn::toUtf8(String::number(7)), "7");
}

TEST(StringTest, Join)
{
    EXPECT_EQ(zarn::toUtf8(String::join({}, u";")), "");
    EXPECT_EQ(zarn::toUtf8(String::join({String(u"a")}, u";")), "a");
    // An empty item still gets its separators, so positions in the joined text match positions in
    // the list.
    EXPECT_EQ(zarn::toUtf8(String::join({String(u"120"), String(), String(u"80")}, u";")), "120;;80");
}
