/*
 * Exercises the alarm trigger model against a setup document, checking both what the model answers
 * and what the store holds: the trigger output, its maths item, and the gauge and keypad event of
 * key 100 on page 0. A test opens a document with some alarm channels, ticks or unticks them
 * through the model, then reads the result back. The undo history is part of what is checked, as
 * its position shows whether a call wrote one step or none. Other tests supply a trigger by file,
 * preview or direct insertion, to fix when bad references are repaired and when they are only
 * skipped.
 */
#include "AlarmTriggerDocument.h"

#include "zarn/base/Exception.h"

#include <string>
#include <vector>

namespace channeltest {
namespace {

using channels::AlarmTriggerModel;
using AlarmTriggerModelTest = AlarmTriggerDocumentTest;

// Runs its tests once per display case, so the expected alarm page and free slot come from the
// parameter and not from constants.
class AlarmTriggerDisplayTest : public AlarmTriggerModelTest, public ::testing::WithParamInterface<DisplayCase> {};

// Only A1 of the two alarms is ever ticked, so one tick is the first and its removal the last: the
// first must build the whole structure and the second must take all of it down.
TEST_P(AlarmTriggerDisplayTest, FirstTickMakesTheTriggerAndItsEventTheLastTakesThemAway)
{
    const DisplayCase& c = GetParam();
    openAlarms(2, {}, c);
    // The page is known before any trigger exists; the open-screen event checked further down must
    // carry this same number in VID_COUNT.
    EXPECT_EQ(alarmModel->alarmPageId(), c.alarmPage);
    EXPECT_FALSE(alarmModel->triggerItem());
    EXPECT_FALSE(triggerInStore());

    ASSERT_TRUE(alarmModel->setSelected(alarm(1), true));
    EXPECT_EQ(lastStep(), "Set Alarm Trigger");
    EXPECT_EQ(history.position(), 1);
    const zarn::RCPtr<SetupItem> trigger = alarmModel->triggerItem();
    const zarn::RCPtr<SetupItem> maths = alarmModel->mathsItem();
    // These two are assertions because the checks below dereference the items.
    ASSERT_TRUE(trigger);
    ASSERT_TRUE(maths);
    EXPECT_EQ(trigger->tid(), TID_OUTPUT);
    EXPECT_EQ(maths->tid(), TID_MATHS);
    EXPECT_EQ(nameOfItem(trigger), "Alarm Page Trigger");
    EXPECT_EQ(nameOfItem(maths), "Alarm Page Math");
    EXPECT_EQ(valueOf<uint16_t>(trigger, VID_OUTPUT_TYPE, 0), 1);
    EXPECT_EQ(valueOf<uint8_t>(trigger, VID_PREDEFINED, 0), 1);
    // Reference 65 is the link to the maths, while the alarm inputs are numbered from 1, so the
    // two never compete for an id within the 64 inputs allowed.
    EXPECT_EQ(trigger->getReference(65), maths);
    EXPECT_EQ(triggerInputs(), std::vector<std::string>{"A1"});
    EXPECT_EQ(mathsOperators(), std::vector<int16_t>{0});
    EXPECT_TRUE(maths->hasValue(VID_MATH_FUNCTION_SRC));
    EXPECT_EQ(zarn::toUtf8(mathsDisplayText(*maths, *trigger)), "'A1'");

    // Page 0's event gauge of key 100 raises the trigger's open-screen event.
    const auto gauges = keyed(0, TID_GAUGE, 100);
    ASSERT_EQ(gauges.size(), 1u);
    EXPECT_EQ(valueOf<uint16_t>(gauges[0], VID_GAUGE, 0), 16);
    // Reference 1 of the gauge names the channel that raises the key's events. It is compared with
    // the item itself, so another output of the same name would not pass.
    EXPECT_EQ(gauges[0]->getReference(1), trigger);
    const auto events = keyed(0, TID_KEYPAD_EVENT, 100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(valueOf<uint8_t>(events[0], VID_EVENT_TYPE, 0), 6);
    EXPECT_EQ(valueOf<uint16_t>(events[0], VID_IDNUM, 0), 3);
    // The fallback here is 9 and not 0, so a priority that was never written fails the check
    // instead of passing as 0.
    EXPECT_EQ(valueOf<uint16_t>(events[0], VID_PRIORITY, 9), 0);
    EXPECT_EQ(valueOf<uint16_t>(events[0], VID_COUNT, 0), c.alarmPage);
    // On display type 8 the key lies below the slots.
    EXPECT_EQ(channels::UserEvents(model.get()).isSlotKey(100), c.alarmPage != 5);
    EXPECT_TRUE(keyed(5, TID_KEYPAD_EVENT, 100).empty());
    EXPECT_TRUE(keyed(5, TID_GAUGE, 100).empty());

    // Undo takes it all away and the model follows; redo brings it back.
    history.undo();
    EXPECT_FALSE(triggerInStore());
    EXPECT_FALSE(mathsInStore());
    EXPECT_FALSE(alarmModel->isSelected(alarm(1).get()));
    EXPECT_TRUE(keyed(0, TID_GAUGE, 100).empty());
    history.redo();
    EXPECT_TRUE(alarmModel->isSelected(alarm(1).get()));
    // The trigger is asked of the model again, so this check does not rest on the pointer held
    // since before the undo.
    ASSERT_TRUE(alarmModel->triggerItem());
    EXPECT_EQ(triggerInputs(), std::vector<std::string>{"A1"});

    // With its last input gone the trigger must go too, and the maths, gauge and event with it.
    // Loading treats a trigger without inputs the same way, as the Empty repair case shows.
    ASSERT_TRUE(alarmModel->setSelected(alarm(1), false));
    EXPECT_FALSE(alarmModel->triggerItem());
    EXPECT_FALSE(alarmModel->mathsItem());
    EXPECT_FALSE(triggerInStore());
    EXPECT_FALSE(mathsInStore());
    EXPECT_TRUE(keyed(0, TID_GAUGE, 100).empty());
    EXPECT_TRUE(keyed(0, TID_KEYPAD_EVENT, 100).empty());
}

// A gauge of key 100 on page 0 that raises another channel's events keeps
// raising them under a free slot; the trigger gets a gauge of its own, and
// all of it is the one step.
TEST_P(AlarmTriggerDisplayTest, AnotherChannelsGaugeOnKey100MovesToAFreeSlotFirst)
{
    const DisplayCase& c = GetParam();
    openAlarms(1, {}, c);
    {
        // The braces close this scope before the position is read, so the preparation is already
        // counted and the tick must add exactly one step.
        SetupUndoScope scope(*model, zarn::String(u"Oil events"));
        addGauge(0, 100, channelItem("Oil"));
        // Page 3 gets an event of the same key although the gauge is on page 0, because changing
        // the gauge's key has to carry along the events on other pages; one left behind would
        // answer to the trigger.
        for (const uint16_t pageId : {uint16_t{0}, uint16_t{3}})
            addEvent(pageId, 100, 2, 3);
    }
    // The item is kept, not looked up again by key, to show that this very gauge changes its key
    // and is not replaced by a new one.
    const zarn::RCPtr<SetupItem> oilGauge = keyed(0, TID_GAUGE, 100).at(0);
    const int before = history.position();

    ASSERT_TRUE(alarmModel->setSelected(alarm(1), true));
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(valueOf<uint8_t>(oilGauge, VID_KEY_ID, 0), c.freeSlot);
    EXPECT_EQ(nameOfItem(oilGauge->getReference(1)), "Oil");
    for (const uint16_t page : {uint16_t{0}, uint16_t{3}}) {
        SCOPED_TRACE(page);
        const auto moved = keyed(page, TID_KEYPAD_EVENT, c.freeSlot);
        ASSERT_EQ(moved.size(), 1u);
        // Type 2 marks the moved event as Oil's; the trigger's own event, now on key 100, has type
        // 6.
        EXPECT_EQ(valueOf<uint8_t>(moved[0], VID_EVENT_TYPE, 0), 2);
    }
    const auto gauges = keyed(0, TID_GAUGE, 100);
    ASSERT_EQ(gauges.size(), 1u);
    EXPECT_EQ(gauges[0]->getReference(1), alarmModel->triggerItem());
    const auto events = keyed(0, TID_KEYPAD_EVENT, 100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(valueOf<uint8_t>(events[0], VID_EVENT_TYPE, 0), 6);

    // A single undo must reverse both the move and the new trigger, since the two were written as
    // one step.
    history.undo();
    EXPECT_EQ(valueOf<uint8_t>(oilGauge, VID_KEY_ID, 0), 100);
    EXPECT_EQ(keyed(3, TID_KEYPAD_EVENT, 100).size(), 1u);
    EXPECT_EQ(nameOfItem(keyed(0, TID_GAUGE, 100).at(0)->getReference(1)), "Oil");
}

// The case name becomes the suffix of the test name, so gtest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Displays, AlarmTriggerDisplayTest, ::testing::Values(kType8, kType1),
                         [](const auto& info) { return std::string(info.param.name); });

// With every slot taken the channel on key 100 has nowhere to go: the tick
// fails with the slots' message and leaves neither a change nor a step.
TEST_F(AlarmTriggerModelTest, NoFreeSlotForTheDisplacedChannelTakesTheTickBackWhole)
{
    openAlarms(1, {}, kType1);
    {
        SetupUndoScope scope(*model, zarn::String(u"Every slot"));
        // Keys 100 to 254 make 155 gauges, so key 100 is occupied and no other slot is left to
        // move its gauge to.
        for (int key = 100; key <= 254; ++key)
            addGauge(0, key, channelItem("Oil"));
    }
    const int before = history.position();
    // Caught by hand to compare the message. FAIL returns from the test, so the checks after the
    // catch run only when the exception came.
    try {
        alarmModel->setSelected(alarm(1), true);
        FAIL() << "the tick was taken";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "No more event slots available");
    }
    // No undo scope is open around the call above, so setSelected has to roll back its own writes
    // before the exception reaches the caller.
    EXPECT_EQ(history.position(), before);
    EXPECT_FALSE(triggerInStore());
    EXPECT_FALSE(mathsInStore());
    EXPECT_FALSE(alarmModel->isSelected(alarm(1).get()));
    EXPECT_EQ(nameOfItem(keyed(0, TID_GAUGE, 100).at(0)->getReference(1)), "Oil");

    // With a slot free again the same tick goes through.
    {
        SetupUndoScope scope(*model, zarn::String(u"Free a slot"));
        // Key 200 is now the only gap, which lets the last check name the exact slot where the Oil
        // gauge must land.
        keyed(0, TID_GAUGE, 200).at(0)->remove();
    }
    ASSERT_TRUE(alarmModel->setSelected(alarm(1), true));
    EXPECT_EQ(triggerInputs(), std::vector<std::string>{"A1"});
    EXPECT_EQ(keyed(0, TID_GAUGE, 100).at(0)->getReference(1), alarmModel->triggerItem());
    EXPECT_EQ(nameOfItem(keyed(0, TID_GAUGE, 200).at(0)->getReference(1)), "Oil");
}

// The first alarm is the one removed because that makes all the later inputs move up, and the
// maths, which names its inputs, has to be written again.
TEST_F(AlarmTriggerModelTest, UntickingRenumbersTheRestAndRebuildsTheMaths)
{
    openAlarms(3);
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(alarmModel->setSelected(alarm(n), true));
    EXPECT_EQ(triggerInputs(), (std::vector<std::string>{"A1", "A2", "A3"}));
    // The list holds 2n - 1 entries for n inputs: five for three alarms, and three once one of
    // them is unticked.
    EXPECT_EQ(mathsOperators(), (std::vector<int16_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(zarn::toUtf8(mathsDisplayText(*alarmModel->mathsItem(), *alarmModel->triggerItem())),
              "'A1' + 'A2' + 'A3'");

    ASSERT_TRUE(alarmModel->setSelected(alarm(1), false));
    EXPECT_EQ(triggerInputs(), (std::vector<std::string>{"A2", "A3"}));
    EXPECT_EQ(mathsOperators(), (std::vector<int16_t>{0, 1, 0}));
    // This text is read from the stored value and not worked out by mathsDisplayText, so it proves
    // that the untick also rewrote what is saved.
    std::u16string stored;
    alarmModel->mathsItem()->getUtf16(VID_LONG_VARSTR, stored);
    EXPECT_EQ(zarn::toUtf8(zarn::String(stored)), "'A2' + 'A3'");
    EXPECT_EQ(alarmModel->selection().size(), 2u);
    EXPECT_EQ(alarmModel->selection()[0].get(), alarm(2).get());

    // Ticking what is ticked writes nothing.
    const int position = history.position();
    // The result tells whether the alarm is ticked as asked, not whether anything was written, so
    // it is true even when there is nothing to do.
    EXPECT_TRUE(alarmModel->setSelected(alarm(2), true));
    EXPECT_EQ(history.position(), position);
}

TEST_F(AlarmTriggerModelTest, SixtyFourFitTheSixtyFifthIsRefusedAndSelectAllStopsThere)
{
    // Seventy alarms are six more than a trigger takes, which leaves rows both for the refused
    // tick and for selectAll to pass over.
    openAlarms(70);
    ASSERT_EQ(alarmModel->rowCount(), 70);
    for (int n = 1; n <= 64; ++n)
        ASSERT_TRUE(alarmModel->setSelected(alarm(n), true)) << n;
    const int position = history.position();
    // A full trigger refuses by returning false, unlike the lack of a free slot, which throws.
    // Either way no step is left.
    EXPECT_FALSE(alarmModel->setSelected(alarm(65), true));
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(alarmModel->selectedCount(), 64u);
    EXPECT_FALSE(alarmModel->isSelected(alarm(65).get()));
    EXPECT_EQ(triggerIds().size(), 65u);  // 64 inputs and the maths link

    // Clearing first means that the 64 ticks found after selectAll are all its own work.
    alarmModel->selectNone();
    EXPECT_EQ(lastStep(), "Alarm Triggers: Select None");
    EXPECT_EQ(alarmModel->selectedCount(), 0u);
    EXPECT_FALSE(triggerInStore());

    alarmModel->selectAll();
    EXPECT_EQ(lastStep(), "Alarm Triggers: Select All");
    EXPECT_EQ(alarmModel->selectedCount(), 64u);
    // Row order: the first 64 rows are ticked, the rest not.
    for (int row = 0; row < alarmModel->rowCount(); ++row)
        EXPECT_EQ(alarmModel->value(zarn::ModelIndex(row, 0), zarn::kCheckStateRole).toBool(), row < 64) << row;
    // One undo leads back to 0, so the 64 ticks are one step; with a step for each, 63 would still
    // be ticked here.
    history.undo();
    EXPECT_EQ(alarmModel->selectedCount(), 0u);
}

TEST_F(AlarmTriggerModelTest, RowsAreTheAlarmChannelsWithATick)
{
    openAlarms(2);
    // The document also holds channels that are no alarms, such as Oil, and these must not show up
    // as rows.
    ASSERT_EQ(alarmModel->rowCount(), 2);
    EXPECT_EQ(alarmModel->columnCount(zarn::ModelIndex::invalid()), 1);
    const zarn::ModelIndex first(0, 0);
    EXPECT_EQ(alarmModel->flags(first), zarn::ModelFlags(39u));
    EXPECT_EQ(zarn::toUtf8(alarmModel->text(first, zarn::kDisplayRole)), "A1");
    EXPECT_FALSE(alarmModel->value(first, zarn::kCheckStateRole).toBool());
    int changes = 0;
    alarmModel->changed.connect([&] { ++changes; });
    // This is the way a view ticks a row: writing the check state must have the same effect as
    // calling setSelected for that alarm.
    EXPECT_TRUE(alarmModel->setValue(first, zarn::kCheckStateRole, zarn::Variant(true)));
    EXPECT_TRUE(alarmModel->value(first, zarn::kCheckStateRole).toBool());
    EXPECT_TRUE(alarmModel->isSelected(alarm(1).get()));
    // At least one signal is required, not an exact number; the later check therefore compares
    // with the count reached here.
    EXPECT_GE(changes, 1);

    // A change beside the trigger's items does not reload the ticks.
    const int at = changes;
    {
        SetupUndoScope scope(*model, zarn::String(u"Edit"));
        model->pageItem(3)->setValueT<uint16_t>(VID_COUNT, 7);
    }
    EXPECT_EQ(changes, at);
}

// Describes one trigger as stored in the file and what loading should make of it.
struct RepairCase {
    const char* name;
    // Reference ids with the channels they name, as stored. Ids may have gaps, and a channel need
    // not be an alarm.
    std::vector<std::pair<uint16_t, const char*>> references;
    std::vector<std::string> inputs;
    // The expected ids, the maths link 65 first and then the inputs from 1. They are compared only
    // when the trigger stays.
    std::vector<uint16_t> ids;
    // Each of these must have been reported; further messages would go unnoticed by the test.
    std::vector<std::string> reports;
    bool triggerStays;
    // gtest finds this by argument-dependent lookup and prints the name; without it a failing case
    // would be shown as raw bytes.
    friend void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }
};

class AlarmTriggerRepairTest : public AlarmTriggerModelTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(AlarmTriggerRepairTest, LoadingRepairsTheStoredTrigger)
{
    const RepairCase& c = GetParam();
    // The trigger is written into the file before the document is opened, so whatever differs
    // afterwards is the work of loading.
    openAlarms(3, [&](FileBuilder& f) { storedTrigger(f, c.references); });
    EXPECT_EQ(triggerInStore(), c.triggerStays);
    EXPECT_EQ(triggerInputs(), c.inputs);
    if (c.triggerStays) {
        EXPECT_EQ(triggerIds(), c.ids);
    }
    for (const std::string& text : c.reports)
        EXPECT_TRUE(reported(text)) << text;
    EXPECT_EQ(alarmModel->selectedCount(), c.inputs.size());
    if (c.triggerStays) {
        // The maths must fit the repaired inputs: two inputs give 3 entries, one gives 1.
        EXPECT_EQ(static_cast<int>(mathsOperators().size()), static_cast<int>(2 * c.inputs.size()) - 1);
        // The preview test finds no such gauge for a stored trigger, so the one expected here was
        // added by loading.
        EXPECT_EQ(keyed(0, TID_GAUGE, 100).size(), 1u);
    }
}

// Renumbering follows the old ids and not the row order: ids 3 and 7 become 1 and 2, and A2 stays
// ahead of A1. In NotAnAlarm, Oil leaves id 1 and A2 moves there from 2. In Empty, nothing remains
// after Oil goes, so the trigger is removed as well and both messages appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmTriggerRepairTest,
    ::testing::Values(
        RepairCase{"Sound", {{1, "A1"}, {2, "A3"}}, {"A1", "A3"}, {65, 1, 2}, {}, true},
        RepairCase{"GapsRenumbered", {{3, "A2"}, {7, "A1"}}, {"A2", "A1"}, {65, 1, 2}, {}, true},
        RepairCase{"NotAnAlarm",
                   {{1, "Oil"}, {2, "A2"}},
                   {"A2"},
                   {65, 1},
                   {"Removed invalid reference \"Oil\" from Alarm Page Trigger"},
                   true},
        RepairCase{"Empty",
                   {{1, "Oil"}},
                   {},
                   {},
                   {"Removed invalid reference \"Oil\" from Alarm Page Trigger", "Removed empty Alarm Page Trigger"},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// A preview is only read: the stored trigger keeps its gaps and gets no event.
TEST_F(AlarmTriggerModelTest, APreviewReadsTheTriggerAndWritesNothing)
{
    // The file holds two things that loading would change, an id gap and the non-alarm Oil, so any
    // repair by the preview would show.
    openAlarms(3, [](FileBuilder& f) { storedTrigger(f, {{3, "A2"}, {7, "Oil"}}); });
    const zarn::String path = at("events.ovkvx7.zvs");
    model->setUndoHandler(nullptr);
    model.reset();
    model = SetupModel::createPreview(path);
    ASSERT_TRUE(model);
    // The pointer kept by the fixture came from the setup just released, so it has to be fetched
    // anew from the preview before use.
    alarmModel = dynamic_cast<AlarmTriggerModel*>(&model->alarmTriggerModel());
    ASSERT_TRUE(alarmModel);
    // These are the ids as stored; opening the file for editing would have left 65 and 1.
    EXPECT_EQ(triggerIds(), (std::vector<uint16_t>{65, 3, 7}));
    EXPECT_TRUE(keyed(0, TID_GAUGE, 100).empty());
    EXPECT_TRUE(reports().empty());
}

// The channel group's insertions make the model read the store again: a
// trigger that arrives whole (a paste, a redo) is taken up at once.
TEST_F(AlarmTriggerModelTest, ATriggerAddedToTheChannelGroupIsReadAtOnce)
{
    openAlarms(2);
    {
        SetupUndoScope scope(*model, zarn::String(u"Paste"));
        const zarn::RCPtr<SetupItem> root = model->rootItem();
        // The maths is inserted before the trigger so that reference 65 has an item to point to.
        const zarn::RCPtr<SetupItem> maths = root->insertItem(TID_MATHS, -1);
        maths->setUtf8(VID_NAME, "Alarm Page Math");
        const zarn::RCPtr<SetupItem> trigger = root->insertItem(TID_OUTPUT, -1);
        trigger->setUtf8(VID_NAME, "Alarm Page Trigger");
        trigger->setReference(65, VID_NAME, maths);
        trigger->setReference(1, VID_NAME, channelItem("A2"));
    }
    // No call to the model lies between the insertion and this check, so it must have noticed the
    // change in the store by itself.
    EXPECT_EQ(nameOfItem(alarmModel->triggerItem()), "Alarm Page Trigger");
    EXPECT_TRUE(alarmModel->isSelected(alarm(2).get()));
    EXPECT_FALSE(alarmModel->isSelected(alarm(1).get()));
}

// After loading, a reference that names no alarm is only left out.
TEST_F(AlarmTriggerModelTest, AfterLoadingAForeignReferenceIsLeftOut)
{
    openAlarms(2);
    ASSERT_TRUE(alarmModel->setSelected(alarm(1), true));
    {
        SetupUndoScope scope(*model, zarn::String(u"Point"));
        // A1 holds reference 1, so id 2 adds the foreign channel beside it without replacing it.
        alarmModel->triggerItem()->setReference(2, VID_NAME, setupChannel(u"Oil")->item());
    }
    // Model and store differ on purpose here: one tick is counted while the stored trigger keeps
    // both inputs, and nothing is reported.
    EXPECT_EQ(alarmModel->selectedCount(), 1u);
    EXPECT_EQ(triggerInputs(), (std::vector<std::string>{"A1", "Oil"}));
    EXPECT_FALSE(reported("Removed invalid reference \"Oil\" from Alarm Page Trigger"));
}

struct TickedCase {
    const char* name;
    std::vector<int> entries;  // channel numbers, 0 a dead entry
    // The channel number to remove, where 0 passes a null pointer.
    int remove;
    std::vector<int> left;
    // The expected result of removeTickedChannel, true when it dropped at least one entry.
    bool changed;
};

TEST_F(AlarmTriggerModelTest, RemovingFromTheTickedListDropsEveryEntryOfTheChannel)
{
    openAlarms(3);
    // A dead entry matches only a null target. Removing alarm 2 from {0, 2} therefore leaves {0},
    // while a null target turns {0, 2, 0} into {2}.
    const std::vector<TickedCase> cases{
        {"TickedTwice", {1, 2, 1}, 1, {2}, true},
        {"Absent", {1, 2}, 3, {1, 2}, false},
        {"DeadEntryStays", {0, 2}, 2, {0}, true},
        {"NoChannelMeansTheDeadEntries", {0, 2, 0}, 0, {2}, true},
    };
    for (const TickedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zarn::GuardedPtr<Channel>> list;
        for (const int n : c.entries)
            list.push_back(n ? alarm(n) : zarn::GuardedPtr<Channel>());
        const Channel* target = c.remove ? alarm(c.remove).get() : nullptr;
        EXPECT_EQ(channels::removeTickedChannel(list, target), c.changed);
        // Turns the list back into numbers for comparison: an entry that is alarm k becomes k, and
        // a dead one stays 0.
        std::vector<int> left;
        for (const zarn::GuardedPtr<Channel>& entry : list) {
            int n = 0;
            for (int k = 1; k <= 3; ++k)
                if (entry.get() && entry.get() == alarm(k).get())
                    n = k;
            left.push_back(n);
        }
        EXPECT_EQ(left, c.left);
    }
}

} // namespace
} // namespace channeltest
