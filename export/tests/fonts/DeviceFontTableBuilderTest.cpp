/*
 * Runs buildDeviceFontTables on small in-memory stores and checks what it leaves there.
 * FontTableSetup makes pages and gauges, the builder walks them, and the tests read back the
 * gauges' font addresses, the tables under the display item and the returned size. An address is
 * the index of the gauge's table, so the two must agree. Where a build fails, the tests check that
 * it left no partial result behind.
 */
#include <export/fonts/DeviceFontTableBuilder.h>

#include <export/fonts/DeviceFontTable.h>

#include "FontTableSetup.h"

#include <gtest/gtest.h>

using Export::buildDeviceFontTables;
using Export::decodeFontTable;
using Export::DeviceFontTablesResult;
using Export::expandFontTable;

namespace {

const zarn::GaugeFont kSans12 = FontTableSetup::font(u"DejaVu Sans", 12);
const zarn::GaugeFont kMono10 = FontTableSetup::font(u"DejaVu Sans Mono", 10);

// Drops the result of fontAddress and starts from -99, a value no test expects. Use it where an
// address should exist; to check that there is none, call fontAddress itself.
int32_t addressOf(OP5_ITEM gauge)
{
    int32_t address = -99;
    FontTableSetup::fontAddress(gauge, address);
    return address;
}

} // namespace

TEST(DeviceFontTableBuilderTest, WithoutDisplayItemFailsAndChangesNothing)
{
    // A bare session, because FontTableSetup would add the very display item (23) whose absence is
    // tested here.
    Opalite5::Session session;
    Opalite5::appendItem(session.root(), 24);
    const DeviceFontTablesResult result = buildDeviceFontTables(session, false);
    EXPECT_EQ(result.error.code, Display::Error::Failed);
    EXPECT_EQ(result.error.text, u"Could not open display root");
    // The builder must not create the missing item as a side effect.
    EXPECT_EQ(OP5_getItemCount(session.root(), 23), 0u);
}

TEST(DeviceFontTableBuilderTest, EqualFontsShareOneTable)
{
    FontTableSetup setup;
    OP5_ITEM page = setup.addPage(1);
    OP5_ITEM first = FontTableSetup::addGauge(page, "Speed", kSans12);
    OP5_ITEM second = FontTableSetup::addGauge(page, "Gear", kSans12);
    const DeviceFontTablesResult result = buildDeviceFontTables(setup.session, false);
    ASSERT_TRUE(result.error.ok()) << zarn::toUtf8(result.error.text);
    ASSERT_EQ(setup.tables().size(), 1u);
    EXPECT_EQ(result.tableCount, 1u);
    EXPECT_EQ(addressOf(first), 0);
    EXPECT_EQ(addressOf(second), 0);
    // The reported size counts the table as it is after expansion, not the stored bytes.
    EXPECT_EQ(result.uncompressedSize, expandFontTable(setup.tables()[0]).size());
}

TEST(DeviceFontTableBuilderTest, AddressesFollowPagesGaugesAndGroupsInOrder)
{
    FontTableSetup setup;
    OP5_ITEM page = setup.addPage(1);
    OP5_ITEM a = FontTableSetup::addGauge(page, "A", kMono10);
    OP5_ITEM b = FontTableSetup::addGauge(page, "B", kSans12);
    // Added after B but placed under A. It gets address 1 and B gets 2, so numbering goes down
    // into a gauge's group before it moves to the next gauge on the page, whatever the order of
    // creation.
    OP5_ITEM member = FontTableSetup::addGauge(a, "A member", FontTableSetup::font(u"DejaVu Sans", 20), TID_GROUP);
    OP5_ITEM later = FontTableSetup::addGauge(setup.addPage(2), "C", kSans12);
    const DeviceFontTablesResult result = buildDeviceFontTables(setup.session, false);
    ASSERT_TRUE(result.error.ok());
    EXPECT_EQ(addressOf(a), 0);
    EXPECT_EQ(addressOf(member), 1);
    EXPECT_EQ(addressOf(b), 2);
    // C has the same font as B, so it takes address 2 again although it is on another page; four
    // gauges need three tables.
    EXPECT_EQ(addressOf(later), 2);
    const auto tables = setup.tables();
    ASSERT_EQ(tables.size(), 3u);
    // Table n is font n: the group member's 20-pixel font is the tallest.
    EXPECT_EQ(decodeFontTable(tables[1]).height, 14 * 20);
    // A sheet has 14 rows of cells, and an uncropped cell is as high as the font size: 14 * 12 =
    // 168 here, 14 * 20 = 280 for the member.
    EXPECT_EQ(decodeFontTable(tables[2]).height, 14 * 12);
    uint32_t total = 0;
    for (const auto& table : tables)
        total += static_cast<uint32_t>(expandFontTable(table).size());
    EXPECT_EQ(result.uncompressedSize, total);
}

TEST(DeviceFontTableBuilderTest, PagesWithoutAUsableIdContributeNoFonts)
{
    struct Case {
        int id;
    };
    // addPage stores no id for -1, so the cases cover a missing id as well as the two stored
    // values that do not count.
    for (const Case c : {Case{32767}, Case{0}, Case{-1}}) {
        FontTableSetup setup;
        OP5_ITEM gauge = FontTableSetup::addGauge(setup.addPage(c.id), "Hidden", kSans12);
        ASSERT_TRUE(buildDeviceFontTables(setup.session, false).error.ok());
        EXPECT_TRUE(setup.tables().empty()) << c.id;
        int32_t address = 0;
        EXPECT_FALSE(FontTableSetup::fontAddress(gauge, address)) << c.id;
    }
}

