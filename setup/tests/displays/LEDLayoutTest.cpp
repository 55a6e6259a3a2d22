// The LED layout record: its defaults, and every display's layout held to
// what the LED models read of it.
#include "setup/displays/DisplayTypeInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The display types that have an LED bar.
constexpr uint16_t kLedDisplays[] = {8, 12, 20, 21, 22, 23, 24};

std::shared_ptr<const LEDLayout> layoutOf(uint16_t type)
{
    DisplayTypeInfo info;
    info.setType(type);
    return info.leds;
}

TEST(LEDLayoutTest, Defaults)
{
    const LEDLayout layout;
    EXPECT_EQ(layout.layoutName, "");
    EXPECT_EQ(layout.ledGaugeType, 32);
    EXPECT_EQ(layout.rulesGaugeType, 0);
    EXPECT_FALSE(layout.monochrome);
    EXPECT_EQ(layout.minBrightness, 1.0);
    EXPECT_EQ(layout.maxBrightness, 7.0);
    EXPECT_EQ(layout.colourVid, 1034);
    EXPECT_EQ(layout.offColour, 0);
    EXPECT_EQ(layout.locked, 0);
    EXPECT_EQ(layout.coloursLocked, 0);
    EXPECT_EQ(layout.flashRateVid, 0);
    EXPECT_EQ(layout.flashRateDefault, 500);
    EXPECT_EQ(layout.flashReferenceBase, 0);
    EXPECT_TRUE(layout.leds.empty() && layout.gridLeds.empty() && layout.shiftLights.empty() && layout.colours.empty());

    const DisplayLED led;
    EXPECT_EQ(led.alpha, 255);
    EXPECT_EQ(led.driveReferenceId(), 1) << "an unnumbered LED is referenced at index + 1";
    DisplayLED numbered;
    numbered.index = 4;
    numbered.driveReference = 13;
    EXPECT_EQ(numbered.driveReferenceId(), 13);

    // The former names still name the record.
    static_assert(std::is_same_v<LedDescription, LEDLayout>);
    static_assert(std::is_same_v<LedItem, DisplayLED>);
}

TEST(LEDLayoutTest, EveryDisplayLayout)
{
    const char* const names[] = {"Red", "Green", "Blue", "Orange", "Magenta", "Yellow", "Cyan", "White"};
    for (uint16_t type : kLedDisplays) {
        SCOPED_TRACE(type);
        const auto layout = layoutOf(type);
        ASSERT_NE(layout, nullptr);
        // Nothing is locked on any display, and colours are stored under the fill colour.
        EXPECT_EQ(layout->locked, 0);
        EXPECT_EQ(layout->coloursLocked, 0);
        EXPECT_EQ(layout->colourVid, 1034);
        EXPECT_EQ(layout->minBrightness, 1.0);
        EXPECT_EQ(layout->maxBrightness, 7.0);

        // The colour lists: off first (the off colour), then 1-8, a colour's value its position.
        ASSERT_GE(layout->colours.size(), 9u);
        EXPECT_EQ(layout->offColour, 0);
        EXPECT_TRUE(layout->colours[0].name == u"OFF" || layout->colours[0].name == u"Off");
        for (size_t i = 0; i < layout->colours.size(); ++i)
            EXPECT_EQ(layout->colours[i].index, i);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(layout->colours[i + 1].name, zarn::fromUtf8(names[i]));
        if (layout->hasChannelColour) {
            ASSERT_LT(layout->channelColourPosition, layout->colours.size());
            EXPECT_EQ(layout->colours[layout->channelColourPosition].name, u"Channel");
        }
        if (layout->hasSecondChannelColour) {
            ASSERT_LT(layout->secondChannelColourPosition, layout->colours.size());
            EXPECT_EQ(layout->colours[layout->secondChannelColourPosition].name, u"Channel RGB111");
        }

        // The flash rate is the gauge's milliseconds where there is one, with its flash channels at 1000.
        EXPECT_TRUE(layout->flashRateVid == 0 || layout->flashRateVid == 1067);
        EXPECT_EQ(layout->flashRateDefault, 500);
        EXPECT_TRUE(layout->flashReferenceBase == 0 || layout->flashReferenceBase == 1000);

        // Every listed LED is in the table, each LED at its own index.
        for (size_t i = 0; i < layout->leds.size(); ++i)
            EXPECT_EQ(layout->leds[i].index, i);
        for (const auto* list : {&layout->gridLeds, &layout->ruleLeds, &layout->shiftLights, &layout->triggerItems})
            for (uint8_t n : *list)
                EXPECT_LT(n, layout->leds.size());
        // Shift lights are shown in the grid.
        for (uint8_t n : layout->shiftLights)
            EXPECT_NE(std::find(layout->gridLeds.begin(), layout->gridLeds.end(), n), layout->gridLeds.end()) << int(n);
        // Only a shift-light-only bar is monochrome, and it has shift lights.
        if (layout->monochrome) {
            EXPECT_FALSE(layout->shiftLights.empty());
        }
    }
}

TEST(LEDLayoutTest, GridColumnsPerDisplay)
{
    // What decides the LED grid's columns: shift-light-only, shift lights, flash channels.
    struct Case {
        uint16_t type;
        bool monochrome;
        size_t shiftLights;
        uint16_t flashReferenceBase;
        size_t gridLeds;
    };
    const Case table[] = {{8, true, 8, 0, 8},     {12, false, 0, 0, 8},     {20, false, 9, 0, 13},     
                          {21, false, 0, 1000, 12},{22, false, 0, 1000, 18}, {23, false, 0, 1000, 23},
                          {24, false, 0, 0, 0}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.type);
        const auto layout = layoutOf(c.type);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->monochrome, c.monochrome);
        EXPECT_EQ(layout->shiftLights.size(), c.shiftLights);
        EXPECT_EQ(layout->flashReferenceBase, c.flashReferenceBase);
        EXPECT_EQ(layout->gridLeds.size(), c.gridLeds);
    }
}

} // namespace
