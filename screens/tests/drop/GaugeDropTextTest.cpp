// Texts dragged onto a page: the palette's element names a kind; anything
// else names none.
#include <screens/pages/GaugeDropText.h>

#include <gtest/gtest.h>

namespace {

// The number has to be plain decimal digits from a range that reaches 65535: 65536, a hex prefix,
// a plus sign and an empty value are all refused. An element that is not closed is refused too.
TEST(GaugeDropText, OnlyTheElementWithADecimalTypeNamesAKind)
{
    const struct {
        const char16_t* text;
        // Here -1 stands for an empty result, since gaugeKind returns an optional.
        int kind;
    } cases[] = {
        {u"<vs:create_gauge type=\"7\"/>", 7},
        {u"<vs:create_gauge type=\"65535\"></vs:create_gauge>", 65535},
        {u"<vs:create_gauge type=\"65536\"/>", -1},
        {u"<vs:create_gauge type=\"99999999999999999999\"/>", -1},
        {u"<vs:create_gauge type=\"0x7\"/>", -1},
        {u"<vs:create_gauge type=\"+7\"/>", -1},
        {u"<vs:create_gauge type=\"\"/>", -1},
        {u"<vs:create_gauge kind=\"7\"/>", -1},
        {u"<vs:create_gauge type=\"7\"", -1},
        {u"<create_gauge type=\"7\"/>", -1},
        {u"\u00e9\u0000", -1},
    };
    for (const auto& c : cases) {
        const auto kind = GaugeDropText::gaugeKind(c.text);
        EXPECT_EQ(kind ? int(*kind) : -1, c.kind) << zarn::toUtf8(zarn::String(c.text));
    }
    EXPECT_TRUE(GaugeDropText::isGaugeDragText(u"<vs:create_gauge type=\"7\"/>"));
    // One leading space is enough to refuse the text: the element must start at the first
    // character.
    EXPECT_FALSE(GaugeDropText::isGaugeDragText(u" <vs:create_gauge type=\"7\"/>"));
}

} // namespace
