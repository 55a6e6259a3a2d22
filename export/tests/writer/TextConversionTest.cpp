/*
 * Builds small documents in memory, runs a text conversion over them and checks both the bytes
 * left in the store and the sets of gauges, channels and sources the conversion collected. Each
 * test first adds its gauges and channels to a TextConversionSetup, then calls run(), because the
 * conversion works on what the document holds at that moment. The returned conversion answers
 * which texts were rewritten, while storedBytes reads the values themselves and the setup gathers
 * the warnings.
 */
#include <export/texts/TextConversion.h>

#include "SetupBinaryFixture.h"

#include <screens/fonts/CustomCodePage.h>
#include <screens/fonts/CustomCodePageBuilder.h>

#include <gtest/gtest.h>

using namespace SetupBinaryFixture;

namespace {

// Has to outlive the conversion that run() returns, since the warning callback captures this; the
// tests declare it first, so it is destroyed last.
struct TextConversionSetup : TestSetup {
    // Tests ask byteFor for the expected byte instead of fixing a number, so they do not depend on
    // how the page assigns its bytes.
    CustomCodePage codePage;
    std::vector<zarn::String> warnings;

    // The UTF-8 argument holds two characters, U+00B0 and U+0141. A character outside the page,
    // such as U+2192, comes out as a space.
    TextConversionSetup()
    {
        // The degree sign has a byte; the arrow has none.
        buildTextCodePage(codePage, "\xC2\xB0\xC5\x81");
    }

    // A bitmap gauge gets no anti-aliasing value here at all, rather than one of 0.
    OP5_ITEM fontGauge(bool vector, int page = 0)
    {
        OP5_ITEM item = gauge(page);
        setText(item, VID_FONT, vector ? "Vector Sans" : "Small");
        if (vector)
            set<uint8_t>(item, VID_ANTI_ALIASED_FONT, 1);
        return item;
    }

    // A text channel: an output whose source is a bit string with one text.
    std::pair<OP5_ITEM, OP5_ITEM> textChannel(const char* name, const char* text)
    {
        OP5_ITEM source = add(display, TID_BIT_STRING);
        setText(source, VID_NAME, (std::string(name) + " bits").c_str());
        OP5_ITEM group = add(source, TID_GROUP);
        setText(group, VID_VARSTR, text);
        return {output(name, source), source};
    }

    std::unique_ptr<TextConversion> run()
    {
        auto conversion = std::make_unique<TextConversion>(
            display, codePage, [this](const zarn::String& text) { warnings.push_back(text); });
        conversion->run();
        return conversion;
    }
};

std::string storedBytes(OP5_ITEM item, uint16_t vid)
{
    std::string bytes(OP5_getValueSize(item, vid), '\0');
    OP5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

} // namespace

TEST(TextConversionTest, BitmapGaugeTextsUseTheCodePage)
{
    TextConversionSetup setup;
    OP5_ITEM bitmap = setup.fontGauge(false);
    setText(bitmap, VID_FORMAT, "90\xC2\xB0 \xE2\x86\x92");       // degree, space, arrow
    setText(bitmap, VID_NAME, "N\xC2\xB0");                          // names stay
    OP5_setUtf16(bitmap, 4002, u"\u00B0");                           // from UTF-16
    OP5_setValue(bitmap, 4001, "\xB0\x01", 2);                       // raw
    OP5_ITEM vector = setup.fontGauge(true);
    setText(vector, VID_FORMAT, "90\xC2\xB0");
    const auto conversion = setup.run();

    const char degree = static_cast<char>(setup.codePage.byteFor(0xB0));
    // Six bytes: 9, 0, the degree byte, the real space, the space standing in for the arrow, and
    // the NUL. The explicit length 3 keeps that NUL, and no 0x03 marker follows converted text.
    EXPECT_EQ(storedBytes(bitmap, VID_FORMAT), std::string("90") + degree + std::string(" \x20\0", 3));
    EXPECT_EQ(storedBytes(bitmap, 4002), std::string(1, degree) + std::string(1, '\0'));
    EXPECT_EQ(storedBytes(bitmap, 4001), std::string("\xB0\x01", 2));
    EXPECT_EQ(storedBytes(bitmap, VID_NAME), std::string("N\xC2\xB0\0\x03", 5));
    EXPECT_EQ(storedBytes(vector, VID_FORMAT), std::string("90\xC2\xB0\0\x03", 6));
    EXPECT_TRUE(conversion->wasConverted(bitmap, VID_FORMAT));
    EXPECT_FALSE(conversion->wasConverted(bitmap, VID_NAME));
    EXPECT_FALSE(conversion->wasConverted(vector, VID_FORMAT));
    EXPECT_EQ(conversion->bitmapGauges().items(), std::vector<OP5_ITEM>{bitmap});
    EXPECT_EQ(conversion->vectorGauges().items(), std::vector<OP5_ITEM>{vector});
}

TEST(TextConversionTest, OnlyNumberedPagesAreConverted)
{
    struct Case {
        uint16_t id;
        bool converted;
    };
    // Tests both ends of the converted range, 1 and 0x3ffe, and the ids just outside it, 0 and
    // 0x3fff. A failure prints the id in decimal, so 0x3ffe shows as 16382.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{0x3ffe, true}, Case{0x3fff, false}, Case{0x7fff, false}}) {
        TextConversionSetup setup;
        set<uint16_t>(setup.pages[0], VID_IDNUM, c.id);
        OP5_ITEM gauge = setup.fontGauge(false);
        setText(gauge, VID_FORMAT, "\xC2\xB0");
        const auto conversion = setup.run();
        EXPECT_EQ(conversion->wasConverted(gauge, VID_FORMAT), c.converted) << c.id;
    }
}

