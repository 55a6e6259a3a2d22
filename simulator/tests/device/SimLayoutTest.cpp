// The device layout the host's description gives, and the buttons' values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/device/SimLayout.h"
#include "zarn/base/Exception.h"

namespace {

using simulator::SimLayout;

// The parse is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value. After a failure the layout is still read from whatever the object holds.
SimLayout layoutOf(const std::string& json)
{
    zarn::JsonObject object;
    EXPECT_TRUE(zarn::JsonValue::parseObject(json, object).ok()) << json;
    SimLayout layout;
    simulator::readSimLayout(object, layout);
    return layout;
}

// names and analogIds run in parallel, one entry per expected button. analogs and beacons are only
// counts.
struct ButtonCase {
    const char* json;
    std::vector<std::string> names;
    std::vector<uint16_t> analogIds;
    size_t analogs;
    size_t beacons;
};

// Without a layout object the two default buttons appear, but no analogs and no beacon. Within a
// layout object each missing list gets its defaults, while an empty list stays empty. The ids 1002
// and 1000 are given to a pair of buttons that name none; with three buttons, or once one of the
// pair has its own a2d, the rest get 65535. Entries that are not objects are skipped before the
// buttons are counted.
TEST(SimLayoutTest, DefaultsFollowWhatTheLayoutLeavesOut)
{
    const ButtonCase cases[] = {
        {"{}", {"Change Page", "Reset Min/Max Values"}, {1002, 1000}, 0, 0},
        {R"({"layout":7})", {"Change Page", "Reset Min/Max Values"}, {1002, 1000}, 0, 0},
        {R"({"layout":{}})", {"Change Page", "Reset Min/Max Values"}, {1002, 1000}, 16, 1},
        {R"({"layout":{"buttons":[]}})", {}, {}, 16, 1},
        {R"({"layout":{"buttons":[{"name":"A"},{"name":"B"}]}})", {"A", "B"}, {1002, 1000}, 16, 1},
        {R"({"layout":{"buttons":[{"name":"A"},{"name":"B"},{"name":"C"}]}})", {"A", "B", "C"},
         {65535, 65535, 65535}, 16, 1},
        {R"({"layout":{"buttons":[{"name":"A","a2d":1500},{"name":"B"}]}})", {"A", "B"}, {1500, 65535}, 16, 1},
        {R"({"layout":{"buttons":[1,{"name":"A"},"x",{"name":"B"}],"analogs":[],"beacons":[]}})", {"A", "B"},
         {1002, 1000}, 0, 0},
    };
    for (const ButtonCase& c : cases) {
        // Adds the case's JSON to any failure below, as the checks themselves do not name the
        // case.
        SCOPED_TRACE(c.json);
        const SimLayout layout = layoutOf(c.json);
        std::vector<std::string> names;
        std::vector<uint16_t> ids;
        for (const auto& b : layout.buttons) {
            names.push_back(b.name);
            ids.push_back(b.analogId);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(ids, c.analogIds);
        EXPECT_EQ(layout.analogs.size(), c.analogs);
        EXPECT_EQ(layout.beacons.size(), c.beacons);
    }
}

// Names count from 01 with two digits, while ids count from 0, so "Analog 10" has id 9.
TEST(SimLayoutTest, DefaultAnalogsAndBeacon)
{
    const SimLayout layout = layoutOf(R"({"layout":{"buttons":[]}})");
    ASSERT_EQ(layout.analogs.size(), 16u);
    EXPECT_EQ(layout.analogs[0].name, "Analog 01");
    EXPECT_EQ(layout.analogs[0].id, 0);
    EXPECT_EQ(layout.analogs[8].name, "Analog 09");
    EXPECT_EQ(layout.analogs[9].name, "Analog 10");
    EXPECT_EQ(layout.analogs[15].name, "Analog 16");
    EXPECT_EQ(layout.analogs[15].id, 15);
    ASSERT_EQ(layout.beacons.size(), 1u);
    EXPECT_EQ(layout.beacons[0].name, "Beacon");
    EXPECT_EQ(layout.beacons[0].messageId, 1u);
}

TEST(SimLayoutTest, NumbersComeFromNumbersBooleansAndTexts)
{
    const SimLayout layout = layoutOf(
        R"({"layout":{"buttons":[{"x":"12","y":true,"w":70000,"h":-1,"a2d":"oops","states":3.9,
           "rotary_breakpoints":["0x10",true,7,"-3",null]}],
           "analogs":[{"id":"5","name":"Oil"},{"name":"X"}],"beacons":[{"msgid":40,"name":"Lap"}]}})");
    ASSERT_EQ(layout.buttons.size(), 1u);
    const auto& b = layout.buttons[0];
    EXPECT_EQ(b.x, 12u);
    EXPECT_EQ(b.y, 1u);
    // Sizes keep only their low 16 bits: 70000 becomes 4464, and -1 becomes 65535. Neither is an
    // error.
    EXPECT_EQ(b.w, uint32_t(70000 & 0xFFFF));
    EXPECT_EQ(b.h, 65535u);
    EXPECT_EQ(b.analogId, 65535) << "a text that is no number gives the default";
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(b.stateCount, 3);
    // Texts may be hexadecimal, so "0x10" is 16, and true counts as 1. The text "-3" and null both
    // give 0 and keep their place in the list.
    EXPECT_EQ(b.breakpoints, (std::vector<double>{16, 1, 7, 0, 0}));
    ASSERT_EQ(layout.analogs.size(), 2u);
    EXPECT_EQ(layout.analogs[0].id, 5);
    // An analog without an id gets 65535, not its position in the list.
    EXPECT_EQ(layout.analogs[1].id, 65535);
    EXPECT_EQ(layout.beacons[0].messageId, 40u);
}

