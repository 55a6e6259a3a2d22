/*
 * Drives OnChangeTriggerModel without any window and checks the items it leaves in the setup and
 * the undo steps it records. Channel moves stay pending in the model's two lists until apply()
 * writes the trigger outputs, their references and the events and gauges on key 101 as one step;
 * discard() drops them. The delay and timeout setters write at once, to a pair of timing items.
 * Undo, redo and edits from elsewhere must show up in the lists again. openTrigger() has to run
 * before the helpers that read the model or the setup.
 */
#include "EventsDocument.h"

#include <channels/events/OnChangeTriggerModel.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace channeltest {
namespace {

using channels::OnChangeTriggerModel;

// Adds a trigger model over the opened setup, and readers that turn stored items into short
// strings so that a page's events or an output's references can be compared in one expectation.
class OnChangeTriggerModelTest : public EventsDocumentTest {
protected:
    void TearDown() override
    {
        // The trigger was built on the setup, so it is released before the base class tears down.
        trigger.reset();
        EventsDocumentTest::TearDown();
    }
    // Channels In1 .. In<inputs> besides Oil, Water and Fuel.
    void openTrigger(const char* type = "vx24", int inputs = 0, const std::function<void(FileBuilder&)>& extra = {})
    {
        // openEvents replaces the setup, so a trigger left from an earlier case must go first.
        trigger.reset();
        std::vector<uint16_t> pages;
        if (std::string(type) == "ovkvx7")
            pages.push_back(6);
        openEvents(type, 4, pages, [&](FileBuilder& f) {
            // These outputs follow Oil, Water and Fuel in the file, so with nothing chosen In1 is
            // row 3 of the available list and In80 is row 82.
            for (int n = 1; n <= inputs; ++n)
                f.output(("In" + std::to_string(n)).c_str());
            if (extra)
                extra(f);
        });
        trigger = std::make_unique<OnChangeTriggerModel>(*model);
        // Connected after the constructor has run, so only later signals are counted.
        trigger->changed.connect([this] { ++changes; });
    }
    static std::vector<std::string> names(const channels::ChannelModel& list)
    {
        std::vector<std::string> out;
        // The list holds guarded pointers. A channel that is gone shows as "(dead)", which makes a
        // comparison fail readably instead of reading through null.
        for (const zarn::GuardedPtr<Channel>& channel : list.channels())
            out.push_back(channel ? zarn::toUtf8(channel->name()) : "(dead)");
        return out;
    }
    // The row is valid only until the next move, since taking a channel out shifts those behind
    // it. Gives -1 when the name is not on offer.
    int rowOf(const char* name) const
    {
        const std::vector<std::string> list = names(trigger->availableChannels());
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    // Moves the named channels across and applies.
    void choose(const std::vector<const char*>& chosen)
    {
        // All rows are looked up before anything moves, so they refer to the same state of the
        // list.
        zarn::ModelSelection selection;
        for (const char* name : chosen)
            selection.add(zarn::ModelIndex(rowOf(name), 0));
        // The move adds to what is already chosen, and apply() then writes the whole chosen list
        // and not just the new names.
        trigger->moveToSelected(selection);
        trigger->apply();
    }
    Item output(const char* name) const { return model->rootItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name); }
    // Finds a timing item by name. The outputs use the same two names, so only the item type tells
    // them apart. Null when there is none.
    Item timing(const char* name) const
    {
        return model->rootItem()->findShallowUtf8(TID_ON_CHANGE, VID_NAME, name);
    }
    // The output's references as "id:name", in record order.
    static std::vector<std::string> references(const Item& item)
    {
        std::vector<std::string> out;
        if (!item)
            return out;
        std::vector<uint16_t> ids = item->referenceIds();
        // The timing reference, 65 in the expected strings, is added by hand to the ids the item
        // reports.
        ids.push_back(OnChangeTriggerModel::kTimingReference);
        for (uint16_t rid : ids) {
            // An id without a target is left out, so an output that has no timing item shows no
            // entry for 65.
            if (const Item target = item->getReference(rid)) {
                std::string name;
                target->getUtf8(VID_NAME, name);
                out.push_back(std::to_string(rid) + ":" + name);
            }
        }
        // Sorted as text: "65:" comes after "2:", but with ten channels "10:" would come before
        // "2:".
        std::sort(out.begin(), out.end());
        return out;
    }
    // Gives the first gauge with that key, or null when the page or the gauge is missing.
    Item gaugeOfKey(uint16_t pageId, int key) const
    {
        const Item p = page(pageId);
        for (int i = 0, n = p ? p->itemCount(TID_GAUGE) : 0; i < n; ++i)
            if (keyOf(p->item(TID_GAUGE, i)) == key)
                return p->item(TID_GAUGE, i);
        return nullptr;
    }
    // "key/effect/action/priority/count" of each user event of the page.
    std::vector<std::string> pageEvents(uint16_t pageId) const
    {
        // A value that is not stored reads as -1, so an event added with only key 102, effect 17
        // and action 3 gives "102/17/3/-1/-1". A missing page gives an empty list, just like a
        // page without events.
        std::vector<std::string> out;
        const Item p = page(pageId);
        for (int i = 0, n = p ? p->itemCount(TID_KEYPAD_EVENT) : 0; i < n; ++i) {
            const Item e = p->item(TID_KEYPAD_EVENT, i);
            out.push_back(std::to_string(keyOf(e)) + "/" + std::to_string(valueOf<uint8_t>(e, VID_EVENT_TYPE)) + "/" +
                          std::to_string(valueOf<uint16_t>(e, VID_IDNUM)) + "/" +
                          std::to_string(valueOf<uint16_t>(e, VID_PRIORITY)) + "/" +
                          std::to_string(valueOf<uint16_t>(e, VID_COUNT)));
        }
        return out;
    }
    // A missing item and a missing reference both give "(none)", so the result of a failed lookup
    // can be passed straight in.
    static std::string targetName(const Item& item, uint16_t rid)
    {
        const Item target = item ? item->getReference(rid) : nullptr;
        std::string name = "(none)";
        if (target)
            target->getUtf8(VID_NAME, name);
        return name;
    }

