// Display model descriptions: the defaults every model starts from, and
// selecting a model through the device model table.
#include "setup/displays/DisplayTypeInfo.h"

#include <gtest/gtest.h>

#include "zarn/base/Exception.h"

namespace {

TEST(DisplayTypeInfoTest, DefaultDescription)
{
    const DisplayTypeInfo info;
    EXPECT_EQ(info.name, "UNKNOWN");
    EXPECT_EQ(info.width, 320u);
    EXPECT_EQ(info.height, 240u);
    EXPECT_EQ(info.nCAN, 1);
    EXPECT_EQ(info.nScreens, 16u);
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.frameBytes, 0u);
    EXPECT_EQ(info.memoryLimitA, 0x200000u);
    EXPECT_EQ(info.memoryLimitB, 0x1800000u);
    EXPECT_EQ(info.thermocoupleAnalogue, -1);
    EXPECT_EQ(info.deviceStatusTypes, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(info.defaultFilterType, 116);
    ASSERT_EQ(info.analogueRawTable.size(), 34u);
    EXPECT_EQ(info.analogueRawTable[32], 3165);
    EXPECT_EQ(info.analogueValueTable[31], 15);
    EXPECT_EQ(info.analogueValueTable[33], -1);
    // Of the named flags exactly these are true.
    const bool named[] = {info.hasLogging, info.hasNoCANScreen, info.hasBrightnessInput, info.hasLapTime,
                          info.hasCoDriver, info.hasEthernetStatusFlag, info.hasEthernet, info.hasTextMessage,
                          info.hasPageSelectA2D, info.hasPageSelectLegacyCAN, info.hasButtonSourceCAN,
                          info.hasUbloxGPS, info.may_support_vector_fonts, info.hasNightMode, info.hasOdometer,
                          info.hasGifSupport, info.hasGifRepeatCount, info.hasFileExplorerGauge,
                          info.requiresBackgroundColour, info.hasDirectColourDriveOnTextGauges, info.hasObdiiMode,
                          info.hasMotecCAN, info.hasCANAddressMask, info.hasUsbState, info.hasSDCardState,
                          info.hasAudioControl, info.hasExportRawSetup, info.usesLegacySimulatorButtonMessages,
                          info.hasLatchableAlarms, info.hasCANFD};
    for (bool flag : named)
        EXPECT_FALSE(flag);
    EXPECT_TRUE(info.hasConfigurableEvents);
    EXPECT_TRUE(info.hasCanTerminationResistor);
    EXPECT_TRUE(info.hasCanRequest);
    EXPECT_TRUE(info.hasCanTransmit);
    EXPECT_TRUE(info.hasEditableScreenSelector);
    EXPECT_TRUE(info.hasPerScreenTimerTriggers);
}

struct Row {
    uint16_t type;
    const char* name;
    const char16_t* shortDescription;
    uint32_t width, height, nSpeeds;
    uint16_t nCAN;
    uint32_t nScreens, frameCount, memoryLimitA, memoryLimitB;
    std::vector<zarn::String> codes;
};

constexpr uint32_t MiB = 1048576;

class ModelRows : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<Row>& cases();
    static const Row& row() { return cases()[GetParam()]; }
};

TEST_P(ModelRows, SizesMemoryAndModelCodes)
{
    const Row& row = ModelRows::row();
    DisplayTypeInfo info;
    info.setType(row.type);
    EXPECT_EQ(info.type, row.type);
    EXPECT_EQ(info.name, row.name);
    EXPECT_EQ(info.shortDescription, zarn::String(row.shortDescription));
    EXPECT_EQ(info.width, row.width);
    EXPECT_EQ(info.height, row.height);
    EXPECT_EQ(info.nSpeeds, row.nSpeeds);
    EXPECT_EQ(info.nCAN, row.nCAN);
    EXPECT_EQ(info.nScreens, row.nScreens);
    EXPECT_EQ(info.frameCount, row.frameCount);
    EXPECT_EQ(info.frameBytes, row.frameCount * row.width * row.height * 2u);
    EXPECT_EQ(info.memoryLimitA, row.memoryLimitA);
    EXPECT_EQ(info.memoryLimitB, row.memoryLimitB);
    EXPECT_EQ(info.deviceModelCodes, row.codes);
}

