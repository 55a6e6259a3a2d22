/*
 * Checks reading colours from text and writing them back. Tables cover three readers: a lenient
 * hexadecimal one, a lenient one that also takes decimal lists, and a strict one that explains its
 * refusals. Each table row starts from the same marker colour, which shows the channels a reader
 * leaves alone. The last test writes colours in both forms and reads them again.
 */
#include "zarn/text/ColourText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zarn::Rgba;

// Four different values, none of them 0 or 255, so an untouched or swapped channel stands out in a
// result.
const Rgba kUnset{1, 2, 3, 4};

TEST(ColourTextTest, HexTexts)
{
    struct Case {
        const char16_t* text;
        bool ok;
        Rgba expected;
    };
    // With eight digits the alpha pair comes first: 80 FF 80 00 is alpha 128, red 255, green 128,
    // blue 0.
    const Case cases[] = {
        {u"#FF8000", true, {255, 128, 0, 255}},
        {u"#80FF8000", true, {255, 128, 0, 128}},
        {u"#ff8000", true, {255, 128, 0, 255}},
        {u"#FF8000zz", true, {255, 128, 0, 255}},   // characters after the last pair are ignored
        {u"#FF8000A", true, {255, 128, 0, 255}},    // a lone last character too
        {u"#80FF800012", true, {255, 128, 0, 128}}, // at most four pairs
        {u"#FF80", false, kUnset},
        {u"FF8000", false, kUnset},
        {u"#", false, kUnset},
        {u"", false, kUnset},
        {u"#FFG000", false, kUnset},
    };
    for (const Case& c : cases) {
        Rgba colour = kUnset;
        EXPECT_EQ(zarn::parseHexColour(c.text, colour), c.ok) << zarn::toUtf8(zarn::String(c.text));
        EXPECT_EQ(colour, c.expected) << zarn::toUtf8(zarn::String(c.text));
    }
}

TEST(ColourTextTest, DecimalTexts)
{
    struct Case {
        const char16_t* text;
        bool ok;
        Rgba expected;
    };
    // Numbers keep their low eight bits: 256 is 0x100 and gives 0, 257 gives 1 and -1 gives 255. A
    // list that fails part way keeps the channels already read, so callers can't count on the old
    // colour.
    const Case cases[] = {
        {u"255, 128, 0", true, {255, 128, 0, 4}}, // alpha left as it was
        {u"255,128,0,128", true, {255, 128, 0, 128}},
        {u"  255 ,\t128 , 0 ", true, {255, 128, 0, 4}},
        {u"256, 257, -1", true, {0, 1, 255, 4}}, // the low eight bits
        {u"255,,128,,0", true, {255, 128, 0, 4}}, // empty parts are skipped
        {u"1, 2, 3, 5, 6", true, {1, 2, 3, 5}},   // at most four parts
        {u"255, 128", false, kUnset},
        {u"255, x, 0", false, {255, 2, 3, 4}},    // stops at the first part that does not read
        {u"#FF8000", true, {255, 128, 0, 255}},
    };
    for (const Case& c : cases) {
        Rgba colour = kUnset;
        EXPECT_EQ(zarn::parseColour(c.text, colour), c.ok) << zarn::toUtf8(zarn::String(c.text));
        EXPECT_EQ(colour, c.expected) << zarn::toUtf8(zarn::String(c.text));
    }
}

// The colour values' text form takes only its listed forms; any other text
// fails, says why and leaves the colour whole.
TEST(ColourTextTest, TheValueTextFormIsReadStrictly)
{
    const std::string hex = "\"#\" and 6 or 8 hexadecimal digits are expected";
    const std::string count = "\"#RRGGBB\", \"#AARRGGBB\" or 3 or 4 numbers separated by commas are expected";
    struct Case {
        const char16_t* text;
        Rgba expected;
        std::string why;
    };
    // Text starting with # is judged by its hexadecimal digits, other text by its number of parts
    // and then by each part. The empty part in "255,,128" counts here, whereas parseColour skips
    // such parts.
    const Case cases[] = {
        {u"#FF8000", {255, 128, 0, 255}, ""},
        {u"#80ff8000", {255, 128, 0, 128}, ""},
        {u"255, 128, 0", {255, 128, 0, 4}, ""},
        {u" 255 ,128,0 , 64 ", {255, 128, 0, 64}, ""},
        {u"#FF0000zz", kUnset, hex},
        {u"#FF00000", kUnset, hex},
        {u"#FF000000FF", kUnset, hex},
        {u"#FF80", kUnset, hex},
        {u"#", kUnset, hex},
        {u"FF8000", kUnset, count},
        {u"", kUnset, count},
        {u"1, 2, 3, 4, 5", kUnset, count},
        {u"255, 128", kUnset, count},
        {u"256, 0, 0", kUnset, "\"256\" is not a whole number from 0 to 255"},
        {u"300, 0, 0", kUnset, "\"300\" is not a whole number from 0 to 255"},
        {u"0, 0, -1", kUnset, "\"-1\" is not a whole number from 0 to 255"},
        {u"255,,128", kUnset, "\"\" is not a whole number from 0 to 255"},
        {u"0x10, 0, 0", kUnset, "\"0x10\" is not a whole number from 0 to 255"},
        {u"1, 2, 3, y", kUnset, "\"y\" is not a whole number from 0 to 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.text)));
        Rgba colour = kUnset;
        zarn::String why;
        // A row without a reason is one that must succeed, so the same field gives both the
        // expected result and the expected message.
        EXPECT_EQ(zarn::readColourText(c.text, colour, &why), c.why.empty());
        EXPECT_EQ(colour, c.expected);
        EXPECT_EQ(zarn::toUtf8(why),
                  c.why.empty() ? std::string() : "\"" + zarn::toUtf8(zarn::String(c.text)) + "\" is not a colour: " + c.why);
    }
}

TEST(ColourTextTest, WritersAndRoundTrip)
{
    // The old contents show that the writers replace the text and do not append to it.
    zarn::String text = u"old";
    zarn::rgbaToHexText({255, 128, 0, 255}, text);
    EXPECT_EQ(text, u"#FF8000");
    zarn::rgbaToHexText({255, 128, 0, 128}, text);
    EXPECT_EQ(text, u"#80FF8000");
    // Alpha 0 is written out, unlike 255, and each channel is padded to two digits: 10 becomes 0A.
    zarn::rgbaToHexText({1, 10, 0, 0}, text);
    EXPECT_EQ(text, u"#00010A00");

    zarn::rgbaToDecimalText({255, 128, 0, 255}, text);
    EXPECT_EQ(text, u"255, 128, 0");
    zarn::rgbaToDecimalText({255, 128, 0, 128}, text);
    EXPECT_EQ(text, u"255, 128, 0, 128");

    for (const Rgba colour : {Rgba{255, 128, 0, 255}, Rgba{0, 0, 0, 0}, Rgba{9, 99, 199, 254}}) {
        // Alpha starts at 255 because an opaque colour is written as three decimal numbers, and
        // reading those leaves alpha as it was. With another start the decimal round trip of {255,
        // 128, 0, 255} would fail.
        Rgba back{7, 7, 7, 255};
        zarn::rgbaToHexText(colour, text);
        EXPECT_TRUE(zarn::parseColour(text, back));
        EXPECT_EQ(back, colour);
        // Set back so that the second check can't pass on what the first one read.
        back = Rgba{7, 7, 7, 255};
        zarn::rgbaToDecimalText(colour, text);
        EXPECT_TRUE(zarn::parseColour(text, back));
        EXPECT_EQ(back, colour);
    }
}

} // namespace