    // Refers to the setup in model, so it must be reset whenever that is replaced.
    std::unique_ptr<OnChangeTriggerModel> trigger;
    // Signals counted since the last reset; a test sets it to 0 just before the part it watches.
    int changes = 0;
};

// --- timing ---

struct TimingCase {
    // One write to the delay or the timeout, in milliseconds. The input is wider than the 16-bit
    // stored value, so 70000 reaches the model whole and the clamping is what gets tested.
    const char* name;
    bool delay;  // else the revert timeout
    int64_t input;
    int storedDelay;
    int storedTimeout;
};

// The timeout is held to 1000 .. 30000 and the delay to 0 .. 65535. So 70000 becomes 30000 as a
// timeout but 65535 as a delay, and a timeout of -3 becomes 1000.
TEST_F(OnChangeTriggerModelTest, TimingIsClampedAndWrittenOnBothItemsAsOneStep)
{
    // A new timing item starts at 0 ms delay and 1000 ms timeout.
    const TimingCase cases[] = {
        {"timeout below the range", false, 500, 0, 1000},
        {"timeout in range", false, 1500, 0, 1500},
        {"timeout above the range", false, 40000, 0, 30000},
        {"timeout of 45 s", false, 45000, 0, 30000},
        {"timeout far above", false, 70000, 0, 30000},
        {"timeout negative", false, -3, 0, 1000},
        {"delay in range", true, 1234, 1234, 1000},
        {"delay past 16 bits stops at the top", true, 70000, 65535, 1000},
        {"delay at the top", true, 65535, 65535, 1000},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        openTrigger();
        // Writing what is read (0 without items) is no change and makes nothing.
        trigger->setInitialDelay(-5);
        // -5 is clamped to 0 before it is compared with the value read, so the two are equal.
        EXPECT_EQ(history.position(), 0);
        // Without timing items both read 0.
        EXPECT_EQ(trigger->initialDelay(), 0);
        // 0 lies below the smallest timeout that can be stored, so reading it means that there are
        // no timing items.
        EXPECT_EQ(trigger->revertTimeout(), 0);
        const int before = history.position();
        if (c.delay)
            trigger->setInitialDelay(c.input);
        else
            trigger->setRevertTimeout(c.input);
        EXPECT_EQ(trigger->initialDelay(), c.storedDelay);
        EXPECT_EQ(trigger->revertTimeout(), c.storedTimeout);
        // Creating both items and writing the value count as a single step.
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), c.delay ? "Set On Change Trigger Initial Delay" : "Set On Change Trigger Revert Timeout");
        const Item first = timing("On Change Trigger");
        const Item second = timing("On Change Revert Trigger");
        ASSERT_TRUE(first && second);
        // The direction marks the two items: 0 for the trigger, 1 for the revert.
        EXPECT_EQ(valueOf<uint8_t>(first, VID_DIRECTION), 0);
        EXPECT_EQ(valueOf<uint8_t>(second, VID_DIRECTION), 1);
        // Both items carry both values, so the one that was not set must hold its starting value
        // on each of them.
        for (const Item& item : {first, second}) {
            EXPECT_EQ(valueOf<uint16_t>(item, VID_TIME_DELAY_MS), c.storedDelay);
            EXPECT_EQ(valueOf<uint16_t>(item, VID_MILLISECS), c.storedTimeout);
        }
        // The same value again writes nothing.
        if (c.delay)
            trigger->setInitialDelay(c.input);
        else
            trigger->setRevertTimeout(c.input);
        // The comparison is made with the clamped value: 40000 becomes 30000, which is already
        // stored, so no step is added.
        EXPECT_EQ(history.position(), before + 1);
        // Undo takes both items away in one go; the model reads 0 again.
        history.undo();
        EXPECT_FALSE(timing("On Change Trigger"));
        EXPECT_FALSE(timing("On Change Revert Trigger"));
        EXPECT_EQ(trigger->revertTimeout(), 0);
    }
}

