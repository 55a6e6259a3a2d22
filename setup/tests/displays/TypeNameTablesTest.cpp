// The fixed names of gauge kinds and conversion types, with their holes.
#include "setup/channels/ChannelSensorType.h"
#include "setup/channels/ChannelTypeInfo.h"
#include "setup/displays/GaugeTypeNames.h"

#include <gtest/gtest.h>

namespace {

TEST(TypeNameTablesTest, GaugeKinds)
{
    EXPECT_EQ(gaugeTypeName(1), "VT_BAR");
    EXPECT_EQ(gaugeIconName(4), "gauge-bar");
    EXPECT_EQ(gaugeIconName(11), "gauge-tacho");
    EXPECT_EQ(gaugeTypeName(28), "RTACHO_BMP");
    EXPECT_EQ(gaugeIconName(35), "gauge-animation");
    EXPECT_EQ(gaugeTypeName(42), "ARC");
    EXPECT_EQ(gaugeIconName(42), "gauge-arc");
    for (uint16_t hole : {0, 16, 17, 18, 19, 21, 22, 24, 26, 27, 29, 30, 32, 33, 36, 37, 41, 43, 1000, 65535}) {
        EXPECT_TRUE(gaugeTypeName(hole).empty()) << hole;
        EXPECT_TRUE(gaugeIconName(hole).empty()) << hole;
    }
}

TEST(TypeNameTablesTest, ConversionTypes)
{
    EXPECT_EQ(channelSensorTypeOfTid(101), ChannelSensorType::Linear);
    EXPECT_EQ(channelSensorTypeOfTid(197), ChannelSensorType::Filter);
    EXPECT_EQ(channelSensorTypeOfTid(292), ChannelSensorType::Filter);
    EXPECT_EQ(channelSensorTypeOfTid(227), ChannelSensorType::Filter);
    EXPECT_EQ(channelSensorTypeOfTid(132), ChannelSensorType::Text);
    EXPECT_EQ(channelSensorTypeOfTid(262), ChannelSensorType::AudioControl);
    for (uint16_t tid = 159; tid <= 206; ++tid) {
        const bool named = tid == 160 || tid == 165 || tid == 166 || tid == 180 || tid == 182 || tid == 186 ||
                           tid == 197;
        EXPECT_EQ(channelSensorTypeOfTid(tid) != ChannelSensorType::None, named) << tid;
    }
    EXPECT_EQ(channelSensorTypeName(ChannelSensorType::None), zarn::String(u"None"));
    EXPECT_EQ(channelSensorTypeName(1), zarn::String(u"Linear (Y=mX+b)"));
    EXPECT_EQ(channelSensorTypeName(24), zarn::String(u"Audio Control"));
    EXPECT_TRUE(channelSensorTypeName(25).empty());
    EXPECT_TRUE(channelSensorTypeName(0xFFFFFFFFu).empty());
}

TEST(TypeNameTablesTest, ChannelTypeRowOfUnknownTid)
{
    EXPECT_EQ(ChannelTypeInfo::fromTid(9999).tid, 0);
    EXPECT_EQ(ChannelTypeInfo::fromTid(101).tid, 101);
}

} // namespace
