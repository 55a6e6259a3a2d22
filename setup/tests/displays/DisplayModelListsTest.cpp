// The per-model lists of a display description: channel and gauge kinds,
// timer triggers, status channels, buttons, low-side drivers, LED layouts and
// predefined channel names.
#include "setup/displays/DisplayTypeInfo.h"

#include <gtest/gtest.h>

namespace {

DisplayTypeInfo described(uint16_t type)
{
    DisplayTypeInfo info;
    info.setType(type);
    return info;
}

TEST(DisplayModelListsTest, ChannelTypes)
{
    // Type 8 offers 12 conversion types out of its much longer list.
    const auto vx7 = described(8);
    EXPECT_EQ(vx7.selectableSensorTypes.size(), 12u);
    EXPECT_EQ(vx7.supportedSensorTypes.size(), 44u);
    EXPECT_TRUE(vx7.supportsTimers());

    const auto twb700 = described(22);
    EXPECT_EQ(twb700.defaultFilterType, 117);
    EXPECT_FALSE(twb700.supportsTimers());
    // The indexed colour table comes after the copy: supported, never selectable.
    EXPECT_TRUE(twb700.supportsChannelType(295));
    EXPECT_FALSE(twb700.selectableSensorTypes.contains(295));
    EXPECT_EQ(twb700.selectableSensorTypes.size() + 1, twb700.supportedSensorTypes.size());

    const auto twb8d = described(7);
    EXPECT_EQ(twb8d.supportedSensorTypes,
              (std::set<uint16_t>{101, 126, 120, 242, 117, 227, 217, 156, 125, 131, 121, 196, 213, 192, 123}));

    // A type without a row still gets the general list.
    const auto none = described(0);
    EXPECT_EQ(none.defaultFilterType, 116);
    EXPECT_TRUE(none.supportsChannelType(130));
    EXPECT_FALSE(none.supportsChannelType(160)); // co-driver only
    EXPECT_FALSE(none.supportsChannelType(204));
    EXPECT_EQ(none.selectableSensorTypes, none.supportedSensorTypes);

    const auto hkmr4 = described(17);
    EXPECT_TRUE(hkmr4.supportsChannelType(262));
    EXPECT_TRUE(hkmr4.supportsChannelType(160));
    EXPECT_TRUE(hkmr4.supportsChannelType(204));
    EXPECT_TRUE(hkmr4.supportsChannelType(218));
}

TEST(DisplayModelListsTest, GaugeKinds)
{
    const std::vector<uint16_t> base{5, 6, 7, 28, 9, 12, 13, 4, 3, 2, 1, 14, 8, 15, 23, 11, 16, 10, 38};
    EXPECT_EQ(described(0).supportedGaugeTypes, base);
    EXPECT_EQ(described(65535).supportedGaugeTypes.size(), base.size() + 2); // bit and menu

    // File explorer without an anchor goes to the end of what is built so far.
    DisplayTypeInfo info;
    info.hasGraphGauge = false;
    info.hasFileExplorerGauge = true;
    info.hasLogging = true;
    info.hasGifSupport = true;
    info.setSupportedGaugeTypes();
    EXPECT_EQ(info.supportedGaugeTypes,
              (std::vector<uint16_t>{5, 6, 7, 28, 9, 35, 12, 13, 4, 3, 2, 1, 14, 8, 15, 11, 16, 10, 38, 40, 21}));

    // TWB-510 has no primary LED gauge kind: only 41 from its layout.
    const auto twb510 = described(24);
    EXPECT_TRUE(twb510.supportedGaugeTypeSet.contains(41));
    EXPECT_FALSE(twb510.supportedGaugeTypeSet.contains(32));
    const auto twb700 = described(22);
    EXPECT_TRUE(twb700.supportedGaugeTypeSet.contains(32));
    EXPECT_FALSE(twb700.supportedGaugeTypeSet.contains(41));
    EXPECT_FALSE(twb700.supportedGaugeTypeSet.contains(23));
    const auto hkmr4 = described(17);
    const auto& kinds = hkmr4.supportedGaugeTypes;
    EXPECT_EQ(std::vector<uint16_t>(kinds.begin(), kinds.begin() + 7), (std::vector<uint16_t>{5, 6, 7, 28, 42, 9, 35}));
    EXPECT_EQ(std::vector<uint16_t>(kinds.end() - 4, kinds.end()), (std::vector<uint16_t>{39, 31, 40, 25}));
}

TEST(DisplayModelListsTest, TimerTriggers)
{
    const auto vx7 = described(8);
    EXPECT_EQ(vx7.countdownTriggers, (std::set<uint16_t>{0, 1, 2, 17}));
    EXPECT_FALSE(vx7.hasPerScreenTimerTriggers);
    const auto other = described(9);
    EXPECT_EQ(other.countdownTriggers, (std::set<uint16_t>{0, 1, 2, 3, 4, 17}));
    EXPECT_EQ(other.stopwatchTriggers, (std::set<uint16_t>{0, 1, 2, 17, 19}));
    EXPECT_EQ(other.performanceTimerTriggers, (std::set<uint16_t>{2}));
    EXPECT_TRUE(other.hasPerScreenTimerTriggers);
}

TEST(DisplayModelListsTest, PerModelListCounts)
{
    struct Counts {
        uint16_t type;
        size_t analogues, scaled, buttons, drivers, leds;
    };
    const Counts table[] = {{1, 8, 0, 2, 0, 0},   {2, 8, 0, 4, 0, 0},   {3, 8, 0, 0, 0, 0},   {4, 16, 0, 4, 0, 0},
                            {5, 16, 0, 4, 0, 0},  {6, 0, 0, 0, 0, 0},   {8, 0, 0, 5, 0, 10},  {9, 0, 0, 4, 0, 0},
                            {10, 0, 0, 4, 0, 0},  {12, 0, 0, 0, 0, 8},  {14, 0, 0, 4, 0, 0},  {15, 0, 0, 4, 0, 0},
                            {17, 1, 0, 0, 0, 0},  {20, 8, 8, 10, 4, 13}, {21, 14, 0, 0, 5, 12}, {22, 25, 19, 0, 0, 18},
                            {23, 25, 19, 0, 0, 23}, {24, 18, 30, 0, 0, 21}, {65535, 0, 0, 0, 0, 0}};
    for (const Counts& c : table) {
        SCOPED_TRACE(c.type);
        const auto info = described(c.type);
        EXPECT_EQ(info.analogues.size(), c.analogues);
        EXPECT_EQ(info.scaledAnalogues.size(), c.scaled);
        EXPECT_EQ(info.buttons.size(), c.buttons);
        EXPECT_EQ(info.lowSideDrivers.size(), c.drivers);
        EXPECT_EQ(info.leds ? info.leds->leds.size() : 0u, c.leds);
    }
}

TEST(DisplayModelListsTest, StatusChannels)
{
    EXPECT_EQ(deviceStatusName(0), "Current Page");
    EXPECT_EQ(deviceStatusName(10), "Video Playback Playing");
    EXPECT_EQ(deviceStatusName(11), "");
    EXPECT_EQ(deviceStatusName(-1), "");

    const auto twb510 = described(24);
    size_t onChannel17 = 0;
    for (const auto& entry : twb510.scaledAnalogues) {
        onChannel17 += entry.analogueChannel == 17;
        EXPECT_FALSE(entry.analogueChannel >= 10 && entry.analogueChannel <= 15);
    }
    EXPECT_EQ(onChannel17, 19u);
    EXPECT_EQ(twb510.scaledAnalogues[11].bitMask, 0u);
    EXPECT_EQ(twb510.scaledAnalogues[12].name, "Marshall LED L1 R");
    EXPECT_EQ(twb510.scaledAnalogues[12].bitMask, 1u);
    EXPECT_EQ(twb510.scaledAnalogues[29].name, "Marshall LED R3 B");
    EXPECT_EQ(twb510.scaledAnalogues[29].bitMask, 131072u);
    EXPECT_EQ(twb510.scaledAnalogues[3].aliases, (std::vector<std::string>{"Internal SD 3V3", "Internal VX 3V3"}));
    EXPECT_EQ(twb510.scaledAnalogues[10].c, -30.0);
    EXPECT_EQ(described(22).scaledAnalogues[6].c, 0.0);

    const auto zcw = described(20);
    const auto& rotary = zcw.scaledAnalogues[0];
    EXPECT_EQ(rotary.name, "Rotary 1");
    ASSERT_EQ(rotary.functionRaws.size(), 24u);
    EXPECT_EQ(rotary.functionRaws[1], 477);
    EXPECT_EQ(rotary.functionReals[1], 12);
    EXPECT_EQ(rotary.functionReals[2], 11);
    EXPECT_EQ(rotary.functionReals[23], 1);
    EXPECT_EQ(rotary.m, 1.0);
    EXPECT_EQ(zcw.scaledAnalogues[5].units, "temperature:C");
    EXPECT_EQ(zcw.scaledAnalogues[5].functionRaws.size(), 20u);
    EXPECT_EQ(zcw.lowSideDrivers[3].name, "LSD 4");
    EXPECT_EQ(zcw.lowSideDrivers[3].gaugeType, 26);
    EXPECT_EQ(described(21).lowSideDrivers[4].name, "LSD 5");
}

TEST(DisplayModelListsTest, Buttons)
{
    for (const auto& button : described(20).buttons)
        EXPECT_EQ(button.name, button.outputName);
    const auto wheel = described(20).buttons;
    EXPECT_EQ(wheel[9].id, 1009);
    EXPECT_EQ(wheel[9].name, "Paddle R");
    const auto partner = described(8).buttons;
    EXPECT_EQ(partner[1].name, "Night Mode Input");
    EXPECT_EQ(partner[1].outputName, "Night Mode Input Status");
    EXPECT_EQ(described(1).buttons[1].outputName, "Select Button Status");
    EXPECT_EQ(described(10).buttons[3].name, "Down Button");
}

TEST(DisplayModelListsTest, LedLayouts)
{
    const auto twb700 = described(22).leds;
    EXPECT_EQ(twb700->removedGaugeTypes, (std::set<uint16_t>{41}));
    EXPECT_EQ(twb700->leds[0].flags, 1u);
    EXPECT_EQ(twb700->leds[17].fixedColourIndex, 3);
    EXPECT_EQ(twb700->driveSignals.at(14), (LedCanSignal{1040, 56, 3}));
    EXPECT_EQ(twb700->flashSignals.at(14), (LedCanSignal{1040, 59, 1}));
    EXPECT_EQ(twb700->driveSignals.at(17), (LedCanSignal{1040, 62, 1}));
    EXPECT_FALSE(twb700->flashSignals.contains(15));
    EXPECT_EQ(twb700->brightnessSignal, (LedCanSignal{1033, 48, 8}));
    EXPECT_EQ(twb700->colours.size(), 11u);
    EXPECT_FALSE(described(22).usesBrightnessChannel());
    EXPECT_TRUE(described(21).usesBrightnessChannel());
    EXPECT_FALSE(described(9).usesBrightnessChannel());

    const auto twb700e = described(23).leds;
    EXPECT_EQ(twb700e->gridLeds.back(), 22);
    EXPECT_EQ(twb700e->ruleLeds.front(), 15);
    EXPECT_EQ(twb700e->leds[21].flags, 2u);
    EXPECT_EQ(twb700e->leds[15].label, zarn::String(u"L1"));

    const auto vx7 = described(8).leds;
    EXPECT_TRUE(vx7->monochrome);
    EXPECT_EQ(vx7->colours[0].name, zarn::String(u"Off"));
    EXPECT_EQ(vx7->colours.size(), 9u);
    EXPECT_EQ(vx7->leds[9].alarmChannelName, "Alarm LED Right");
    EXPECT_EQ(vx7->triggerItems, (std::vector<uint8_t>{8, 9}));

    const auto zcw = described(20).leds;
    EXPECT_EQ(zcw->leds[12].alarmChannelName, "LED.R2");
    EXPECT_EQ(zcw->leds[12].driveReference, 13);
    EXPECT_EQ(zcw->colours[4].colour, 0xFF007FFFu);
    EXPECT_EQ(described(21).leds->leds[11].name, zarn::String(u"All On"));
    EXPECT_EQ(described(12).leds->leds[4].label, zarn::String(u"5 - TopRight"));
}

TEST(DisplayModelListsTest, PredefinedChannels)
{
    const auto other = described(9);
    EXPECT_TRUE(other.isPredefinedChannel("Stopwatch"));
    EXPECT_FALSE(other.isPredefinedChannel("stopwatch"));
    EXPECT_TRUE(other.isPredefinedChannel("AUTO_SHIFT_LIGHT_3"));
    EXPECT_TRUE(other.isPredefinedChannel("auto_shift_light_3"));
    EXPECT_TRUE(other.isPredefinedChannel("ON-BOARD TEMP"));
    EXPECT_TRUE(other.isPredefinedChannel("Analogue 09"));
    EXPECT_TRUE(other.isPredefinedChannel("A4 Min Raw"));
    EXPECT_FALSE(other.isPredefinedChannel(""));
    EXPECT_FALSE(DisplayTypeInfo().isPredefinedChannel("Stopwatch"));

    struct Count {
        uint16_t type;
        size_t groups, otherNames;
    };
    for (const Count& c : {Count{4, 9, 26}, Count{5, 9, 26}, Count{15, 9, 26}, Count{9, 9, 29}, Count{14, 9, 29},
                           Count{8, 11, 24}, Count{1, 9, 22}, Count{0, 9, 22}}) {
        SCOPED_TRACE(c.type);
        const auto info = described(c.type);
        const auto& groups = info.predefinedChannels->groups();
        EXPECT_EQ(groups.size(), c.groups);
        EXPECT_EQ(groups[1]->names.size(), 69u);
        EXPECT_EQ(groups[0]->names.size(), 22u);
        EXPECT_EQ(info.predefinedChannels->group(u"Other")->names.size(), c.otherNames);
    }
    const auto vx7 = described(8);
    EXPECT_TRUE(vx7.isPredefinedChannel("GPSi_hAcc"));
    EXPECT_TRUE(vx7.isPredefinedChannel("Alarm LED Left"));
    EXPECT_FALSE(other.isPredefinedChannel("GPSi_hAcc"));
    EXPECT_TRUE(described(15).isPredefinedChannel("Thermocouple (VX34)"));
    EXPECT_TRUE(described(14).isPredefinedChannel("DIG1 Input"));
}

} // namespace
