// The channel-type table: its rows in order, lookups by TID and by name with
// "None" for anything unknown, and the per-kind serialisers with their clamps.
#include <setup/channels/ChannelTypeInfo.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// An expected row, written out by hand and apart from the table under test. Rows are compared by
// position, so one that is added, lost, moved or altered fails the test at its index.
struct ChannelTypeRow {
    uint16_t tid;
    const char16_t* name;
    // Is 2 for the text kinds, which a later test lists by name, 0 for None and EventManager, and
    // 1 for the rest.
    uint16_t outputType;
    const char16_t* page;
};

// The table as the setup files and the XML exchange know it.
const ChannelTypeRow kRows[] = {
    {0, u"None", 0, u""},
    {192, u"EventManager", 0, u""},
    {101, u"Scalar", 1, u"channel-linear"},
    {102, u"FunctionTable", 1, u"channel-function"},
    {126, u"Bitmask", 1, u"channel-bitmask"},
    {131, u"Logic", 1, u"logic-tab"},
    {120, u"BitString", 2, u"channel-text"},
    {125, u"ComString", 2, u"channel-ecu-text"},
    {121, u"Notification", 2, u"notifications-tab"},
    {132, u"Text", 2, u"channel-text"},
    {185, u"BitmapSelector", 2, u"image-selectors-tab"},
    {242, u"ColourGradient", 1, u""},
    {115, u"Minimum", 1, u"channel-filter"},
    {114, u"Maximum", 1, u"channel-filter"},
    {117, u"Limit", 1, u"channel-filter"},
    {118, u"RateFilter", 1, u"channel-filter"},
    {197, u"TimeFilter", 1, u"channel-filter"},
    {116, u"Average", 1, u"channel-filter"},
    {207, u"ETA", 1, u"channel-eta"},
    {160, u"Freeze", 1, u"channel-freeze"},
    {227, u"Timeout", 1, u"channel-filter"},
    {292, u"ErrorText", 1, u"channel-filter"},
    {157, u"CalibrationFactor", 1, u"channel-calibration-factor"},
    {154, u"DistanceCountdown", 1, u"channel-distance-countdown"},
    {158, u"Distance", 1, u"channel-distance-trip"},
    {155, u"Time", 1, u""},
    {153, u"Fuel", 1, u"channel-fuel"},
    {166, u"Integrator", 1, u"channel-integrator"},
    {165, u"Differentiator", 1, u"channel-differentiator"},
    {130, u"Maths", 1, u"channel-maths"},
    {217, u"CDTimer", 1, u"timers-tab"},
    {156, u"Stopwatch", 1, u"timers-tab"},
    {260, u"PerformanceTimer", 1, u"timers-tab"},
    {195, u"CanOutput", 1, u"can-tx"},
    {237, u"CanRequest", 1, u"can-request"},
    {262, u"AudioControl", 1, u""},
    {196, u"LapTime", 1, u"lap-timing-channels"},
    {212, u"Toggle", 1, u"channel-toggle"},
    {186, u"Case", 1, u"channel-case"},
    {180, u"If", 1, u"channel-if"},
    {234, u"OnChange", 1, u"channel-on-change"},
    {268, u"PduControl", 1, u"pdu-control"},
    {182, u"TextHistory", 2, u"text-history"},
    {218, u"Menu", 1, u"menu"},
    {213, u"Odometer", 1, u"odometer"},
    {295, u"Palette", 1, u"palette"},
};

} // namespace

