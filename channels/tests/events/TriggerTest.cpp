/*
 * Checks how a trigger's events are described, loaded, compared, applied and cleared, using texts,
 * stored events and the undo position. A test calls openTrigger, fills the document through
 * button, alarmOnPage or addEvent, calls the channels functions and reads the result back as short
 * strings such as "1:0" for key 1 with action 0. An alarm channel has two parts: an event on its
 * page whose key is a slot, and a gauge on page 0 holding that key and the channel. Many
 * expectations follow from this split, since the two parts can be removed at different times.
 */
#include "TriggerDocument.h"

#include "zarn/base/Exception.h"

#include <string>
#include <vector>

namespace channeltest {
namespace {

using channels::EventAction;
using channels::TriggerEntries;
using channels::TriggerPageCache;

// --- texts ---

struct TextCase {
    const char* name;
    std::function<void()> arrange;
    const char* shortText;
    const char* longText;
};

TEST_F(TriggerDocumentTest, DescribesTheTriggerPerScreen)
{
    // The short text folds what it can't fit: equal pages merge under "Multiple Screens", while
    // unequal pages, three conditions or two alarms become a placeholder. The long text keeps a
    // block per page with settings, so pages 0, 1 and 3 are listed and page 2 is skipped.
    const TextCase cases[] = {
        {"no events", [] {}, "", ""},
        {"reset button on page 0",
         [this] {
             button(0, 1, 0);
             button(0, 1, 2);
         },
         "Screen 0: Reset Button [Click, Hold]", "Screen 0:\nReset Button [Click, Hold]"},
        {"keys ascending, actions in event order",
         [this] {
             // The arguments are page, key and action. Key 3 is written first but listed last,
             // while key 1 keeps its events' order, so action 1 comes before action 0.
             button(2, 3, 2);
             button(2, 1, 1);
             button(2, 1, 0);
         },
         "Screen 2: Reset Button [Long Click, Click], Button3 [Hold]",
         "Screen 2:\nReset Button [Long Click, Click], Button3 [Hold]"},
        {"same on two pages",
         [this] {
             button(0, 1, 0);
             button(1, 1, 0);
         },
         "Multiple Screens: Reset Button [Click]", "Screen 0:\nReset Button [Click]\n\nScreen 1:\nReset Button [Click]"},
        {"different on two pages",
         [this] {
             button(0, 1, 0);
             button(1, 2, 0);
             button(3, 1, 0);
         },
         "Multiple Screens: { Mixed Configurations }",
         "Screen 0:\nReset Button [Click]\n\nScreen 1:\nSelect Button [Click]\n\nScreen 3:\nReset Button [Click]"},
        {"other effects, other targets and events without action or key are left out",
         [this] {
             // Each of these four events misses the filter by one field: effect, target, key or
             // action, where -1 leaves the value out. Key 5 below is the one that passes.
             addEvent(0, 1, kEffect + 1, 0, target());
             addEvent(0, 1, kEffect, 0, channelItem("Oil"));
             addEvent(0, -1, kEffect, 0, target());
             addEvent(0, 2, kEffect, -1, target());
             button(0, 5, 1);
         },
         "Screen 0: Up Button [Long Click]", "Screen 0:\nUp Button [Long Click]"},
        {"one alarm after the buttons",
         [this] {
             button(1, 1, 0);
             alarmOnPage(1, "Hot");
         },
         "Screen 1: Reset Button [Click] Hot: Oil > 120", "Screen 1:\nReset Button [Click]\nHot:\nOil > 120"},
        {"two conditions of an automatic alarm",
         [this] { alarmOnPage(0, "Auto Pair"); },
         "Screen 0: Oil > 120 AND Water <= 95.5", "Screen 0:\n\n\nOil > 120 AND\nWater <= 95.5"},
        {"three conditions",
         [this] { alarmOnPage(0, "Triple"); },
         "Screen 0: Triple: { multiple conditions }", "Screen 0:\n\nTriple:\nOil > 1 OR\nWater  0\n? < 3"},
        {"two alarms, each listed in full",
         [this] {
             alarmOnPage(0, "Hot");
             alarmOnPage(0, "Plain");
         },
         "Screen 0: { Multiple Alarms }", "Screen 0:\n\nHot:\nOil > 120\nPlain"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        openTrigger();
        c.arrange();
        EXPECT_EQ(zarn::toUtf8(channels::describeShort(trigger())), c.shortText);
        EXPECT_EQ(zarn::toUtf8(channels::describeLong(trigger())), c.longText);
        closeTrigger();
    }
}

TEST_F(TriggerDocumentTest, OnTheDisplayWithoutPerScreenTriggersKeys100And101AreButtons)
{
    openTrigger("ovkvx7");
    button(0, 100, 0);
    alarmOnPage(0, "Hot");
    // Keys 100 and 101 belong to buttons on this display, so the first alarm gets slot 102
    // although 101 is free, and the event on key 100 isn't mistaken for an alarm.
    EXPECT_EQ(slotOf("Hot"), 102);
    EXPECT_EQ(zarn::toUtf8(channels::describeShort(trigger())), "Screen 0: Button100 [Click] Hot: Oil > 120");
}

TEST_F(TriggerDocumentTest, TheAlarmChannelsOfAPageComeThroughTheGaugesOfPageZero)
{
    openTrigger();
    alarmOnPage(2, "Hot");
    alarmOnPage(2, "Plain");
    // A second gauge of Hot's key, of another kind, counts too.
    addGauge(0, slotOf("Hot"), channelItem("Hot"), 3);
    // The page's slot events are matched by key to gauges on page 0. Two gauges hold Hot's key, so
    // Hot is expected twice.
    std::vector<std::string> names;
    for (const auto& item : channels::alarmChannelsOnPage(trigger(), 2))
        names.push_back(zarn::toUtf8(::nameOf(*item)));
    EXPECT_EQ(names, (std::vector<std::string>{"Hot", "Hot", "Plain"}));
    EXPECT_TRUE(channels::alarmChannelsOnPage(trigger(), 1).empty());
    EXPECT_TRUE(channels::alarmChannelsOnPage(trigger(), 40).empty());
}

TEST_F(TriggerDocumentTest, ValuesOfAnotherWidthReadAsAbsent)
{
    openTrigger();
    const Item event = button(0, 1, 0);
    button(0, 2, 1);
    // A key stored as two bytes is a damaged event: it is left out, not fatal.
    uint16_t wide = 1;
    event->setValue(VID_KEY_ID, &wide, sizeof(wide));
    EXPECT_EQ(zarn::toUtf8(channels::describeShort(trigger())), "Screen 0: Select Button [Long Click]");
}

// --- the dialog's working copy ---

TEST_F(TriggerDocumentTest, LoadsAPageAsButtonEntriesThenChannels)
{
    openTrigger();
    button(1, 2, 1);
    button(1, 1, 2);
    button(1, 1, 0);
    button(1, 3, 0);  // not a trigger button of the display
    alarmOnPage(1, "Hot");
    const TriggerEntries entries = channels::loadTriggerPage(trigger(), 1);
    // Entries run by key, and within a key by event order: key 2 was added first but follows key
    // 1, whose Hold stays ahead of its Click.
    EXPECT_EQ(describe(entries), "1:2 Reset Button Hold|1:0 Reset Button Click|2:1 Select Button Long Click|Hot actioned");
    EXPECT_TRUE(channels::loadTriggerPage(trigger(), 2).empty());
}

TEST_F(TriggerDocumentTest, PagesAgreeWhenTheyHoldTheSameSettingsInAnyOrder)
{
    openTrigger();
    const EventAction click = channels::triggerButtonEntry(*model, 1, 0);
    const EventAction hold = channels::triggerButtonEntry(*model, 1, 2);
    const EventAction hot = channels::triggerChannelEntry(u"Hot");
    const TriggerPageCache cache{{0, {click, hold}}, {1, {hold, click}}, {2, {click}}, {3, {click, hot}}, {4, {}}};
    struct Case {
        std::vector<uint16_t> pages;
        bool agree;
    };
    // Page 4 has no entries but is in the cache, so it agrees with itself. Page 9, which the cache
    // lacks, and an empty page list both give no value.
    const Case cases[] = {{{0}, true}, {{0, 1}, true}, {{0, 2}, false}, {{2, 3}, false},
                          {{4}, true}, {{0, 9}, false}, {{}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pages));
        const auto agreed = channels::agreedEntries(cache, c.pages);
        EXPECT_EQ(agreed.has_value(), c.agree);
    }
}

// --- applying ---

TEST_F(TriggerDocumentTest, ApplyWritesButtonsAsOneStepThatUndoesWhole)
{
    openTrigger();
    // This event already matches the entry for key 2 applied below, so the same item must survive.
    // The new events are appended behind it, giving "2:1 1:0 1:2".
    const Item kept = button(0, 2, 1);
    const int before = history.position();
    channels::applyTriggerSelection(trigger(), u"Lap",
                                    {{0, {entry(1, 0), entry(1, 2), entry(2, 1)}}, {1, {entry(4, 0)}}});
    // Two pages are written but the position moves by one, which lets the single undo below
    // restore both.
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Set Trigger");
    EXPECT_EQ(zarn::toUtf8(channels::describeShort(trigger())), "Multiple Screens: { Mixed Configurations }");
    EXPECT_EQ(keysOnPage(0), "2:1 1:0 1:2");
    EXPECT_TRUE(kept->isValid());
    EXPECT_EQ(keysOnPage(1), "4:0");
    history.undo();
    EXPECT_EQ(keysOnPage(0), "2:1");
    EXPECT_EQ(keysOnPage(1), "");
}

TEST_F(TriggerDocumentTest, ARowThatMatchesInAnotherOrderStaysAndOneThatDiffersIsRewritten)
{
    openTrigger();
    // The fourth argument is the priority. Key 1 has the selection's two actions in another order,
    // so both events stay. Key 2 has one action where the selection has two, so its row is
    // replaced whole: select goes although its action is still wanted, the highest remaining
    // priority is 5, and the new events get 6 and 7.
    const Item hold = button(0, 1, 2, 4);
    const Item click = button(0, 1, 0, 5);
    const Item select = button(0, 2, 0, 6);
    channels::applyTriggerSelection(trigger(), u"Lap", {{0, {entry(1, 0), entry(1, 2), entry(2, 0), entry(2, 1)}}});
    EXPECT_TRUE(hold->isValid());
    EXPECT_TRUE(click->isValid());
    EXPECT_FALSE(select->isValid());
    // The rewritten row's events come fresh, after the page's highest priority.
    EXPECT_EQ(priorities(0, 2), "6 7");
}

TEST_F(TriggerDocumentTest, TriggerChannelsGetTheirSlotAndAWatchGauge)
{
    openTrigger();
    channels::applyTriggerSelection(trigger(), u"Lap", {{1, {channels::triggerChannelEntry(u"Hot")}}});
    const int slot = slotOf("Hot");
    EXPECT_EQ(slot, 100);
    EXPECT_EQ(keysOnPage(1), "100:3");
    EXPECT_EQ(zarn::toUtf8(channels::describeShort(trigger())), "Screen 1: Hot: Oil > 120");

    // Removing every channel of the page removes its output events.
    channels::applyTriggerSelection(trigger(), u"Lap", {{1, {}}});
    EXPECT_EQ(keysOnPage(1), "");
    EXPECT_EQ(lastStep(), "Set Trigger");
    // The event gauge of page 0 goes only when page 0 is applied and no page uses the slot.
    EXPECT_EQ(slotGauges(), 1);
    channels::applyTriggerSelection(trigger(), u"Lap", {{0, {}}});
    EXPECT_EQ(slotGauges(), 0);
}

TEST_F(TriggerDocumentTest, ChannelsWithoutANumericValueOrThatLeftAreSkipped)
{
    openTrigger();
    channels::applyTriggerSelection(
        trigger(), u"Lap",
        {{0, {channels::triggerChannelEntry(u"Words"), channels::triggerChannelEntry(u"Gone"), entry(1, 0)}}});
    EXPECT_EQ(keysOnPage(0), "1:0");
    EXPECT_EQ(slotGauges(), 0);
}

TEST_F(TriggerDocumentTest, PagesThatDoNotExistWriteNothing)
{
    openTrigger();
    channels::applyTriggerSelection(trigger(), u"Lap", {{12, {entry(1, 0), channels::triggerChannelEntry(u"Hot")}}});
    // Slot gauges live on page 0, which does exist, so the missing page 12 has to be noticed
    // before Hot is given a slot; otherwise a gauge would remain with no event using it.
    EXPECT_EQ(slotGauges(), 0);
}

TEST_F(TriggerDocumentTest, AFullSlotRangeTakesTheWholeApplyBack)
{
    openTrigger();
    // Gauges of another kind hold the slots, so no orphan clean-up frees one.
    for (int key = 100; key <= 254; ++key)
        addGauge(0, key, nullptr, 3);
    const int before = history.position();
    const int gauges = count(0, TID_GAUGE);
    std::string error;
    // Page 1's channel entry finds no free slot and throws. The button entries need no slot and
    // could have been written by then, yet the undo position and both pages must read as before.
    try {
        channels::applyTriggerSelection(trigger(), u"Lap",
                                        {{0, {entry(1, 0)}}, {1, {entry(2, 0), channels::triggerChannelEntry(u"Hot")}}});
    } catch (const zarn::Exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "No more event slots available");
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(keysOnPage(0), "");
    EXPECT_EQ(keysOnPage(1), "");
    EXPECT_EQ(count(0, TID_GAUGE), gauges);
}

// --- clearing and the default reset trigger ---

TEST_F(TriggerDocumentTest, ClearingRemovesSlotEventsEverywhereAndButtonsOfPageZero)
{
    openTrigger();
    button(0, 1, 0);
    button(1, 1, 0);
    alarmOnPage(0, "Hot");
    alarmOnPage(2, "Plain");
    const Item other = addEvent(0, 1, kEffect + 1, 0, target());
    channels::clearTrigger(trigger());
    EXPECT_EQ(lastStep(), "Reset Timer Trigger");
    EXPECT_EQ(keysOnPage(0), "");
    EXPECT_EQ(keysOnPage(1), "1:0");
    EXPECT_EQ(keysOnPage(2), "");
    EXPECT_EQ(slotGauges(), 0);
    EXPECT_TRUE(other->isValid());
    history.undo();
    EXPECT_EQ(keysOnPage(0), "1:0 100:3");
    EXPECT_EQ(slotGauges(), 2);
}

TEST_F(TriggerDocumentTest, TheDefaultResetTriggerIsTheResetButtonsThreeActions)
{
    openTrigger();
    const Item select = button(0, 2, 0);
    button(0, 1, 1, 3);
    alarmOnPage(1, "Hot");
    channels::setDefaultResetTrigger(trigger());
    EXPECT_EQ(lastStep(), "Set Timer Trigger Key");
    // Key 1 had action 1 with priority 3. It now has actions 1, 0 and 2, all at priority 10, with
    // the old action still first. Key 2 is untouched and the alarm's event on page 1 is gone.
    EXPECT_EQ(keysOnPage(0), "2:0 1:1 1:0 1:2");
    EXPECT_EQ(priorities(0, 1), "10 10 10");
    EXPECT_TRUE(select->isValid());
    EXPECT_EQ(keysOnPage(1), "");
}

TEST_F(TriggerDocumentTest, AnEmptyTriggerDoesNothing)
{
    openTrigger();
    const int before = history.position();
    // With a default-constructed trigger the three writing calls have to leave the undo position
    // alone, and the text is empty.
    const channels::Trigger none;
    channels::clearTrigger(none);
    channels::setDefaultResetTrigger(none);
    channels::applyTriggerSelection(none, u"", {{0, {entry(1, 0)}}});
    EXPECT_EQ(channels::describeShort(none), zarn::String());
    EXPECT_EQ(history.position(), before);
}

} // namespace
} // namespace channeltest