// Each edit of the triggers is one step under its own label.
TEST_F(OnChangeTriggerModelTest, EachEditIsOneStepOfItsLabel)
{
    struct LabelCase {
        const char* label;
        std::function<void(OnChangeTriggerModel&)> edit;
    };
    // The edits run on a setup without trigger items, so there is something to write in each case.
    const LabelCase cases[] = {
        {"Create On Change Trigger Output", [](OnChangeTriggerModel& m) { m.createTrigger(); }},
        {"Create On Change Revert Trigger Output", [](OnChangeTriggerModel& m) { m.createRevertTrigger(); }},
        {"Set On Change Trigger Initial Delay", [](OnChangeTriggerModel& m) { m.setInitialDelay(250); }},
        {"Set On Change Trigger Revert Timeout", [](OnChangeTriggerModel& m) { m.setRevertTimeout(5000); }},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.label);
        openTrigger();
        const int before = history.position();
        c.edit(*trigger);
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), c.label);
    }
    openTrigger();
    // Only the apply() inside records a step; the move before it leaves the history alone.
    choose({"Oil"});
    EXPECT_EQ(lastStep(), "Set On Change Triggers");
}

TEST_F(OnChangeTriggerModelTest, AnEditInsideAnOpenStepJoinsItAndAnAdjustmentGetsItsOwnLabel)
{
    openTrigger();
    {
        // The step ends when this scope is left, so the history is read after the closing brace.
        const SetupUndoScope outer = SetupUndoScope::openOrJoin(*model, zarn::String(u"Outer"));
        trigger->setInitialDelay(100);
        trigger->setRevertTimeout(2000);
    }
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Outer");
    // One undo takes back both values together with the timing items made for them.
    history.undo();
    EXPECT_EQ(trigger->initialDelay(), 0);
    EXPECT_EQ(trigger->revertTimeout(), 0);

    // A value adjusted continuously: the edit's own label names the step.
    model->beginAdjustValue();
    // No outer label is given here, so the setter has to name the step itself.
    trigger->setInitialDelay(300);
    model->endAdjustValue();
    EXPECT_EQ(lastStep(), "Set On Change Trigger Initial Delay");
    EXPECT_EQ(trigger->initialDelay(), 300);
    // The same value again is no step at all.
    const int before = history.position();
    trigger->setInitialDelay(300);
    EXPECT_EQ(history.position(), before);
}

