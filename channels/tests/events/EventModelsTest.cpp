// The Events page's models over a document: the actions and their icons, the
// effects offered, and the effects of an action on a page with their edits,
// reloads after undo and the channel actions' event slots.

#include "EventsDocument.h"

#include <channels/events/EventActionModel.h>
#include <channels/events/EventEffectModel.h>
#include <channels/events/EventEffectSelectedModel.h>
#include <channels/events/KeypadEvents.h>

#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"

#include <string>
#include <vector>

using zarn::String;
using namespace channels;

namespace {

// Holds one open document and the three models wired together: the actions, the effects on offer,
// and the effects of the chosen action, which are read with the help of the offered list. A test
// picks a page and an action on the last model, edits inside an undo step, and compares lists and
// store.
class EventModelsTest : public channeltest::EventsDocumentTest {
protected:
    // Builds a channel from two items: a sensor of the given type and an output linked to it by
    // reference 65. The effects on offer follow from the sensor's type, while events point to the
    // output.
    static void sensorChannel(setuptest::FileBuilder& f, const char* name, uint16_t tid)
    {
        const std::string sensor = std::string(name) + " sensor";
        f.append(f.setupItem, tid, sensor.c_str());
        f.output(name);
        f.link(name, 65, sensor.c_str());
    }

    // The order of these channels fixes the order of the rows that the tests expect; channels
    // added by the callback come after them.
    void openWithChannels(const char* type = "vx24", const std::function<void(setuptest::FileBuilder&)>& more = {})
    {
        openEvents(type, 6, {}, [&](setuptest::FileBuilder& f) {
            sensorChannel(f, "StopWatch", TID_STOPWATCH);
            sensorChannel(f, "Timer", TID_STOPWATCH);
            sensorChannel(f, "Lights", TID_TOGGLE_SSR);
            sensorChannel(f, "NEW SMS ALERT", TID_TXT_MSG_SSR);
            sensorChannel(f, "Oil Alarm", TID_ALARM);
            sensorChannel(f, "Gear Change", TID_ON_CHANGE);
            if (more)
                more(f);
        });
        setup = model;
        // The third model is given no setup of its own, since it was built on the offered effects
        // and follows them.
        actions.setSetup(setup);
        available.setSetup(setup);
    }

    // Reads the first column by the display role, as a view would, so the same helper serves all
    // three models.
    std::vector<std::string> texts(const zarn::Model& list) const
    {
        std::vector<std::string> out;
        for (int row = 0; row < list.rowCount(); ++row)
            out.push_back(zarn::toUtf8(list.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)));
        return out;
    }
    // Gives the priorities in stored order and not in list order, which lets a test see that a
    // move renumbers events without shifting them.
    std::vector<int> priorities(uint16_t pageId) const
    {
        std::vector<int> out;
        for (const Item& event : keypadEventsOf(page(pageId)))
            out.push_back(valueOf<uint16_t>(event, VID_PRIORITY));
        return out;
    }
    // Returns a copy of the offered effect. A text that is not on offer throws, so a wrong label
    // stops the test here and not at some later check.
    EventEffect offered(const char* text) const
    {
        for (int row = 0; row < available.rowCount(); ++row)
            if (zarn::toUtf8(available.effectText(row)) == text)
                return *available.effectAt(row);
        throw std::runtime_error(std::string("not offered: ") + text);
    }
    int actionRow(const char* label) const
    {
        for (int row = 0; row < actions.rowCount(); ++row)
            if (zarn::toUtf8(actions.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)) == label)
                return row;
        throw std::runtime_error(std::string("no action ") + label);
    }
    // Adds inside one step, as the Events page does.
    void add(const std::vector<const char*>& effects)
    {
        SetupUndoStep::run(*model, String(u"Add event effect"), [&](SetupUndoScope&) {
            for (const char* text : effects)
                selected.addEffect(offered(text));
        });
    }

    std::shared_ptr<::Setup> setup;
    EventActionModel actions;
    EventEffectModel available;
    // Must be declared after the model it is built on, so that it is constructed later and
    // destroyed earlier.
    EventEffectSelectedModel selected{available};
};

