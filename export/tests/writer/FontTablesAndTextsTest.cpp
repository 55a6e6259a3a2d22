#include <export/texts/FontTablesAndTexts.h>

#include "SetupBinaryFixture.h"

#include <gtest/gtest.h>

using namespace SetupBinaryFixture;

TEST(FontTablesAndTextsTest, TablesThenTextsInTheirCodePage)
{
    TestSetup setup;
    OP5_ITEM gauge = setup.gauge(0, "Temp");
    OP5_setUtf16(gauge, VID_FONT, u"DejaVu Sans");
    set<uint16_t>(gauge, VID_FONT_POINT_SIZE, 12);
    setText(gauge, VID_FORMAT, "##\xC2\xB0");

    std::vector<std::string> infos;
    FontTablesAndTextsResult result = buildFontTablesAndConvertTexts(
        setup.session, false, [&](const zarn::String& text) { infos.push_back(zarn::toUtf8(text)); }, {});
    ASSERT_TRUE(result.error.ok()) << zarn::toUtf8(result.error.text);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0], "Building font tables...");
    EXPECT_EQ(infos[1].rfind("Uncompressed font table size: ", 0), 0u) << infos[1];
    EXPECT_GT(result.uncompressedSize, 0u);
    EXPECT_EQ(OP5_getItemCount(setup.display, TID_FONT_TABLE), 1u);

    // The text now holds the byte the stored code page gives the degree sign.
    OP5_ITEM definition = OP5_getItem(setup.display, TID_CODEPAGE_DEF, 0);
    ASSERT_NE(definition, nullptr);
    const std::vector<uint8_t> table = Opalite5::getData(definition, VID_DATA);
    CustomCodePage page;
    page.read(table.data(), table.size());
    std::string stored(OP5_getValueSize(gauge, VID_FORMAT), '\0');
    OP5_getValue(gauge, VID_FORMAT, stored.data(), static_cast<uint32_t>(stored.size()));
    EXPECT_EQ(stored, std::string("##") + char(page.byteFor(0xB0)) + std::string(1, '\0'));
    ASSERT_TRUE(result.conversion);
    EXPECT_TRUE(result.conversion->wasConverted(gauge, VID_FORMAT));
}

TEST(FontTablesAndTextsTest, NoDisplayItemReportsTheBuildersError)
{
    Opalite5::Session session;
    FontTablesAndTextsResult result = buildFontTablesAndConvertTexts(session, false, {}, {});
    EXPECT_FALSE(result.error.ok());
    EXPECT_FALSE(result.conversion);
}
