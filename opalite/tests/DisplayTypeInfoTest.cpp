// Display model descriptions: the defaults every model starts from, and
// selecting a model through the device model table.
#include "opalite/DisplayTypeInfo.h"

#include <gtest/gtest.h>

namespace {

class DisplayTypeInfoTest : public ::testing::Test {
protected:
    // The model table is one instance for the whole process, so a model left registered would be
    // seen by later tests. This also runs after the test that registers neither number, so
    // removing an unknown model has to be harmless.
    void TearDown() override
    {
        DisplayModelTable::instance().unregisterModel(50);
        DisplayModelTable::instance().unregisterModel(51);
    }
};

TEST_F(DisplayTypeInfoTest, DefaultDescription)
{
    const DisplayTypeInfo info;
    EXPECT_EQ(info.name, "UNKNOWN");
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.nCAN, 1);
    EXPECT_EQ(info.nScreens, 16);
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.frameMemory, 0u);
    EXPECT_EQ(info.memorySize1, 0x200000u);
    EXPECT_EQ(info.memorySize2, 0x1800000u);
    EXPECT_EQ(info.thermocoupleAnalogue, -1);
    EXPECT_EQ(info.modelList, (std::vector<uint16_t>{0, 1, 2}));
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
    // Only flags listed in the array are covered; a new flag that starts false has to be added
    // there.
    for (bool flag : named)
        EXPECT_FALSE(flag);
    EXPECT_TRUE(info.hasConfigurableEvents);
    EXPECT_TRUE(info.hasCanTerminationResistor);
    EXPECT_TRUE(info.hasCanRequest);
    EXPECT_TRUE(info.hasEditableScreenSelector);
    // A function and not a stored flag: it answers true for the default type 0 and, further down,
    // false for type 8.
    EXPECT_TRUE(info.hasPerScreenTimerTriggers());
}

TEST_F(DisplayTypeInfoTest, SelectingAModel)
{
    // The callback receives a description already set to the defaults and changes only what
    // differs. No display name is given, so the list is expected to hold the name, decoded from
    // UTF-8.
    DisplayModelTable::instance().registerModel(50, [](DisplayTypeInfo& info) {
        info.width = 800;
        info.height = 480;
        info.frameFactor = 4;
        info.hasLogging = true;
        info.name = "Wide \xc3\xa9";
    });
    DisplayModelTable::instance().registerModel(51, [](DisplayTypeInfo& info) {
        info.nCAN = 2;
        info.displayNames = {u"Fifty-one"};
    });

    DisplayTypeInfo info;
    info.setType(50);
    EXPECT_EQ(info.type, 50);
    // Computed from what the callback set: 800 * 480 * 4 is 1536000, and the expected size is
    // twice that. With the default size of the second model, 320 * 240 * 4 gives its 307200.
    EXPECT_EQ(info.frameMemory, 3072000u);
    EXPECT_TRUE(info.hasLogging);
    EXPECT_EQ(info.displayNames, (std::vector<zarn::String>{u"Wide é"}));

    // A second model starts again from the defaults.
    info.setType(51);
    EXPECT_FALSE(info.hasLogging);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.nCAN, 2);
    EXPECT_EQ(info.frameMemory, 307200u);
    // A display name set by the model is kept; the name itself, still the default here, is not
    // added to it.
    EXPECT_EQ(info.displayNames, (std::vector<zarn::String>{u"Fifty-one"}));

    // Also after type 0: nothing set by hand survives a selection.
    DisplayTypeInfo fresh;
    // Set before the selection, to show that setType resets the whole description even when no
    // model was selected earlier. Type 8 is not registered by this test, and its display name
    // falls back to the default name.
    fresh.hasCANFD = true;
    fresh.setType(8);
    EXPECT_FALSE(fresh.hasCANFD);
    EXPECT_FALSE(fresh.hasPerScreenTimerTriggers());
    EXPECT_EQ(fresh.displayNames, (std::vector<zarn::String>{u"UNKNOWN"}));
}

} // namespace