TEST_F(EventModelsTest, ActionsAreButtonsByPressKindThenTriggerChannels)
{
    openWithChannels();
    // Four buttons with three press kinds each fill rows 0 to 11, and the two trigger channels
    // follow as rows 12 and 13.
    const std::vector<std::string> expected{
        "Reset click", "Reset long click", "Reset hold",  "Select click", "Select long click",
        "Select hold", "Down click",       "Down long click", "Down hold", "Up click",
        "Up long click", "Up hold",        "Oil Alarm",    "Gear Change"};
    EXPECT_EQ(texts(actions), expected);
    EXPECT_EQ(actions.columnHeaderText(0, zarn::ModelIndex::invalid()), String(u"Action"));

    struct Case {
        int row;
        EventAction action;
    };
    // Row 4 is 1 * 3 + 1, the second button with the second press kind. Rows 14 and -1 lie just
    // outside either end and give the empty action.
    const Case cases[] = {
        {0, EventAction::forButton(1, 0)},
        {4, EventAction::forButton(2, 1)},
        {12, EventAction::forChannel(u"Oil Alarm")},
        {13, EventAction::forChannel(u"Gear Change")},
        {14, EventAction{}},
        {-1, EventAction{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actions.action(c.row), c.action) << c.row;
    EXPECT_EQ(actions.action(12).code(), 1023);
}

TEST_F(EventModelsTest, WithoutSetupThereAreNoRows)
{
    EXPECT_EQ(actions.rowCount(), 0);
    EXPECT_EQ(available.rowCount(), 0);
    EXPECT_EQ(selected.rowCount(), 0);
    EXPECT_EQ(actions.action(0), EventAction{});
    // Reverting needs no channel, so the refusal cannot come from a missing target.
    EXPECT_FALSE(selected.addEffect(EventEffect(u"", 5)));
}

TEST_F(EventModelsTest, EventsBelongToTheirButtonAndPressKindOrToTheChannelsSlot)
{
    openWithChannels();
    const Item alarm = channelItem("Oil Alarm");
    // This gauge ties Oil Alarm to key 103. Events of that key with press kind 3 are then its own,
    // while key 104, another press kind or another channel must not match.
    addGauge(0, 103, alarm);
    struct Case {
        int key;
        int press;
        EventAction action;
        bool owns;
    };
    const Case cases[] = {
        {2, 1, EventAction::forButton(2, 1), true},
        {2, 0, EventAction::forButton(2, 1), false},
        {1, 1, EventAction::forButton(2, 1), false},
        {103, 3, EventAction::forChannel(u"Oil Alarm"), true},
        {104, 3, EventAction::forChannel(u"Oil Alarm"), false},
        {103, 3, EventAction::forChannel(u"Gear Change"), false},
        {103, 0, EventAction::forChannel(u"Oil Alarm"), false},
    };
    for (const Case& c : cases) {
        // The event is on page 1 and the gauge on page 0, so ownership has to be found across
        // pages.
        const Item event = addEvent(1, c.key, 5, c.press);
        EXPECT_EQ(actionOwnsEvent(*model, c.action, *event), c.owns) << c.key << "/" << c.press;
        event->remove();
    }
    // An event without an effect kind belongs to nothing.
    const Item bare = addEvent(1, 2, -1, 1);
    EXPECT_FALSE(actionOwnsEvent(*model, EventAction::forButton(2, 1), *bare));
}

TEST_F(EventModelsTest, OfferedEffectsFollowTheChannelsThenScreensAndReverts)
{
    openWithChannels();
    // StopWatch and Timer have the same sensor type, yet the name makes one offer lap where the
    // other offers stop. The SMS alert and the two trigger channels add nothing to the list.
    std::vector<std::string> expected{
        "StopWatch : start", "StopWatch : lap",  "StopWatch : reset", "StopWatch : Toggle",
        "StopWatch : Stop until reset", "Timer : start", "Timer : stop", "Timer : reset",
        "Timer : Toggle", "Timer : Stop until reset", "Lights : Toggle"};
    // Pages 1 to 5 exist (their labels name them); 6 to 15 do not.
    for (int id = 1; id < 16; ++id)
        expected.push_back(id < 6 ? "Open screen " + std::to_string(id) + ": " : "Open screen " + std::to_string(id));
    expected.push_back("Revert to switch screen");
    expected.push_back("Revert to previous screen");
    EXPECT_EQ(texts(available), expected);
    // The row just past the end must give null.
    EXPECT_EQ(available.effectAt(static_cast<int>(expected.size())), nullptr);
}

TEST_F(EventModelsTest, AnalogueCalibrationEndsTheListOnTheDisplayThatHasIt)
{
    openWithChannels("pqt4");
    // Needed before the checks below, which dereference the last two rows; a row out of range
    // would give a null pointer.
    ASSERT_GT(available.rowCount(), 2);
    EXPECT_EQ(available.effectAt(available.rowCount() - 1)->kind, kEffectAnalogueCalMode);
    EXPECT_EQ(available.effectAt(available.rowCount() - 2)->kind, kEffectRevertToPreviousScreen);
}

TEST_F(EventModelsTest, AddingWritesOneKeypadEventPerEffectOnce)
{
    openWithChannels();
    selected.setPage(2);
    selected.setAction(EventAction::forButton(2, 1));
    // Analogue calibration is not offered on this display, but is a fixed
    // effect all the same.
    const auto addAll = [&] {
        // The whole batch runs twice with the same page and action, so the second run must
        // recognise each effect as present and leave four events, not eight.
        add({"Timer : start", "Open screen 4: "});
        SetupUndoStep::run(*model, String(u"Add event effect"), [&](SetupUndoScope&) {
            selected.addEffect(EventEffect(u"", kEffectAnalogueCalMode));
        });
        add({"Revert to switch screen"});
    };
    addAll();
    addAll();

    const std::vector<Item> stored = keypadEventsOf(page(2));
    ASSERT_EQ(stored.size(), 4u);
    struct Case {
        int kind;
        int priority;
        const char* target;
        int count;
    };
    // The columns are kind, priority, target and page, in the order of adding, with -1 for a value
    // that is not stored. Only the open-screen effect stores a page, 4, and only the Timer effect
    // names a channel in reference 66.
    const Case cases[] = {{0, 0, "Timer", -1}, {6, 1, "", 4}, {18, 2, "", -1}, {5, 3, "", -1}};
    for (size_t i = 0; i < stored.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(keyOf(stored[i]), 2) << i;
        // VID_IDNUM holds the press kind of the action, here 1 for a long click.
        EXPECT_EQ(valueOf<uint16_t>(stored[i], VID_IDNUM), 1) << i;
        EXPECT_EQ(valueOf<uint8_t>(stored[i], VID_EVENT_TYPE), c.kind) << i;
        EXPECT_EQ(valueOf<uint16_t>(stored[i], VID_PRIORITY), c.priority) << i;
        EXPECT_EQ(zarn::toUtf8(stored[i]->referencedName(66)), c.target) << i;
        EXPECT_EQ(valueOf<uint16_t>(stored[i], VID_COUNT), c.count) << i;
    }
    EXPECT_EQ(texts(selected), (std::vector<std::string>{"Timer : start", "Open screen 4: ", "Analogue Cal Mode",
                                                         "Revert to switch screen"}));

    // The same open-screen effect on another action is an event of its own.
    selected.setAction(EventAction::forButton(1, 0));
    EXPECT_EQ(selected.rowCount(), 0);
    add({"Open screen 4: "});
    // Duplicates are judged per action: the page now has 4 + 1 events, while the list shows only
    // the one of the current action.
    EXPECT_EQ(keypadEventsOf(page(2)).size(), 5u);
    EXPECT_EQ(selected.rowCount(), 1);
}

TEST_F(EventModelsTest, AChannelEffectWhoseChannelIsGoneAddsNothing)
{
    openWithChannels();
    selected.setPage(1);
    selected.setAction(EventAction::forButton(1, 0));
    // A missing target channel is answered with false, whereas a missing channel of the action
    // itself throws.
    EXPECT_FALSE(selected.addEffect(EventEffect(u"No Such Channel", 0)));
    EXPECT_TRUE(keypadEventsOf(page(1)).empty());
}

TEST_F(EventModelsTest, ChannelActionsGetTheirChannelsSlotOnPageZero)
{
    openWithChannels();
    selected.setPage(3);
    selected.setAction(EventAction::forChannel(u"Gear Change"));
    add({"Lights : Toggle"});
    const std::vector<Item> gauges = events.eventGaugesForChannel(channelItem("Gear Change"));
    ASSERT_EQ(gauges.size(), 1u);
    const int slot = keyOf(gauges.front());
    // The exact slot is left open, but it must lie above the button codes, or the event would
    // belong to a button.
    EXPECT_GE(slot, 100);
    const std::vector<Item> stored = keypadEventsOf(page(3));
    ASSERT_EQ(stored.size(), 1u);
    // The gauge sits on page 0 and the event on page 3, so the shared key is all that joins them.
    EXPECT_EQ(keyOf(stored.front()), slot);
    EXPECT_EQ(valueOf<uint16_t>(stored.front(), VID_IDNUM), 3);
    EXPECT_EQ(texts(selected), std::vector<std::string>{"Lights : Toggle"});

    // A second channel gets a slot of its own; the first keeps its own.
    selected.setAction(EventAction::forChannel(u"Oil Alarm"));
    add({"Lights : Toggle"});
    const std::vector<Item> alarmGauges = events.eventGaugesForChannel(channelItem("Oil Alarm"));
    ASSERT_EQ(alarmGauges.size(), 1u);
    EXPECT_NE(keyOf(alarmGauges.front()), slot);
    EXPECT_EQ(selected.rowCount(), 1);
    // Going back to the first channel shows that the second slot neither took over nor mixed in
    // its events.
    selected.setAction(EventAction::forChannel(u"Gear Change"));
    EXPECT_EQ(selected.rowCount(), 1);
}

TEST_F(EventModelsTest, AChannelActionWithoutItsChannelFailsBeforeWriting)
{
    openWithChannels();
    selected.setPage(1);
    selected.setAction(EventAction::forChannel(u"Gone"));
    const int before = history.position();
    try {
        // The effect itself is on offer, so the failure can only come from the channel of the
        // action.
        add({"Lights : Toggle"});
        FAIL() << "no failure";
    } catch (const zarn::Exception& failure) {
        EXPECT_EQ(failure.message(), String(u"Could not find action output channel node"));
    }
    EXPECT_TRUE(keypadEventsOf(page(1)).empty());
    // The position was taken after the action was set, so it shows that the failed add left no
    // step behind.
    EXPECT_EQ(history.position(), before);
}

TEST_F(EventModelsTest, ABurstOfChannelActionsStopsWholeWhenTheSlotsRunOut)
{
    // Slots 100 to 254 taken but one: the second channel of the burst finds none.
    openWithChannels("vx24", [](setuptest::FileBuilder&) {});
    // Only key 254 stays free. Gear Change comes first and takes it, so the failure follows a
    // write that then has to be undone.
    for (int key = 100; key <= 253; ++key)
        addGauge(0, key, channelItem("Oil"));
    // Cleared so that the position checked at the end must be exactly 0.
    history.clear();
    selected.setPage(1);
    // Counted after the slots were filled, so an equal count later proves that the gauge made for
    // Gear Change was taken back.
    const int gaugesBefore = count(0, TID_GAUGE);
    try {
        SetupUndoStep::run(*model, String(u"Add event effect"), [&](SetupUndoScope&) {
            for (const char16_t* channel : {u"Gear Change", u"Oil Alarm"}) {
                selected.setAction(EventAction::forChannel(channel));
                selected.addEffect(offered("Lights : Toggle"));
            }
        });
        FAIL() << "no failure";
    } catch (const zarn::Exception& failure) {
        EXPECT_EQ(failure.message(), String(u"No more event slots available"));
    }
    // The first channel's gauge and event went with the failed step.
    EXPECT_EQ(count(0, TID_GAUGE), gaugesBefore);
    EXPECT_TRUE(keypadEventsOf(page(1)).empty());
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(selected.rowCount(), 0);
}

TEST_F(EventModelsTest, EffectsReloadInPriorityOrderAndMovesRenumberThem)
{
    openWithChannels();
    // Stored as kinds 29, 5, 6 with priorities 7, 0, 3, so reading by priority gives 5, 6, 29.
    // Gaps between priorities do no harm when reading.
    addEvent(1, 1, 29, 0, nullptr, 7);
    addEvent(1, 1, 5, 0, nullptr, 0);
    // An open-screen event needs its page as well, or the list would leave it out.
    addEvent(1, 1, 6, 0, nullptr, 3)->insertValueT<uint16_t>(VID_COUNT, 2);
    selected.setPage(1);
    selected.setAction(EventAction::forButton(1, 0));
    EXPECT_EQ(texts(selected),
              (std::vector<std::string>{"Revert to switch screen", "Open screen 2: ", "Revert to previous screen"}));

    struct Case {
        std::vector<int> rows;
        int offset;
        bool moved;
        std::vector<std::string> order;
    };
    // Each case starts from the order the one before it left. The selection moves as a block by
    // one row: rows 0 and 1 moved by +1 end up below the third. At the edge of the list, with an
    // offset of 2 or with no rows selected, nothing moves and the result is false.
    const Case cases[] = {
        {{0}, -1, false, {"Revert to switch screen", "Open screen 2: ", "Revert to previous screen"}},
        {{2}, +1, false, {"Revert to switch screen", "Open screen 2: ", "Revert to previous screen"}},
        {{0, 1}, +1, true, {"Revert to previous screen", "Revert to switch screen", "Open screen 2: "}},
        {{2}, -1, true, {"Revert to previous screen", "Open screen 2: ", "Revert to switch screen"}},
        {{1, 2}, -1, true, {"Open screen 2: ", "Revert to switch screen", "Revert to previous screen"}},
        {{1}, 2, false, {"Open screen 2: ", "Revert to switch screen", "Revert to previous screen"}},
        {{}, 1, false, {"Open screen 2: ", "Revert to switch screen", "Revert to previous screen"}},
    };
    for (const Case& c : cases) {
        zarn::ModelSelection selection;
        for (int row : c.rows)
            selection.add(zarn::ModelIndex(row, 0));
        SetupUndoStep::run(*model, String(u"Re-order event effect"), [&](SetupUndoScope&) {
            EXPECT_EQ(selected.moveRows(selection, c.offset), c.moved);
        });
        EXPECT_EQ(texts(selected), c.order);
        // The store agrees: a fresh model reads the same order.
        EventEffectSelectedModel fresh(available);
        fresh.setPage(1);
        fresh.setAction(EventAction::forButton(1, 0));
        EXPECT_EQ(texts(fresh), c.order);
    }
    // Stored in group order: previous, switch, screen 2.
    EXPECT_EQ(priorities(1), (std::vector<int>{2, 1, 0}));
}

TEST_F(EventModelsTest, RemovingDropsTheSelectedEffectsAndRenumbers)
{
    openWithChannels();
    selected.setPage(1);
    selected.setAction(EventAction::forButton(4, 2));
    add({"Revert to switch screen", "Timer : start", "Revert to previous screen", "Lights : Toggle"});
    zarn::ModelSelection selection;
    // The rows are added out of order, and row 9 does not exist. Rows 0 and 2 must mean the rows
    // as they stood before the call: were row 0 dropped first, row 2 would by then be Lights :
    // Toggle. The missing row is passed over.
    selection.add(zarn::ModelIndex(2, 0));
    selection.add(zarn::ModelIndex(0, 0));
    selection.add(zarn::ModelIndex(9, 0));
    SetupUndoStep::run(*model, String(u"Remove event effect"),
                       [&](SetupUndoScope&) { EXPECT_TRUE(selected.removeRows(selection)); });
    EXPECT_EQ(texts(selected), (std::vector<std::string>{"Timer : start", "Lights : Toggle"}));
    // The two that remain had priorities 1 and 3 and are closed up to 0 and 1.
    EXPECT_EQ(priorities(1), (std::vector<int>{0, 1}));
    EXPECT_FALSE(selected.removeEffect(5));
    EXPECT_TRUE(selected.removeEffect(0));
    EXPECT_EQ(texts(selected), std::vector<std::string>{"Lights : Toggle"});
}

TEST_F(EventModelsTest, UndoAndRedoShowAtOnce)
{
    openWithChannels();
    selected.setPage(0);
    selected.setAction(EventAction::forButton(5, 0));
    actions.setPage(0);
    const int upClick = actionRow("Up click");
    int iconChanges = 0;
    actions.iconsChanged.connect([&] { ++iconChanges; });
    EXPECT_TRUE(actions.icon(upClick).isEmpty());

    // Both effects are added in one step, so a single undo below empties the list.
    add({"Timer : start", "Lights : Toggle"});
    EXPECT_EQ(selected.rowCount(), 2);
    EXPECT_TRUE(actions.hasEffects(upClick));
    EXPECT_EQ(actions.icon(upClick).toString(), String(u"events.png"));
    // The same button with another press kind keeps no icon, since an event belongs to the pair.
    EXPECT_FALSE(actions.hasEffects(actionRow("Up long click")));
    EXPECT_GT(iconChanges, 0);

    history.undo();
    EXPECT_EQ(selected.rowCount(), 0);
    EXPECT_FALSE(actions.hasEffects(upClick));
    history.redo();
    EXPECT_EQ(texts(selected), (std::vector<std::string>{"Timer : start", "Lights : Toggle"}));
    EXPECT_TRUE(actions.hasEffects(upClick));

    // Another page shows its own.
    selected.setPage(1);
    actions.setPage(1);
    EXPECT_EQ(selected.rowCount(), 0);
    EXPECT_FALSE(actions.hasEffects(upClick));
}

TEST_F(EventModelsTest, StoredEventsWithoutTheirTargetAreLeftOut)
{
    openWithChannels();
    addEvent(1, 1, 0, 0);             // a channel effect without its channel
    addEvent(1, 1, 6, 0);             // open screen without its page
    addEvent(1, 1, 2, 0, channelItem("Timer"));
    addEvent(1, 1, 18, 0);            // fixed: needs nothing
    selected.setPage(1);
    selected.setAction(EventAction::forButton(1, 0));
    EXPECT_EQ(texts(selected), (std::vector<std::string>{"Timer : reset", "Analogue Cal Mode"}));
    // The index is the stored order, not the row. Event 2 takes its name from its channel, while
    // event 1 has no page to be named by.
    EXPECT_EQ(storedEffectName(*keypadEventsOf(page(1))[2]), String(u"Timer"));
    EXPECT_TRUE(storedEffectName(*keypadEventsOf(page(1))[1]).empty());
}

// Outside files may hold a value in another width than its VID's: such an
// event belongs to nothing and lists nothing.
TEST_F(EventModelsTest, ValuesOfAnotherWidthReadAsAbsent)
{
    openWithChannels();
    const uint16_t wide = 1;
    // The -1 leaves the key out so that it can be stored here in two bytes where one is read. The
    // number itself, 1, is the key of the chosen action, so only the width can keep the event off
    // the list.
    addEvent(1, -1, 5, 0)->setValue(VID_KEY_ID, &wide, sizeof wide);
    addEvent(1, 1, -1, 0)->setValue(VID_EVENT_TYPE, &wide, sizeof wide);
    // The number 0 would match a click, so here too the width alone decides.
    const uint32_t widePress = 0;
    addEvent(1, 1, 29, -1)->setValue(VID_IDNUM, &widePress, sizeof widePress);
    const uint32_t widePriority = 0;
    addEvent(1, 1, 18, 0)->setValue(VID_PRIORITY, &widePriority, sizeof widePriority);
    const uint32_t widePage = 2;
    addEvent(1, 1, 6, 0)->setValue(VID_COUNT, &widePage, sizeof widePage);
    selected.setPage(1);
    selected.setAction(EventAction::forButton(1, 0));
    // Only the calibration effect is whole; its priority reads as 0.
    EXPECT_EQ(texts(selected), std::vector<std::string>{"Analogue Cal Mode"});
    EXPECT_EQ(selected.effectAt(0)->priority, 0);
    // Asks for the long click, an action none of these events was meant for, to show that an
    // unreadable value does not turn into a match elsewhere.
    for (const Item& event : keypadEventsOf(page(1))) {
        EXPECT_FALSE(actionOwnsEvent(*model, EventAction::forButton(1, 1), *event));
    }
}

TEST_F(EventModelsTest, AnotherSetupStartsAfresh)
{
    openWithChannels();
    actions.setPage(0);
    selected.setPage(0);
    selected.setAction(EventAction::forButton(1, 0));
    add({"Revert to switch screen"});
    EXPECT_EQ(selected.rowCount(), 1);

    // The list of chosen effects is not told directly; it must empty itself when the offered
    // effects lose their setup.
    actions.setSetup(nullptr);
    available.setSetup(nullptr);
    EXPECT_EQ(actions.rowCount(), 0);
    EXPECT_EQ(selected.rowCount(), 0);
    // The page is forgotten along with the setup, so it has to be set again for the next one.
    EXPECT_EQ(actions.page(), EventActionModel::kNoPage);
}

} // namespace
