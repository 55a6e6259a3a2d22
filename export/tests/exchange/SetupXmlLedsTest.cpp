// The LEDs page's setup travels: shift lights calculated as the page
// calculates them (the rule-based setup off), an LED driven by the user's
// alarm in a colour of its own, and the setup type; the import brings them
// back without a message, and the setup item by item and value by value.

#include "ExchangeTestSupport.h"
#include "RoundTripExpectations.h"
#include "RoundTripOracle.h"

#include <channels/model/LEDSetup.h>
#include <leds/model/LEDModel.h>

#include <setup/document/SetupFileTypes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace exchangetest;

class SetupXmlLedsTest : public zarn::test::TempDirTest {
protected:
    SetupXmlLedsTest() : TempDirTest("export-leds") {}

    static const DisplayLED& ledLabelled(const LEDLayout& layout, const char16_t* label)
    {
        for (const DisplayLED& led : layout.leds)
            if (led.label == zarn::String(label))
                return led;
        throw std::runtime_error("no such LED");
    }
    static uint16_t colourNamed(const leds::LEDModel& model, const char16_t* name)
    {
        const uint16_t value = model.colourModel()->valueOf(zarn::String(name));
        if (value == leds::LEDColourModel::kNoValue)
            throw std::runtime_error("no such colour");
        return value;
    }

    ProgramEnvironment environment_;
};

// ZCW-43: "Use Rule Based Setup" off, Channel RPM, Start 6000, Increment
// 250, Calculate; L1 driven by an alarm, in red.
TEST_F(SetupXmlLedsTest, CalculatedShiftLightsAndAnLedsColourComeBack)
{
    const std::shared_ptr<SetupModel> setup = newProgramSetup(20);
    auto* ledSetup = dynamic_cast<channels::LEDSetup*>(&setup->ledSetup());
    ASSERT_NE(ledSetup, nullptr);
    const LEDLayout& layout = *setup->displayTypeInfo().leds;
    ASSERT_TRUE(ledSetup->changeSetupType(layout.ledGaugeType));
    channels::UnifiedChannel& rpm = addChannel(*setup, TID_SCALAR, "RPM");
    channels::UnifiedChannel& alarm = addChannel(*setup, TID_ALARM, "Oil Warning");
    {
        leds::LEDModel model(setup);
        model.setShiftLightSource(zarn::GuardedPtr<Channel>(&rpm));
        model.calculateShiftLights(6000, 250);
        const DisplayLED& left = ledLabelled(layout, u"L1");
        model.setChannel(left, zarn::GuardedPtr<Channel>(&alarm));
        model.setColour(left, colourNamed(model, u"Red"));
    }
    setup->flushChannelChanges();

    const RoundTrip trip = roundTrip(*setup, dir(), "leds." + zarn::toUtf8(setupExtensionFor(20)));
    expectWhole(trip, "leds");
    ASSERT_TRUE(trip.imported);

    // What the LEDs page shows of the import.
    auto [back, log] = importDisplaySetupXml(trip.first.data(), trip.first.size(), u"leds.xml");
    ASSERT_TRUE(back) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(texts(log), std::vector<std::string>{});
    leds::LEDModel model(back);
    for (size_t k = 0; k < layout.shiftLights.size(); ++k)
        EXPECT_EQ(model.shiftLightLimit(layout.shiftLights[k]), 6000.0 + 250.0 * static_cast<double>(k)) << k;
    ASSERT_TRUE(model.shiftLightSource());
    const DisplayLED& left = ledLabelled(layout, u"L1");
    EXPECT_EQ(zarn::toUtf8(model.colourName(left)), "Red");
    ASSERT_TRUE(model.channel(left));
    EXPECT_EQ(zarn::toUtf8(model.channel(left)->name()), "Oil Warning");
    for (const uint8_t shift : layout.shiftLights)
        EXPECT_NE(zarn::toUtf8(model.colourName(layout.leds[shift])), "OFF") << shift;
}

} // namespace