TEST(ChannelTypeInfoTest, TheTableHoldsEveryKindOnceInItsOrder)
{
    const std::vector<ChannelTypeInfo>& table = channelTypes();
    // Has to stop the test on a mismatch: the loop indexes kRows by the table's size and would
    // read past its end if the table were longer.
    ASSERT_EQ(table.size(), std::size(kRows));
    std::set<SensorProperties*> serialisers;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].tid, kRows[i].tid);
        EXPECT_EQ(table[i].name, kRows[i].name);
        EXPECT_EQ(table[i].outputType, kRows[i].outputType);
        EXPECT_EQ(table[i].page, kRows[i].page);
        // Lookups come back to the same row.
        EXPECT_EQ(&ChannelTypeInfo::fromTid(kRows[i].tid), &table[i]);
        // Compares addresses, so a lookup must return the table's own row and not a copy. It also
        // catches duplicates: if two rows shared a name or TID, a lookup could return only one of
        // them.
        EXPECT_EQ(&ChannelTypeInfo::fromName(kRows[i].name), &table[i]);
        // Row 0 is None, which has no serialiser; it is checked after the loop. For the others,
        // insert reports false when an earlier row already uses the same object.
        if (i > 0) {
            ASSERT_NE(table[i].properties, nullptr);
            EXPECT_TRUE(serialisers.insert(table[i].properties).second) << "shared serialiser";
        }
    }
    EXPECT_EQ(table[0].properties, nullptr);
    // The table must refer to the same shared instances that the clamp test below changes, not to
    // further objects of the same class.
    EXPECT_EQ(ChannelTypeInfo::fromTid(197).properties, &RollingFilterSensorProperties::instance());
    EXPECT_EQ(ChannelTypeInfo::fromTid(227).properties, &TimeoutFilterSensorProperties::instance());
}

TEST(ChannelTypeInfoTest, UnknownTidsAndNamesGiveTheNoneRow)
{
    const ChannelTypeInfo& none = channelTypes().front();
    // 0 is the None row's own TID; 108 and 0xFFFF are in no row. All three give the same address,
    // so a caller cannot tell a miss from a real None by the result.
    for (uint16_t tid : {uint16_t(0), uint16_t(108), uint16_t(0xFFFF)}) {
        EXPECT_EQ(&ChannelTypeInfo::fromTid(tid), &none) << tid;
    }
    EXPECT_EQ(&ChannelTypeInfo::fromName(u"None"), &none);
    // Names compare case-sensitively and whole.
    for (const char16_t* name : {u"none", u"scalar", u"Scalar ", u"", u"Scala"})
        EXPECT_EQ(&ChannelTypeInfo::fromName(name), &none) << zarn::toUtf8(zarn::String(name));
    EXPECT_EQ(none.outputType, 0);
    EXPECT_EQ(none.name, u"None");
}

TEST(ChannelTypeInfoTest, TextKindsAreExactlyTheSixWithOutputTypeTwo)
{
    std::vector<std::string> text;
    for (const ChannelTypeInfo& row : channelTypes()) {
        if (row.outputType == 2)
            text.push_back(zarn::toUtf8(row.name));
    }
    // The names are expected in table order, so moving one of these rows fails here as well.
    EXPECT_EQ(text, (std::vector<std::string>{"BitString", "ComString", "Notification", "Text", "BitmapSelector",
                                              "TextHistory"}));
}

TEST(ChannelTypeInfoTest, TheFilterSettingsAreClampedBeforeTheyAreStored)
{
    auto& rolling = RollingFilterSensorProperties::instance();
    auto& timeout = TimeoutFilterSensorProperties::instance();
    EXPECT_EQ(rolling.updatePeriodMs.defaultValue, 10);
    EXPECT_EQ(rolling.rollingPeriodMs.defaultValue, 100);
    EXPECT_EQ(timeout.timeoutMs.defaultValue, 2000);
    EXPECT_STREQ(rolling.updatePeriodMs.key, "update_period_ms");
    EXPECT_STREQ(rolling.rollingPeriodMs.key, "rolling_period_ms");
    EXPECT_STREQ(timeout.timeoutMs.key, "timeout_ms");

    // Over the limit, the value is cut to it: 6000 becomes 5000, and 65000 becomes 60000 for the
    // timeout. 4999 lies within its range and stays as given.
    rolling.updatePeriodMs.assign(6000);
    EXPECT_EQ(rolling.updatePeriodMs.value, 5000);
    rolling.rollingPeriodMs.assign(4999);
    EXPECT_EQ(rolling.rollingPeriodMs.value, 4999);
    timeout.timeoutMs.assign(65000);
    EXPECT_EQ(timeout.timeoutMs.value, 60000);
    // The serialisers are shared by the whole process, so the values assigned above would leak
    // into later tests if they were not reset.
    rolling.updatePeriodMs.reset();
    rolling.rollingPeriodMs.reset();
    timeout.timeoutMs.reset();
    EXPECT_EQ(rolling.updatePeriodMs.value, 10);
    // The clamp works on the upper end: one over the limit gives the limit, and 0 stays 0.
    EXPECT_EQ(VidClamp<5000>(5001), 5000);
    EXPECT_EQ(VidClamp<60000>(0), 0);
}