// Only converts and does not apply the ranges of the setters, so -1.5 gives -1500. 4.4649 s is
// 4464.9 ms and loses its fraction. 65.535 has no exact binary form and must still give 65535, not
// 65534. NaN gives 0, and values too large for 32 bits stop at 2147483647 on either side of zero.
TEST_F(OnChangeTriggerModelTest, SecondsBecomeWholeMillisecondsTruncatedTowardZero)
{
    const struct {
        double seconds;
        int64_t milliseconds;
    } cases[] = {
        {1.2345, 1234},    {0.5, 500},          {65.535, 65535},  {0.001, 1},
        {-1.5, -1500},     {0.0, 0},            {4.4649, 4464},   {std::nan(""), 0},
        {1e12, 2147483647}, {-1e12, -2147483647}, {std::numeric_limits<double>::infinity(), 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(OnChangeTriggerModel::millisecondsOf(c.seconds), c.milliseconds);
    }
}

// --- the lists ---

TEST_F(OnChangeTriggerModelTest, TheProgramsOwnOutputsAreNeverOffered)
{
    // The last name differs from a hidden one only by its ending. It must stay on offer, so names
    // are matched whole and not by their beginning.
    openTrigger("vx24", 0, [](FileBuilder& f) {
        for (const char* name : {"EVENT MGR", "On Change Trigger", "On Change Revert Trigger", "_LTM_DATA_COLLATOR_",
                                 "On Change Trigger 2"})
            f.output(name);
    });
    EXPECT_EQ(names(trigger->availableChannels()),
              (std::vector<std::string>{"Oil", "Water", "Fuel", "On Change Trigger 2"}));
    // An output called "On Change Trigger" is there but refers to no channel, so nothing counts as
    // chosen.
    EXPECT_TRUE(names(trigger->selectedChannels()).empty());
}

// One move into the chosen list, made after In1 .. In<alreadyChosen> have been moved there.
struct MoveCase {
    const char* name;
    int alreadyChosen;
    std::vector<int> selection;  // rows of the available list, in selection order
    int expectedMoved;
    std::vector<std::string> expectedTail;  // the last rows of the chosen list
};

TEST_F(OnChangeTriggerModelTest, MovesAreCappedAtSixtyFourInSelectionOrder)
{
    // Rows 69 down to 0. With In1 .. In10 gone, row r holds In<r + 8>. Ten chosen leave room for
    // 64 - 10 = 54, so rows 69 to 16 move, which are In77 down to In24, and row 15 with In23 is
    // the first to stay behind.
    std::vector<int> seventy;
    for (int row = 69; row >= 0; --row)
        seventy.push_back(row);
    const MoveCase cases[] = {
        // Rows are the available list after the first moves: In11 is row 3.
        {"seventy with ten chosen: the first 54 of the selection", 10, seventy, 54, {"In24", "In50", "In77"}},
        {"sixty-four chosen: nothing moves", 64, {0, 1}, 0, {}},
        {"a row twice counts once", 0, {2, 2, 0}, 2, {"Oil", "Fuel"}},
        {"rows outside the list are ignored", 0, {1, 500}, 1, {"Water"}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        openTrigger("vx24", 80);
        zarn::ModelSelection first;
        for (int n = 1; n <= c.alreadyChosen; ++n)
            first.add(zarn::ModelIndex(rowOf(("In" + std::to_string(n)).c_str()), 0));
        trigger->moveToSelected(first);
        ASSERT_EQ(trigger->selectedChannels().size(), static_cast<size_t>(c.alreadyChosen));
        const size_t available = trigger->availableChannels().size();
        // The order before the move, which the check of the moved rows is measured against.
        const std::vector<std::string> before = names(trigger->availableChannels());

        zarn::ModelSelection selection;
        for (int row : c.selection)
            selection.add(zarn::ModelIndex(row, 0));
        trigger->moveToSelected(selection);
        EXPECT_EQ(trigger->selectedChannels().size(), static_cast<size_t>(c.alreadyChosen + c.expectedMoved));
        EXPECT_EQ(trigger->availableChannels().size(), available - static_cast<size_t>(c.expectedMoved));
        const std::vector<std::string> chosen = names(trigger->selectedChannels());
        // Moved rows keep the order of the source list.
        if (!c.expectedTail.empty()) {
            std::vector<std::string> moved(chosen.end() - c.expectedMoved, chosen.end());
            // The selection ran from the bottom up, yet the moved rows must stand in list order.
            // The selection order decides which rows fit under the cap, and the list order decides
            // how they are lined up.
            EXPECT_TRUE(std::is_sorted(moved.begin(), moved.end(), [&](const std::string& a, const std::string& b) {
                return std::find(before.begin(), before.end(), a) < std::find(before.begin(), before.end(), b);
            }));
            // The names need only be somewhere among the moved rows.
            for (const std::string& name : c.expectedTail)
                EXPECT_NE(std::find(moved.begin(), moved.end(), name), moved.end()) << name;
            if (c.alreadyChosen == 10) {
                EXPECT_EQ(std::find(moved.begin(), moved.end(), "In23"), moved.end());
            }
        }
        // Nothing was written.
        EXPECT_FALSE(output("On Change Trigger"));
    }
}

TEST_F(OnChangeTriggerModelTest, MovingBackIsUnboundedAndRevertDropsTheMoves)
{
    // 70 inputs and the three fixed channels make 73 rows, of which 64 can move and 9 stay.
    openTrigger("vx24", 70);
    zarn::ModelSelection all;
    for (int row = 0; row < 73; ++row)
        all.add(zarn::ModelIndex(row, 0));
    trigger->moveToSelected(all);
    ASSERT_EQ(trigger->selectedChannels().size(), 64u);
    zarn::ModelSelection back;
    for (int row = 0; row < 64; ++row)
        back.add(zarn::ModelIndex(row, 0));
    // The cap holds for the chosen list only, so all 64 go back in one move.
    trigger->moveToAvailable(back);
    EXPECT_EQ(trigger->selectedChannels().size(), 0u);
    EXPECT_EQ(trigger->availableChannels().size(), 73u);
    trigger->moveToSelected(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    trigger->discard();
    EXPECT_EQ(trigger->selectedChannels().size(), 0u);
    // Oil was moved across as row 0 or stayed on offer; either way it is first again once the
    // lists match the setup.
    EXPECT_EQ(names(trigger->availableChannels()).front(), "Oil");
}

// --- applying ---

struct RevertPageCase {
    // A display type and the page its trigger reverts from; the id is 0xFFFF when the setup has no
    // such page.
    const char* type;
    uint16_t revertPage;
    bool revertPageExists;
};

TEST_F(OnChangeTriggerModelTest, ApplyWritesOutputsReferencesAndScreenEventsAsOneStep)
{
    const RevertPageCase cases[] = {{"vx24", 0xFFFF, false}, {"ovkvx7", 6, true}};
    for (const RevertPageCase& c : cases) {
        SCOPED_TRACE(c.type);
        openTrigger(c.type);
        EXPECT_EQ(trigger->onChangePageId(), c.revertPage);
        const int before = history.position();
        // Named in the opposite order of the list on purpose: the references below still start
        // with Oil, because a move keeps list order.
        choose({"Water", "Oil"});
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), "Set On Change Triggers");

        const Item open = output("On Change Trigger");
        const Item back = output("On Change Revert Trigger");
        ASSERT_TRUE(open && back);
        EXPECT_EQ(valueOf<uint16_t>(open, VID_OUTPUT_TYPE), 1);
        EXPECT_EQ(valueOf<uint8_t>(open, VID_PREDEFINED), 1);
        // Channels take the references from 1 up. At most 64 can be chosen, so 65 stays free for
        // the timing item.
        EXPECT_EQ(references(open), (std::vector<std::string>{"1:Oil", "2:Water", "65:On Change Trigger"}));
        EXPECT_EQ(references(back), (std::vector<std::string>{"1:Oil", "2:Water", "65:On Change Revert Trigger"}));
        // The program's own outputs are not offered; the chosen list follows the store.
        EXPECT_EQ(names(trigger->selectedChannels()), (std::vector<std::string>{"Oil", "Water"}));
        EXPECT_EQ(names(trigger->availableChannels()), (std::vector<std::string>{"Fuel"}));

        // The count field of the events carries the id of the on-change page, and 65535 where
        // there is none.
        const std::string count = std::to_string(c.revertPage);
        EXPECT_EQ(pageEvents(0), (std::vector<std::string>{"101/6/3/1/" + count}));
        // The event on key 101 comes with a gauge of the same key, which links that key to the
        // trigger output.
        const Item gauge = gaugeOfKey(0, 101);
        ASSERT_TRUE(gauge);
        EXPECT_EQ(targetName(gauge, 1), "On Change Trigger");
        EXPECT_EQ(valueOf<uint16_t>(gauge, VID_GAUGE), 16);
        if (c.revertPageExists) {
            // The on-change page gets the counterpart: the same key with effect 29 instead of 6,
            // and a gauge that points at the revert output.
            EXPECT_EQ(pageEvents(c.revertPage), (std::vector<std::string>{"101/29/3/1/" + count}));
            EXPECT_EQ(targetName(gaugeOfKey(c.revertPage, 101), 1), "On Change Revert Trigger");
        }

        // Undo shows at once: no outputs, no events, Oil and Water offered again.
        changes = 0;
        history.undo();
        EXPECT_FALSE(output("On Change Trigger"));
        EXPECT_TRUE(pageEvents(0).empty());
        EXPECT_TRUE(names(trigger->selectedChannels()).empty());
        EXPECT_EQ(trigger->availableChannels().size(), 3u);
        history.redo();
        EXPECT_EQ(names(trigger->selectedChannels()), (std::vector<std::string>{"Oil", "Water"}));
        EXPECT_EQ(pageEvents(0), (std::vector<std::string>{"101/6/3/1/" + count}));
        // Covers undo and redo together, since the counter was reset before the undo. Without a
        // signal a view would go on showing the old lists.
        EXPECT_GT(changes, 0);
    }
}

TEST_F(OnChangeTriggerModelTest, ApplyingTwiceOrASmallerChoiceKeepsTheReferencesInStep)
{
    openTrigger("ovkvx7");
    choose({"Oil", "Water", "Fuel"});
    const std::vector<std::string> once = references(output("On Change Trigger"));
    const std::vector<std::string> events0 = pageEvents(0);
    const std::vector<std::string> events6 = pageEvents(6);
    // The choice is unchanged, so a second apply must find and reuse its items and not add a
    // second event, gauge or timing item.
    trigger->apply();
    EXPECT_EQ(references(output("On Change Trigger")), once);
    EXPECT_EQ(pageEvents(0), events0);
    EXPECT_EQ(pageEvents(6), events6);
    EXPECT_EQ(count(0, TID_GAUGE), 1);
    EXPECT_EQ(count(6, TID_GAUGE), 1);
    EXPECT_EQ(model->rootItem()->itemCount(TID_ON_CHANGE), 2);

    // Oil back: references 1 and 2 stay, 3 goes; 65 is kept.
    trigger->moveToAvailable(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    // The remaining channels close up: Water goes from reference 2 to 1 and Fuel from 3 to 2, on
    // both outputs.
    trigger->apply();
    EXPECT_EQ(references(output("On Change Trigger")),
              (std::vector<std::string>{"1:Water", "2:Fuel", "65:On Change Trigger"}));
    EXPECT_EQ(references(output("On Change Revert Trigger")),
              (std::vector<std::string>{"1:Water", "2:Fuel", "65:On Change Revert Trigger"}));
}

TEST_F(OnChangeTriggerModelTest, AnEmptyChoiceRemovesOutputsAndEventsAndKeepsTheTiming)
{
    const RevertPageCase cases[] = {{"vx24", 0xFFFF, false}, {"ovkvx7", 6, true}};
    for (const RevertPageCase& c : cases) {
        SCOPED_TRACE(c.type);
        openTrigger(c.type);
        choose({"Oil"});
        // Set to values other than the starting ones, so the check at the end can tell kept timing
        // from newly made items.
        trigger->setRevertTimeout(2500);
        trigger->setInitialDelay(700);
        // Another page's own events stay.
        addEvent(0, 4, 6, 0);
        // Row 0 of the chosen list is Oil, the only one, so the choice is now empty and apply()
        // takes the removing path.
        trigger->moveToAvailable(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        const int before = history.position();
        trigger->apply();
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), "Remove On Change Triggers");
        EXPECT_FALSE(output("On Change Trigger"));
        EXPECT_FALSE(output("On Change Revert Trigger"));
        // The event on key 4 has the same effect as the trigger's own, so the removal must go by
        // more than the effect.
        EXPECT_EQ(pageEvents(0), (std::vector<std::string>{"4/6/0/-1/-1"}));
        EXPECT_FALSE(gaugeOfKey(0, 101));
        if (c.revertPageExists) {
            EXPECT_TRUE(pageEvents(c.revertPage).empty());
            EXPECT_FALSE(gaugeOfKey(c.revertPage, 101));
        }
        EXPECT_EQ(trigger->revertTimeout(), 2500);
        EXPECT_EQ(trigger->initialDelay(), 700);
        EXPECT_EQ(model->rootItem()->itemCount(TID_ON_CHANGE), 2);
        // An empty choice on a setup without a trigger writes nothing and adds no step.
        const int after = history.position();
        trigger->apply();
        EXPECT_EQ(history.position(), after);
        EXPECT_FALSE(output("On Change Trigger"));
        EXPECT_EQ(trigger->availableChannels().size(), 3u);
    }
}

// Another channel's gauge on key 101 moves to a free slot with its events,
// in the same step, instead of being taken over by the trigger.
TEST_F(OnChangeTriggerModelTest, AnotherChannelOnKey101MovesToAFreeSlotFirst)
{
    openTrigger("vx24");
    // Fuel holds 100 and the trigger needs 101, so the first slot Water can move to is 102.
    addGauge(0, 100, channelItem("Fuel"));
    addGauge(0, 101, channelItem("Water"));
    addEvent(0, 101, 17, 3, channelItem("Water"));
    // This event sits on another page than the gauge. It must get the new key too, or it would
    // answer to the trigger's key.
    addEvent(2, 101, 0, 3, channelItem("Water"));
    const int before = history.position();
    choose({"Oil"});
    EXPECT_EQ(history.position(), before + 1);

    const Item water = gaugeOfKey(0, 102);
    ASSERT_TRUE(water);
    EXPECT_EQ(targetName(water, 1), "Water");
    EXPECT_EQ(targetName(gaugeOfKey(0, 100), 1), "Fuel");
    EXPECT_EQ(targetName(gaugeOfKey(0, 101), 1), "On Change Trigger");
    // Only the key of Water's event changes; effect 17 and action 3 stay. The trigger's event
    // comes after it.
    EXPECT_EQ(pageEvents(0), (std::vector<std::string>{"102/17/3/-1/-1", "101/6/3/1/65535"}));
    EXPECT_EQ(pageEvents(2), (std::vector<std::string>{"102/0/3/-1/-1"}));

    // Removing the trigger leaves Water alone.
    trigger->moveToAvailable(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    trigger->apply();
    EXPECT_EQ(targetName(gaugeOfKey(0, 102), 1), "Water");
    EXPECT_EQ(pageEvents(0), (std::vector<std::string>{"102/17/3/-1/-1"}));

    // Undo of both steps puts Water back on 101.
    history.undo();
    history.undo();
    EXPECT_EQ(targetName(gaugeOfKey(0, 101), 1), "Water");
    EXPECT_EQ(pageEvents(2), (std::vector<std::string>{"101/0/3/-1/-1"}));
}

TEST_F(OnChangeTriggerModelTest, RemovingKeepsAnotherChannelsGaugeOnKey101)
{
    openTrigger("vx24");
    addGauge(0, 101, channelItem("Water"));
    addEvent(0, 101, 17, 3, channelItem("Water"));
    // Nothing is chosen and there is no trigger output, so this apply has nothing to remove.
    // Holding key 101 alone must not make a gauge count as the trigger's.
    trigger->apply();
    EXPECT_EQ(targetName(gaugeOfKey(0, 101), 1), "Water");
    EXPECT_EQ(pageEvents(0), (std::vector<std::string>{"101/17/3/-1/-1"}));
}

// A full slot range fails the apply part-way: nothing it wrote stays, and no step.
TEST_F(OnChangeTriggerModelTest, AFailureMidApplyIsTakenBackWhole)
{
    openTrigger("vx24");
    // Fills all 155 slots from 100 to 254. Water on 101 would have to move, and no slot is left
    // for it.
    for (int key = 100; key <= 254; ++key)
        addGauge(0, key, key == 101 ? channelItem("Water") : nullptr);
    // Leaves a known last step and a stored timeout, so the checks below can show that the failure
    // touched neither.
    trigger->setRevertTimeout(2000);
    const int before = history.position();
    const size_t gauges = static_cast<size_t>(count(0, TID_GAUGE));
    trigger->moveToSelected(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    try {
        trigger->apply();
        // Reached only when nothing was thrown; without it the test would pass over a missing
        // failure.
        ADD_FAILURE() << "apply went through";
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(std::string(error.what()), "No more event slots available");
    }
    EXPECT_EQ(history.position(), before);
    EXPECT_FALSE(output("On Change Trigger"));
    EXPECT_FALSE(output("On Change Revert Trigger"));
    EXPECT_EQ(static_cast<size_t>(count(0, TID_GAUGE)), gauges);
    EXPECT_EQ(targetName(gaugeOfKey(0, 101), 1), "Water");
    EXPECT_EQ(trigger->revertTimeout(), 2000);
    // The earlier step is still the last one, so no empty or partial step was left behind.
    EXPECT_EQ(lastStep(), "Set On Change Trigger Revert Timeout");
    // The moves are still there for another try.
    EXPECT_EQ(names(trigger->selectedChannels()), (std::vector<std::string>{"Oil"}));
    EXPECT_EQ(names(trigger->availableChannels()), (std::vector<std::string>{"Water", "Fuel"}));
}

TEST_F(OnChangeTriggerModelTest, TheListsFollowTheStoreAndDropForeignReferences)
{
    openTrigger("vx24");
    choose({"Fuel"});
    // A reference to something that is not an offered channel is not shown.
    const Item open = output("On Change Trigger");
    // Written straight to the item, past the trigger model, and pointing at a timing item, which
    // is not a channel. The reload that follows must skip it and keep Fuel.
    open->setReference(2, VID_NAME, timing("On Change Revert Trigger"));
    trigger->reload();
    EXPECT_EQ(names(trigger->selectedChannels()), (std::vector<std::string>{"Fuel"}));
    // Removing the output from elsewhere empties the chosen list.
    changes = 0;
    // No reload() here: the model has to notice the removal by itself and signal it.
    open->remove();
    EXPECT_TRUE(names(trigger->selectedChannels()).empty());
    EXPECT_EQ(trigger->availableChannels().size(), 3u);
    EXPECT_GT(changes, 0);
}

// An editor's model may outlive a closed setup: it lets go without touching it.
TEST_F(OnChangeTriggerModelTest, AModelThatOutlivesItsSetupLetsGo)
{
    openTrigger("vx24");
    choose({"Oil"});
    // The undo handler is detached before the setup is freed, in the same order as in
    // closeEvents().
    model->setUndoHandler(nullptr);
    model.reset();
    // The trigger's destructor runs here with its setup already gone, so it must not reach for it
    // to disconnect.
    EXPECT_NO_THROW(trigger.reset());
}

} // namespace
} // namespace channeltest