const char16_t* const DC = u"Driver / Co-Driver Display";
const std::vector<Row>& ModelRows::cases()
{
    static const std::vector<Row> cases{
        Row{0, "UNKNOWN", u"", 320, 240, 0, 1, 16, 2, 2 * MiB, 24 * MiB, {u"UNKNOWN"}},
        Row{1, "VX24", DC, 640, 480, 4, 1, 16, 2, 2 * MiB, 24 * MiB, {u"VX24"}},
        Row{2, "VX25", DC, 320, 240, 4, 1, 16, 2, 2 * MiB, 24 * MiB, {u"VX25"}},
        Row{3, "PQT4", u"Driver Dash Display", 480, 272, 2, 1, 100, 2, 2 * MiB, 24 * MiB, {u"PQT4", u"PQT4v3"}},
        Row{4, "VX34", DC, 800, 480, 4, 2, 100, 4, 2 * MiB, 64 * MiB, {u"VX34"}},
        Row{5, "VX35", DC, 640, 480, 4, 1, 24, 2, 2 * MiB, 24 * MiB, {u"VX35"}},
        Row{6, "TWB8", u"Display Module", 480, 272, 2, 1, 100, 2, 2 * MiB, 24 * MiB, {u"TWB8"}},
        Row{7, "TWB8D", u"Display Module", 480, 272, 0, 1, 100, 2, 2 * MiB, 24 * MiB, {u"TWB8D"}},
        Row{8, "OVK VX7", u"Dash Display", 800, 480, 0, 2, 6, 2, 2 * MiB, 24 * MiB, {u"OVK_VX"}},
        Row{9, "VX32", DC, 800, 480, 0, 2, 100, 4, 2 * MiB, 64 * MiB, {u"VX32"}},
        Row{10, "QD10", u"Driver Display Logger", 640, 480, 0, 1, 16, 2, 2 * MiB, 24 * MiB, {u"QD10"}},
        Row{11, "VX23", u"Dash Display", 640, 480, 0, 1, 16, 2, 2 * MiB, 24 * MiB, {u"VX23"}},
        Row{12, "HMR1", u"Driver Display", 480, 320, 0, 1, 100, 2, MiB, 24 * MiB, {u"HMR1"}},
        Row{13, "TWB8E", u"Display Module", 480, 272, 0, 1, 100, 2, 2 * MiB, 24 * MiB, {u"TWB8E"}},
        Row{14, "Pellam VX1", u"Dash Display", 800, 480, 0, 2, 100, 4, 2 * MiB, 64 * MiB, {u"VX1"}},
        Row{15, "HKMR1", DC, 800, 480, 0, 2, 100, 4, 2 * MiB, 64 * MiB, {u"HKMR1"}},
        Row{16, "HMR2", u"Driver Display", 480, 320, 0, 1, 100, 2, MiB, 24 * MiB, {u"HMR2"}},
        Row{17, "HKMR4", DC, 1280, 720, 0, 2, 100, 16, 32 * MiB, 128 * MiB, {u"HKMR4"}},
        Row{18, "PQT35", u"Compact Display", 320, 480, 0, 1, 100, 2, MiB, 24 * MiB, {u"PQT35"}},
        Row{19, "PQT35_L", u"Compact Display (Landscape)", 480, 320, 0, 1, 100, 2, MiB, 24 * MiB, {u"PQT35_L"}},
        Row{20, "ZCW-43", u"Zarn/Casmir Wheel", 800, 480, 0, 1, 100, 2, 2 * MiB, 24 * MiB, {u"WHEEL", u"ZCW-43"}},
        Row{21, "VX6-43", u"Dash Display", 800, 480, 4, 2, 100, 349, 512 * MiB, 512 * MiB, {u"VX6-43"}},
        Row{22, "TWB-700", u"Display Module", 800, 480, 0, 2, 100, 349, 512 * MiB, 512 * MiB, {u"TWB700"}},
        Row{23, "TWB-700E", u"Display Module", 800, 480, 0, 2, 100, 349, 512 * MiB, 512 * MiB, {u"TWB700E"}},
        Row{24, "TWB-510", u"Display Module", 1920, 720, 0, 2, 100, 388, 2048 * MiB, 2048 * MiB, {u"TWB510"}},
        Row{25, "UNKNOWN", u"", 320, 240, 0, 1, 16, 2, 2 * MiB, 24 * MiB, {u"UNKNOWN"}},
        Row{65535, "TEST", u"", 800, 480, 0, 2, 2, 2, 2 * MiB, 24 * MiB, {u"TEST"}}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DisplayTypeInfoTest, ModelRows, ::testing::Range<std::size_t>(0, ModelRows::cases().size()));

TEST(DisplayTypeInfoTest, RowFlagsAndFields)
{
    DisplayTypeInfo info;
    info.setType(22);
    EXPECT_FALSE(info.hasGraphGauge);
    EXPECT_FALSE(info.hasFilters);
    EXPECT_FALSE(info.hasCanRequest);
    EXPECT_FALSE(info.hasCanTransmit);
    EXPECT_TRUE(info.hasFiaChecksum);
    EXPECT_EQ(info.variableLEDBrightnessRID, 2);
    EXPECT_EQ(info.channelListOption, 6u);

    info.setType(3);
    EXPECT_EQ(info.analogueRawTable[21], 2200);
    EXPECT_EQ(info.analogueRawTable[22], 4096);
    EXPECT_EQ(info.analogueRawTable[23], 4096);
    EXPECT_EQ(info.analogueValueTable[23], 11);

    info.setType(8);
    EXPECT_EQ(info.eventPressKinds, (std::set<uint8_t>{0, 1, 2, 4}));
    EXPECT_EQ(info.triggerButtons, (std::set<uint8_t>{1}));
    EXPECT_FALSE(info.hasEditableScreenSelector);
    EXPECT_FALSE(info.hasPerScreenTimerTriggers);

    info.setType(17);
    EXPECT_EQ(info.analogues, (std::vector<uint16_t>{1}));
    EXPECT_EQ(info.deviceStatusTypes.size(), 11u);
    EXPECT_EQ(info.analogueScale.factor, 1.0);
    EXPECT_EQ(info.analogueScale.offset, 0.0);
    EXPECT_EQ(info.internalTempAnalogue, 1);
    EXPECT_TRUE(info.needleDrawingMode);

    // The VX32 row, then the row's own values; the stored type stays 14.
    info.setType(14);
    EXPECT_EQ(info.type, 14);
    EXPECT_TRUE(info.hasLogging);
    EXPECT_TRUE(info.hasCameraGauge);
    EXPECT_EQ(info.cameraWidth, 720);
    EXPECT_EQ(info.cameraHeight, 576);
    EXPECT_EQ(info.buttons.size(), 4u);

    info.setType(15);
    EXPECT_FALSE(info.hasLogging);
    EXPECT_TRUE(info.hasExportRawSetup);
    EXPECT_EQ(info.rawSetupTypeIndex, 1u);
}

TEST(DisplayTypeInfoTest, SwitchingTypeLeavesNothingBehind)
{
    // Including from type 0: a description with type 0 that was changed by
    // hand resets all the same.
    DisplayTypeInfo info;
    info.hasCANFD = true;
    info.setType(0);
    EXPECT_FALSE(info.hasCANFD);

    info.setType(20);
    ASSERT_TRUE(info.leds);
    EXPECT_FALSE(info.buttons.empty());
    info.setType(0);
    info.setType(11);
    EXPECT_FALSE(info.leds);
    EXPECT_TRUE(info.buttons.empty());
    EXPECT_TRUE(info.scaledAnalogues.empty());
    EXPECT_TRUE(info.lowSideDrivers.empty());
    EXPECT_FALSE(info.hasLogging);
    EXPECT_EQ(info.deviceModelCodes, (std::vector<zarn::String>{u"VX23"}));

    DisplayTypeInfo fresh;
    fresh.setType(11);
    EXPECT_EQ(info.supportedGaugeTypes, fresh.supportedGaugeTypes);
    EXPECT_EQ(info.supportedSensorTypes, fresh.supportedSensorTypes);
}

TEST(DisplayTypeInfoTest, MemoryLimits)
{
    DisplayTypeInfo info;
    info.width = 800;
    info.height = 480;
    info.setMemoryLimits(536870912u);
    EXPECT_EQ(info.memoryLimitA, 536870912u);
    EXPECT_EQ(info.memoryLimitB, 536870912u);
    EXPECT_EQ(info.frameCount, 349u);
}

TEST(DisplayTypeInfoTest, LedCheckRefusals)
{
    auto base = [] {
        auto leds = std::make_shared<LEDLayout>();
        for (uint16_t i = 0; i < 4; ++i) {
            DisplayLED item;
            item.index = i;
            leds->leds.push_back(item);
        }
        return leds;
    };
    struct Case {
        std::function<void(LEDLayout&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {[](LEDLayout& l) { l.leds[2].index = 3; }, "LED item at position 2 has index 3"},
        {[](LEDLayout& l) { l.gridLeds = {0, 4}; }, "LED grid editable index out of range 4"},
        {[](LEDLayout& l) { l.ruleLeds = {9}; }, "LED rule editable index out of range 9"},
        {[](LEDLayout& l) { l.shiftLights = {200}; }, "LED shift light index out of range 200"},
        {[](LEDLayout& l) { l.triggerItems = {4}; }, "LED trigger index out of range 4"},
        // Lists are tested in order: the grid list fails first.
        {[](LEDLayout& l) { l.triggerItems = {7}; l.gridLeds = {5}; },
         "LED grid editable index out of range 5"},
    };
    for (const Case& c : cases) {
        auto leds = base();
        c.spoil(*leds);
        DisplayTypeInfo info;
        info.leds = leds;
        try {
            info.validateLeds();
            ADD_FAILURE() << c.message;
        } catch (const zarn::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    DisplayTypeInfo info;
    info.leds = base();
    EXPECT_NO_THROW(info.validateLeds());
    info.leds = nullptr;
    EXPECT_NO_THROW(info.validateLeds());
}

} // namespace
