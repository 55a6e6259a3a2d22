// Action records: labels, codes and the channel rule.

#include <channels/events/EventAction.h>

#include <gtest/gtest.h>

using zarn::String;
using channels::EventAction;

namespace {

TEST(EventAction, ButtonActionsAreLabelledByButtonAndPressKind)
{
    struct Case {
        uint8_t button;
        uint8_t press;
        const char16_t* label;
        uint16_t code;
    };
    // The code is the press kind times 256 plus the button, so button 2 with press kind 1 gives 1
    // * 256 + 2 = 258, and 5 with 4 gives 1029. Unknown values are packed the same way: 9 * 256 +
    // 1 = 2305.
    const Case cases[] = {
        {1, 0, u"Reset click", 1},
        {2, 1, u"Select long click", 258},
        {4, 2, u"Down hold", 516},
        {5, 4, u"Up long hold", 1029},
        // Unknown codes have empty names; the separator stays.
        {7, 0, u" click", 7},
        {1, 9, u"Reset ", 2305},
    };
    for (const Case& c : cases) {
        const EventAction action = EventAction::forButton(c.button, c.press);
        EXPECT_EQ(action.label, String(c.label)) << int(c.button) << "/" << int(c.press);
        EXPECT_TRUE(action.channelName.empty());
        EXPECT_FALSE(action.isChannelAction());
        EXPECT_EQ(action.buttonCode, c.button);
        EXPECT_EQ(action.pressKind, c.press);
        EXPECT_EQ(action.code(), c.code);
    }
}

TEST(EventAction, ChannelActionReadsActionedWithCode1023)
{
    const EventAction action = EventAction::forChannel(u"Lap Trigger");
    EXPECT_EQ(action.channelName, String(u"Lap Trigger"));
    EXPECT_EQ(action.label, String(u"Lap Trigger actioned"));
    // Channel actions share one fixed pair, giving 3 * 256 + 255 = 1023 whatever the channel, so
    // only the name tells two of them apart.
    EXPECT_EQ(action.buttonCode, 255);
    EXPECT_EQ(action.pressKind, 3);
    EXPECT_EQ(action.code(), 1023);
    EXPECT_TRUE(action.isChannelAction());
}

TEST(EventAction, EmptyRecordHasEmptyTextsAndCodeZero)
{
    const EventAction action;
    EXPECT_TRUE(action.channelName.empty());
    EXPECT_TRUE(action.label.empty());
    EXPECT_EQ(action.code(), 0);
    // The empty record equals any other empty one, which lets the action model return it for a row
    // out of range.
    EXPECT_EQ(action, EventAction{});
    EXPECT_NE(action, EventAction::forButton(1, 0));
}

} // namespace