TEST(TextConversionTest, GaugeWithoutFontTakesItsGroupsKind)
{
    TextConversionSetup setup;
    OP5_ITEM gauge = setup.gauge();
    // The first group has no font, so the kind must be found in a later one.
    add(gauge, TID_GROUP);
    OP5_ITEM withFont = add(gauge, TID_GROUP);
    setText(withFont, VID_FONT, "Vector");
    set<uint8_t>(withFont, VID_ANTI_ALIASED_FONT, 1);
    // With no font on itself or in a group, a gauge belongs to neither set.
    OP5_ITEM none = setup.gauge();
    const auto conversion = setup.run();
    EXPECT_TRUE(conversion->vectorGauges().contains(gauge));
    EXPECT_FALSE(conversion->bitmapGauges().contains(none));
    EXPECT_FALSE(conversion->vectorGauges().contains(none));
}

TEST(TextConversionTest, CharsetConflictWarnsOnlyForNonAsciiTexts)
{
    struct Case {
        const char* text;
        bool bothKinds;
        size_t warnings;
    };
    for (const Case& c : {Case{"Hot", true, 0}, Case{"\xC2\xB0", false, 0}, Case{"\xC2\xB0", true, 1}}) {
        TextConversionSetup setup;
        const auto [channel, source] = setup.textChannel("Gear", c.text);
        refer(setup.fontGauge(false), 1, channel);
        if (c.bothKinds)
            refer(setup.fontGauge(true), 1, channel);
        const auto conversion = setup.run();
        // Must stop the test on a mismatch, as warnings[0] below needs an entry.
        ASSERT_EQ(setup.warnings.size(), c.warnings) << c.text;
        if (c.warnings) {
            EXPECT_EQ(zarn::toUtf8(setup.warnings[0]),
                      "Charset Conflict: Channel 'Gear' is used by some gauges that use bitmap fonts and some that "
                      "use vector fonts.\n\nThis may result in incorrect characters being displayed.");
        }
        EXPECT_TRUE(conversion->bitmapChannels().contains(channel));
        EXPECT_TRUE(conversion->bitmapSources().contains(source));
        OP5_ITEM group = OP5_getItem(source, TID_GROUP, 0);
        // Expected in all three cases: plain ASCII counts as converted, and a conflict warning
        // does not hold the conversion back.
        EXPECT_TRUE(conversion->wasConverted(group, VID_VARSTR)) << c.text;
    }
}

// Two channels over one source, and a channel reached again through another
// channel: every text is converted once. A second pass would read the device
// bytes as ANSI and turn them into other characters.
TEST(TextConversionTest, EachTextIsConvertedOnce)
{
    TextConversionSetup setup;
    const char stroke = static_cast<char>(setup.codePage.byteFor(0x141));
    // If U+0141 had no byte of its own it would become a space, and the comparisons below would
    // only see the replacement.
    ASSERT_NE(stroke, ' ');
    auto [first, source] = setup.textChannel("First", "\xC5\x81");
    OP5_ITEM second = setup.output("Second", source);
    // The gauge now reaches first directly and through second, and both channels lead to the same
    // source, hence two channels but one source below.
    refer(second, 2, first);
    OP5_ITEM gauge = setup.fontGauge(false);
    refer(gauge, 1, first);
    refer(gauge, 2, second);
    setText(first, VID_FORMAT, "\xC5\x81");
    const auto conversion = setup.run();
    OP5_ITEM group = OP5_getItem(source, TID_GROUP, 0);
    EXPECT_EQ(storedBytes(group, VID_VARSTR), std::string(1, stroke) + std::string(1, '\0'));
    EXPECT_EQ(storedBytes(first, VID_FORMAT), std::string(1, stroke) + std::string(1, '\0'));
    EXPECT_EQ(conversion->bitmapChannels().items().size(), 2u);
    EXPECT_EQ(conversion->bitmapSources().items().size(), 1u);

    // Asked again, the conversion leaves what it already rewrote.
    conversion->convertItemTexts(source);
    EXPECT_EQ(storedBytes(group, VID_VARSTR), std::string(1, stroke) + std::string(1, '\0'));
}

TEST(TextConversionTest, ChannelsInACycleEnd)
{
    TextConversionSetup setup;
    auto [a, sourceA] = setup.textChannel("A", "x");
    auto [b, sourceB] = setup.textChannel("B", "y");
    refer(a, 2, b);
    refer(b, 2, a);
    // Only a is used by the gauge; b is found through a, and its reference back to a must not
    // start the walk again. A walk that did not remember visited channels would never return from
    // run().
    refer(setup.fontGauge(false), 1, a);
    const auto conversion = setup.run();
    EXPECT_EQ(conversion->bitmapChannels().items(), (std::vector<OP5_ITEM>{a, b}));
}