TEST(DeviceFontTableBuilderTest, GaugesWithoutAUsableFontKeepTheirAddress)
{
    FontTableSetup setup;
    OP5_ITEM page = setup.addPage(3);
    OP5_ITEM noSize = FontTableSetup::addGauge(page, "No size", FontTableSetup::font(u"DejaVu Sans", 0));
    // An address from before the build, which must survive because size 0 gives the gauge no
    // usable font.
    const int32_t old = 7;
    OP5_setValue(noSize, VID_FONT_ADDR, &old, sizeof old);
    ASSERT_TRUE(buildDeviceFontTables(setup.session, false).error.ok());
    EXPECT_EQ(addressOf(noSize), 7);
    EXPECT_TRUE(setup.tables().empty());
}

TEST(DeviceFontTableBuilderTest, VectorFontsAreSkippedOnlyWhenAsked)
{
    zarn::GaugeFont vector = kSans12;
    vector.embedded = true;
    // addGauge stores the embedded flag but not this name, so the builder has the flag alone to go
    // by.
    vector.embeddedDisplayName = u"DejaVu Sans";
    for (const bool skip : {true, false}) {
        FontTableSetup setup;
        OP5_ITEM page = setup.addPage(1);
        OP5_ITEM gauge = FontTableSetup::addGauge(page, "Vector", vector);
        // The old 4 tells the two outcomes apart: a skipped gauge loses its address, a built one
        // has it overwritten with 0.
        const int32_t old = 4;
        OP5_setValue(gauge, VID_FONT_ADDR, &old, sizeof old);
        const DeviceFontTablesResult result = buildDeviceFontTables(setup.session, skip);
        ASSERT_TRUE(result.error.ok());
        int32_t address = -1;
        if (skip) {
            EXPECT_FALSE(FontTableSetup::fontAddress(gauge, address));
            EXPECT_TRUE(setup.tables().empty());
            EXPECT_EQ(result.uncompressedSize, 0u);
        } else {
            EXPECT_EQ(addressOf(gauge), 0);
            EXPECT_EQ(setup.tables().size(), 1u);
        }
    }
}

TEST(DeviceFontTableBuilderTest, RebuildingReplacesTablesAndStoresTheCodePage)
{
    FontTableSetup setup;
    OP5_ITEM page = setup.addPage(1);
    FontTableSetup::addGauge(page, "Speed", kSans12);
    ASSERT_TRUE(buildDeviceFontTables(setup.session, false).error.ok());
    // The store now holds a table and a code page already; a build that appended would leave two
    // of each.
    ASSERT_TRUE(buildDeviceFontTables(setup.session, false).error.ok());
    EXPECT_EQ(setup.tables().size(), 1u);
    ASSERT_EQ(OP5_getItemCount(setup.display, TID_CODEPAGE_DEF), 1u);
    EXPECT_EQ(Opalite5::getData(OP5_getItem(setup.display, TID_CODEPAGE_DEF, 0), VID_DATA).size(), 648u);
}

// Stored crops and sizes are outside input: unchecked, a crop of 30000 asked
// for a sheet of tens of gigabytes.
TEST(DeviceFontTableBuilderTest, HugeStoredCropOrSizeIsRefusedNamingTheGauge)
{
    struct Case {
        const char* name;
        int16_t cropX;
        int16_t cropY;
        uint16_t size;
    };
    // Either crop alone is enough to be refused. The last case has no crop, so there the font size
    // must be the cause.
    for (const Case c : {Case{"Wide", 30000, 0, 12}, Case{"Tall", 0, 30000, 12}, Case{"Both", 30000, 30000, 12},
                         Case{"Negative", -16, 0, 12}, Case{"Huge size", 0, 0, 60000}}) {
        FontTableSetup setup;
        OP5_ITEM page = setup.addPage(1);
        // Comes before the refused gauge, so a good font has been met by the time the build fails.
        // It must still end up without an address.
        OP5_ITEM fine = FontTableSetup::addGauge(page, "Fine", kSans12);
        zarn::GaugeFont huge = kMono10;
        huge.cropX = c.cropX;
        huge.cropY = c.cropY;
        huge.size = c.size;
        FontTableSetup::addGauge(page, c.name, huge);
        const DeviceFontTablesResult result = buildDeviceFontTables(setup.session, false);
        EXPECT_EQ(result.error.code, Display::Error::Failed) << c.name;
        EXPECT_NE(zarn::toUtf8(result.error.text).find(std::string("\"") + c.name + "\""), std::string::npos)
            << zarn::toUtf8(result.error.text);
        EXPECT_TRUE(setup.tables().empty()) << c.name;
        int32_t address = 0;
        EXPECT_FALSE(FontTableSetup::fontAddress(fine, address)) << c.name;
        EXPECT_EQ(OP5_getItemCount(setup.display, TID_CODEPAGE_DEF), 0u) << c.name;
    }
}