// Breakpoints given as numbers are converted strictly, unlike the button sizes, which wrap. A
// fraction, a negative number and 4294967296, one more than 32 bits can hold, all throw. The text
// "-3" in the test above gives 0 instead.
TEST(SimLayoutTest, ABreakpointThatIsNoWholeNumberIsANarrowingError)
{
    for (const char* json : {R"({"layout":{"buttons":[{"rotary_breakpoints":[1.5]}]}})",
                             R"({"layout":{"buttons":[{"rotary_breakpoints":[-1]}]}})",
                             R"({"layout":{"buttons":[{"rotary_breakpoints":[4294967296]}]}})"}) {
        zarn::JsonObject object;
        ASSERT_TRUE(zarn::JsonValue::parseObject(json, object).ok());
        SimLayout layout;
        EXPECT_THROW(simulator::readSimLayout(object, layout), zarn::narrow_cast_error) << json;
    }
}

// A rotary button reports the middle between the breakpoint of its state and the next one: state 0
// gives (100 + 200) / 2 = 150 and state 1 gives 250. States 2 and 3 have no next breakpoint and
// report the last one, 300.
TEST(SimLayoutTest, RotaryButtonsReportTheirBreakpoints)
{
    SimLayout layout = layoutOf(R"({"layout":{"buttons":[{"states":4,"rotary_breakpoints":[100,200,300]}]}})");
    auto& rotary = layout.buttons[0];
    std::vector<uint16_t> values;
    for (int press = 0; press < 5; ++press) {
        // The value is read before the press, so the first entry belongs to state 0. Only the
        // press moves the state on; if the release did too, the list would skip states.
        values.push_back(simulator::buttonValue(rotary));
        simulator::applyButtonPress(rotary, true);
        simulator::applyButtonPress(rotary, false);
    }
    EXPECT_EQ(values, (std::vector<uint16_t>{150, 250, 300, 300, 150})) << "state 3 wraps to 0";

    // A button left at its defaults is a plain push button: 1 while pressed and 0 after release.
    simulator::SimLayoutButton push;
    simulator::applyButtonPress(push, true);
    EXPECT_EQ(simulator::buttonValue(push), 1);
    simulator::applyButtonPress(push, false);
    EXPECT_EQ(simulator::buttonValue(push), 0);

    simulator::SimLayoutButton bare;
    bare.stateCount = 3;
    simulator::applyButtonPress(bare, true);
    // A second press without a release between them still counts, so the state reaches 2.
    simulator::applyButtonPress(bare, true);
    EXPECT_EQ(simulator::buttonValue(bare), 2) << "without breakpoints the state itself";
}

} // namespace
