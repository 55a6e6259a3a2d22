/*
 * Exercises UserEvents, which ties channels to keypad events through numbered slots. A slot is a
 * key from 100, or from 102 on display "ovkvx7", up to 254. A gauge of kind 16 on page 0 binds the
 * key to a channel, and events on the screens refer to that channel by carrying the same key. The
 * tests write gauges and events by hand, call an operation and check which items changed. Where
 * the start of the range matters, a test runs on both displays, with openEvents and closeEvents
 * around each run so that nothing carries over.
 */
#include "EventsDocument.h"

#include "zarn/base/Exception.h"

#include <string>
#include <vector>

namespace channeltest {
namespace {

using channels::UserEvents;

class UserEventsTest : public EventsDocumentTest {
protected:
    // Page 0 holds event gauges for every slot of the list.
    void fillSlots(int first, int last)
    {
        // Both ends are included, so a last key below the first, such as 0 and -1, adds nothing.
        for (int key = first; key <= last; ++key)
            addGauge(0, key);
    }
    std::string allocationError()
    {
        try {
            events.allocateEventSlot();
        } catch (const zarn::Exception& e) {
            return e.what();
        }
        return {};
    }
};

// --- slots ---

struct SlotCase {
    const char* type;
    int takenFirst;
    int takenLast;
    int extraKey;  // one more gauge's key, -1 for none
    int expected;  // -1: "No more event slots available"
};

TEST_F(UserEventsTest, AllocatesTheLowestFreeSlotUntilTheRangeIsFull)
{
    // With 101 to 254 taken the answer is 100, because the lowest free key wins. With 100 to 253
    // and key 7 taken, 7 lies outside the range and 254 is still free. On "ovkvx7" a gauge on 100
    // or 101 doesn't count either, since slots begin at 102 there.
    const SlotCase cases[] = {
        {"vx24", 0, -1, -1, 100},      {"ovkvx7", 0, -1, -1, 102},   {"vx24", 100, 120, -1, 121},
        {"vx24", 101, 254, -1, 100},   {"vx24", 100, 254, -1, -1},   {"ovkvx7", 102, 254, -1, -1},
        {"ovkvx7", 103, 254, 100, 102}, {"vx24", 100, 105, 7, 106},  {"vx24", 100, 253, 7, 254},
        {"ovkvx7", 102, 253, 101, 254},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.takenFirst) + ".." + std::to_string(c.takenLast));
        openEvents(c.type);
        fillSlots(c.takenFirst, c.takenLast);
        if (c.extraKey >= 0)
            addGauge(0, c.extraKey);
        if (c.expected < 0)
            EXPECT_EQ(allocationError(), "No more event slots available");
        else
            EXPECT_EQ(events.allocateEventSlot(), c.expected);
        closeEvents();
    }
}

TEST_F(UserEventsTest, FullRangeGivesNoSlotToAChannelAndWritesNothing)
{
    for (const char* type : {"vx24", "ovkvx7"}) {
        SCOPED_TRACE(type);
        openEvents(type);
        fillSlots(events.firstSlotKey(), 254);
        const int gauges = count(0, TID_GAUGE);
        const int before = history.position();
        // The exception has to come before anything is written, or a gauge without a usable slot
        // or a needless undo step would stay behind.
        EXPECT_THROW(events.eventSlotForChannel(channelItem("Oil")), zarn::Exception);
        EXPECT_EQ(count(0, TID_GAUGE), gauges);
        EXPECT_EQ(history.position(), before);
        EXPECT_TRUE(events.eventGaugesForChannel(channelItem("Oil")).empty());
        closeEvents();
    }
}

TEST_F(UserEventsTest, WithoutPageZeroThereIsNoSlot)
{
    // Opens no numbered screens, just page 3. Allocation needs page 0 and throws, with another
    // message than for a full range, whereas the two queries answer as if nothing were there.
    openEvents("vx24", 0, {3});
    EXPECT_EQ(allocationError(), "Invalid screen ID");
    EXPECT_FALSE(events.isSlotInUse(100));
    EXPECT_TRUE(events.eventGaugesForChannel(channelItem("Oil")).empty());
}

TEST_F(UserEventsTest, AChannelKeepsOneSlotOnEveryPage)
{
    openEvents();
    const Item oil = channelItem("Oil");
    const Item water = channelItem("Water");
    addGauge(0, 100, nullptr, 5);  // any gauge holding a key takes the slot
    // Key 100 is held, so the first request creates a gauge on 101 and the next channel gets 102.
    // Asking again for the first channel finds its gauge and returns 101 without adding a second
    // one.
    EXPECT_EQ(events.eventSlotForChannel(oil), 101);
    EXPECT_EQ(events.eventSlotForChannel(water), 102);
    EXPECT_EQ(events.eventSlotForChannel(oil), 101);
    const std::vector<Item> gauges = events.eventGaugesForChannel(oil);
    ASSERT_EQ(gauges.size(), 1u);
    std::string name;
    gauges[0]->getUtf8(VID_NAME, name);
    EXPECT_EQ(name, "Event: Oil");
    EXPECT_EQ(valueOf<uint16_t>(gauges[0], VID_GAUGE), 16);
    EXPECT_EQ(valueOf<uint8_t>(gauges[0], VID_REL_RATE), 1);
    EXPECT_EQ(keyOf(gauges[0]), 101);
    EXPECT_EQ(gauges[0]->getReference(1).get(), oil.get());
    EXPECT_TRUE(events.isSlotInUse(101));
    EXPECT_FALSE(events.isSlotInUse(103));
}

TEST_F(UserEventsTest, EventGaugesOfAChannelAreSlotGaugesOfKindSixteenOnPageZero)
{
    for (const char* type : {"vx24", "ovkvx7"}) {
        SCOPED_TRACE(type);
        openEvents(type);
        const Item oil = channelItem("Oil");
        addGauge(0, 7, oil);         // a button key
        addGauge(0, 100, oil);       // a slot key except on type 8
        addGauge(0, 110, oil, 5);    // not an event gauge
        addGauge(0, 111, channelItem("Water"));
        addGauge(1, 112, oil);       // not on page 0
        const Item slot = addGauge(0, 113, oil);
        // A gauge has to pass four tests: page 0, kind 16, a key in the display's slot range and a
        // reference to this channel. On "vx24" 100 and 113 pass; on "ovkvx7" 113 alone is left.
        // eventSlotForChannel then reuses the first match.
        std::vector<int> keys;
        for (const Item& gauge : events.eventGaugesForChannel(oil))
            keys.push_back(keyOf(gauge));
        EXPECT_EQ(keys, (type == std::string("vx24") ? std::vector<int>{100, 113} : std::vector<int>{113}));
        EXPECT_EQ(events.eventSlotForChannel(oil), type == std::string("vx24") ? 100 : 113);
        closeEvents();
    }
}

// --- keys and names ---

struct KeyCase {
    int key;
    bool slotOther;
    bool slotType8;
    // isButtonKey is static and knows no display, so one column serves both. It is false for 100
    // and 101, so on type 8 these keys satisfy neither this test nor isSlotKey.
    bool button;
};

TEST_F(UserEventsTest, SlotKeysStartLaterOnTypeEight)
{
    const KeyCase cases[] = {
        {0, false, false, true},    {7, false, false, true},   {99, false, false, true},
        {100, true, false, false},  {101, true, false, false}, {102, true, true, false},
        {254, true, true, false},   {255, false, false, false},
    };
    openEvents("vx24");
    UserEvents other = events;
    EXPECT_EQ(other.firstSlotKey(), 100);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(other.isSlotKey(c.key), c.slotOther);
        EXPECT_EQ(UserEvents::isButtonKey(c.key), c.button);
    }
    closeEvents();
    openEvents("ovkvx7");
    EXPECT_EQ(events.firstSlotKey(), 102);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(events.isSlotKey(c.key), c.slotType8);
    }
}

struct NameCase {
    int key;
    const char* other;
    const char* type8;
};

TEST_F(UserEventsTest, ButtonsAreNamedAfterTheDisplay)
{
    const NameCase cases[] = {
        {1, "Reset Button", "Reset Button"}, {2, "Select Button", "Select Button"}, {3, "Button3", "Button3"},
        {4, "Down Button", "Down Button"},   {5, "Up Button", "Page Button"},       {0, "Button0", "Button0"},
        {100, "Button100", "Button100"},     {255, "Button255", "Button255"},
    };
    openEvents("vx24");
    // Names are read while the first document is open and compared later, beside those of the
    // second. Key 5 is the one row where they differ. A key without a name of its own becomes
    // "Button" plus its number.
    std::vector<std::string> other;
    for (const NameCase& c : cases)
        other.push_back(zarn::toUtf8(events.buttonName(c.key)));
    closeEvents();
    openEvents("ovkvx7");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].key);
        EXPECT_EQ(other[i], cases[i].other);
        EXPECT_EQ(zarn::toUtf8(events.buttonName(cases[i].key)), cases[i].type8);
    }
}

TEST_F(UserEventsTest, ActionsAreNamedAndOthersShowTheirNumber)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Click"}, {1, "Long Click"}, {2, "Hold"}, {3, "Output Event"}, {4, "Long Hold"}, {5, "5"}, {65535, "65535"},
    };
    for (const auto& [action, name] : cases)
        EXPECT_EQ(zarn::toUtf8(channels::actionName(action)), name) << action;
    EXPECT_EQ(zarn::toUtf8(UserEvents::invalidEventsLabel(12)), "Remove invalid user events on screen 12");
}

// --- queries ---

TEST_F(UserEventsTest, TriggerQueriesSelectByEffectTargetAndKey)
{
    for (const char* type : {"vx24", "ovkvx7"}) {
        SCOPED_TRACE(type);
        const bool type8 = type == std::string("ovkvx7");
        openEvents(type);
        const Item oil = channelItem("Oil");
        const Item water = channelItem("Water");
        // The arguments are page, key, effect, action and target. The events with a name here
        // share the target and effect 2; their key and page decide which lists they appear in.
        const Item a = addEvent(0, 1, 2, 0, oil);
        addEvent(0, 1, 3, 0, oil);           // another effect
        addEvent(0, 1, 2, 0, water);         // another target
        addEvent(0, 1, -1, 0, oil);          // no effect matches none
        const Item b = addEvent(0, 100, 2, 3, oil);
        const Item c = addEvent(0, 150, 2, 3, oil);
        const Item d = addEvent(0, 99, 2, 1, oil);
        const Item none = addEvent(0, -1, 2, 1, oil);  // reads as key 255
        const Item e = addEvent(1, 160, 2, 3, oil);

        auto same = [](const std::vector<Item>& found, const std::vector<Item>& wanted) {
            if (found.size() != wanted.size())
                return false;
            for (size_t i = 0; i < found.size(); ++i)
                if (found[i].get() != wanted[i].get())
                    return false;
            return true;
        };
        EXPECT_TRUE(same(events.eventsOfTrigger(oil, 2, 0), {a, b, c, d, none}));
        // Key 100 changes sides with the display: b is a slot event on "vx24" and a button event
        // on "ovkvx7". The event without a key reads as 255, which lies outside both groups, so it
        // appears in neither list but is found by an exact search for 255.
        EXPECT_TRUE(same(events.slotEventsOfTrigger(oil, 2, 0), type8 ? std::vector<Item>{c} : std::vector<Item>{b, c}));
        EXPECT_TRUE(same(events.buttonEventsOfTrigger(oil, 2), type8 ? std::vector<Item>{a, b, d} : std::vector<Item>{a, d}));
        EXPECT_TRUE(same(events.keyEventsOfTrigger(oil, 2, 0, 150), {c}));
        EXPECT_TRUE(same(events.keyEventsOfTrigger(oil, 2, 0, 255), {none}));
        EXPECT_TRUE(same(events.slotEventsOfTrigger(oil, 2, 1), {e}));
        EXPECT_TRUE(events.eventsOfTrigger(oil, 2, 77).empty());
        EXPECT_EQ(events.findEvent(page(0), 2, 100, 3, oil).get(), b.get());
        // The action has to match too, and a null target isn't a wildcard: b has a target, so it
        // isn't found. A null page gives an empty result.
        EXPECT_FALSE(events.findEvent(page(0), 2, 100, 2, oil));
        EXPECT_FALSE(events.findEvent(page(0), 2, 100, 3, nullptr));
        EXPECT_FALSE(events.findEvent(nullptr, 2, 100, 3, oil));
        closeEvents();
    }
}

TEST_F(UserEventsTest, KeysInUseAreLookedForOnTheScreensOnly)
{
    // Opens screens 0 to 15 plus two pages outside them, 16 and 0xFFFF. Keys 122 and 123 are
    // stored in the document but don't count as used.
    openEvents("vx24", 16, {16, 0xFFFF});
    addEvent(3, 120, 2, 3);
    addEvent(15, 121, 2, 3);
    addEvent(16, 122, 2, 3);
    addEvent(0xFFFF, 123, 2, 3);
    const std::pair<int, bool> cases[] = {{120, true}, {121, true}, {122, false}, {123, false}, {124, false}};
    for (const auto& [key, used] : cases)
        EXPECT_EQ(events.isKeyUsed(key), used) << key;
}

// Outside files may hold a value in another width than its VID's: it reads as
// absent, never as a part of its bytes.
TEST_F(UserEventsTest, ValuesOfAnotherWidthReadAsAbsent)
{
    openEvents();
    const Item oil = channelItem("Oil");
    const uint16_t wide = 1;
    // Created without a key, then given one of two bytes. Taking part of those bytes could yield
    // key 1; the value has to read as missing instead, which is the 255 checked below.
    const Item wideKey = addEvent(0, -1, 2, 0, oil);
    wideKey->setValue(VID_KEY_ID, &wide, sizeof wide);
    const Item wideEffect = addEvent(0, 1, -1, 0, oil);
    wideEffect->setValue(VID_EVENT_TYPE, &wide, sizeof wide);
    const uint16_t slot = 100;
    addGauge(0, -1, oil)->setValue(VID_KEY_ID, &slot, sizeof slot);

    EXPECT_TRUE(events.keyEventsOfTrigger(oil, 2, 0, 1).empty());
    EXPECT_EQ(events.keyEventsOfTrigger(oil, 2, 0, 255).size(), 1u);
    EXPECT_EQ(events.eventsOfTrigger(oil, 2, 0).size(), 1u);
    EXPECT_FALSE(events.isSlotInUse(100));
    EXPECT_EQ(events.allocateEventSlot(), 100);
    EXPECT_TRUE(events.eventGaugesForChannel(oil).empty());
}

// --- writing events ---

TEST_F(UserEventsTest, EnsureEventFindsOrAppendsWithTheNextPriority)
{
    openEvents();
    const Item oil = channelItem("Oil");
    addEvent(1, 1, 0, 0, nullptr, 3);
    addEvent(1, 2, 0, 0, nullptr, 9);
    const Item existing = addEvent(1, 4, 2, 1, oil, 5);

    const int before = history.position();
    EXPECT_EQ(events.ensureEvent(1, 2, 4, 1, oil).get(), existing.get());
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(valueOf<uint16_t>(existing, VID_PRIORITY), 5);

    // No event matches, so one is appended at index 3. The highest priority on the page is 9, held
    // by the second event and not the last, so the new one gets 10.
    const Item made = events.ensureEvent(1, 17, 150, 3, oil);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->index(), 3);
    EXPECT_EQ(valueOf<uint16_t>(made, VID_PRIORITY), 10);
    EXPECT_EQ(keyOf(made), 150);
    EXPECT_EQ(valueOf<uint8_t>(made, VID_EVENT_TYPE), 17);
    EXPECT_EQ(valueOf<uint16_t>(made, VID_IDNUM), 3);
    EXPECT_EQ(made->getReference(66).get(), oil.get());
    std::vector<uint16_t> vids;
    made->valueList(vids);
    EXPECT_EQ(vids, (std::vector<uint16_t>{VID_KEY_ID, VID_EVENT_TYPE, VID_IDNUM, VID_PRIORITY}));

    // A page with no events starts at priority 1, and a null target leaves reference 66 unset.
    const Item first = events.ensureEvent(2, 2, 1, 0, nullptr);
    EXPECT_EQ(valueOf<uint16_t>(first, VID_PRIORITY), 1);
    EXPECT_FALSE(first->getReference(66));
    EXPECT_FALSE(events.ensureEvent(40, 2, 1, 0, nullptr));
}

TEST_F(UserEventsTest, APriorityAtTheTopKeepsTheNewEventLast)
{
    openEvents();
    addEvent(1, 1, 0, 0, nullptr, 0xFFFF);
    // Adding 1 to 0xFFFF in 16 bits would wrap to 0, the lowest priority, so the value stays at
    // the maximum.
    EXPECT_EQ(valueOf<uint16_t>(events.ensureEvent(1, 2, 1, 0, nullptr), VID_PRIORITY), 0xFFFF);
}

TEST_F(UserEventsTest, ConnectingAChannelWritesItsGaugeAndOutputEventOnce)
{
    openEvents();
    const Item oil = channelItem("Oil");
    // The arguments are channel, page, effect, key, priority and count. The gauge goes on the
    // event's own page, and the event holds no reference to the channel: the shared key 130 is the
    // link, so changing one without the other would break it.
    const Item event = events.connectChannelEvent(oil, 2, 6, 130, 4, 7);
    ASSERT_TRUE(event);
    const Item gauge = page(2)->item(TID_GAUGE, 0);
    ASSERT_TRUE(gauge);
    std::string name;
    gauge->getUtf8(VID_NAME, name);
    EXPECT_EQ(name, "Event: Oil");
    EXPECT_EQ(keyOf(gauge), 130);
    EXPECT_EQ(gauge->getReference(1).get(), oil.get());
    EXPECT_EQ(valueOf<uint16_t>(event, VID_IDNUM), 3);
    EXPECT_EQ(valueOf<uint16_t>(event, VID_PRIORITY), 4);
    EXPECT_EQ(valueOf<uint16_t>(event, VID_COUNT), 7);
    EXPECT_FALSE(event->getReference(66));

    const int before = history.position();
    EXPECT_EQ(events.connectChannelEvent(oil, 2, 6, 130, 4, 7).get(), event.get());
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(count(2, TID_GAUGE), 1);
    EXPECT_EQ(count(2, TID_KEYPAD_EVENT), 1);

    // The gauge of the key turns to another channel; the event takes the new count.
    events.connectChannelEvent(channelItem("Water"), 2, 6, 130, 4, 8);
    EXPECT_EQ(gauge->getReference(1).get(), channelItem("Water").get());
    EXPECT_EQ(valueOf<uint16_t>(event, VID_COUNT), 8);
    EXPECT_FALSE(events.connectChannelEvent(oil, 40, 6, 130, 4, 7));
    EXPECT_FALSE(events.linkEventGauge(nullptr, 2, 131));
}

TEST_F(UserEventsTest, AFixedKeyHeldByAnotherChannelMovesItToAFreeSlot)
{
    openEvents();
    const Item oil = channelItem("Oil");
    const Item water = channelItem("Water");
    const Item held = addGauge(0, 100, water);
    addGauge(0, 102, oil);
    const Item own = addEvent(0, 100, 2, 3, oil);
    const Item elsewhere = addEvent(3, 100, 0, 3, oil);
    const Item button = addEvent(0, 1, 0, 0);

    // Nothing has to move when the channel passed in already holds the key, or when no gauge holds
    // it.
    EXPECT_FALSE(events.vacateSlot(100, water));
    EXPECT_FALSE(events.vacateSlot(101, oil));
    EXPECT_TRUE(events.vacateSlot(100, oil));
    // The lowest free slot is 101, since 102 is taken by oil. Events on pages 0 and 3 follow the
    // gauge to its new key, so they stay tied to water's slot; the button event on key 1 is left
    // alone.
    EXPECT_EQ(keyOf(held), 101);
    EXPECT_EQ(keyOf(own), 101);
    EXPECT_EQ(keyOf(elsewhere), 101);
    EXPECT_EQ(keyOf(button), 1);
    EXPECT_FALSE(events.isSlotInUse(100));

    // With 100 vacated, this leaves the held gauge alone. Without the move it would have relinked
    // that gauge to oil and cut water off from its events.
    events.connectChannelEvent(oil, 0, 6, 100, 0, 0xFFFF);
    EXPECT_EQ(held->getReference(1).get(), water.get());
    EXPECT_EQ(events.eventSlotForChannel(water), 101);
}

// --- removals ---

TEST_F(UserEventsTest, OrphanEventGaugesGoUnlessAnyScreenUsesTheirSlot)
{
    openEvents("vx24", 4, {0xFFFF});
    const Item kept = addGauge(0, 100);       // page 0's own event
    const Item elsewhere = addGauge(0, 101);  // used on page 2
    const Item orphan = addGauge(0, 102);
    const Item button = addGauge(0, 7);
    const Item other = addGauge(0, 103, nullptr, 5);
    const Item special = addGauge(0, 104);    // used only off the screens
    addEvent(0, 100, 0, 3);
    addEvent(2, 101, 0, 3);
    addEvent(0xFFFF, 104, 0, 3);

    // Candidates are slot gauges of kind 16, which spares key 7 and the gauge of kind 5. Use is
    // looked up on the four screens, so an event on page 2 saves 101, while one on page 0xFFFF
    // doesn't save 104.
    EXPECT_TRUE(events.removeOrphanEventGauges(0));
    EXPECT_TRUE(kept->isValid());
    EXPECT_TRUE(elsewhere->isValid());
    EXPECT_FALSE(orphan->isValid());
    EXPECT_TRUE(button->isValid());
    EXPECT_TRUE(other->isValid());
    EXPECT_FALSE(special->isValid());
    EXPECT_FALSE(events.removeOrphanEventGauges(0));
    EXPECT_FALSE(events.removeOrphanEventGauges(40));
}

TEST_F(UserEventsTest, InvalidEventsGoAsOneStepAndNoneLeaveNoStep)
{
    for (const char* type : {"vx24", "ovkvx7"}) {
        SCOPED_TRACE(type);
        openEvents(type);
        addGauge(0, 110);
        const Item valid = addEvent(2, 110, 0, 3);
        // No gauge holds key 100 here. On "vx24" that makes this an event for an unbound slot,
        // which goes; on "ovkvx7" the key is a button and needs no gauge.
        const Item fixed = addEvent(2, 100, 6, 3);  // a button key on type 8
        const Item invalid = addEvent(2, 120, 0, 3);
        const Item button = addEvent(2, 1, 0, 0);

        const int before = history.position();
        EXPECT_TRUE(events.removeInvalidEvents(2));
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), "Remove invalid user events on screen 2");
        EXPECT_TRUE(valid->isValid());
        EXPECT_EQ(fixed->isValid(), type == std::string("ovkvx7"));
        EXPECT_FALSE(invalid->isValid());
        EXPECT_TRUE(button->isValid());

        const int after = history.position();
        // With nothing left to remove, no empty step may be recorded; a missing page is treated
        // the same way.
        EXPECT_FALSE(events.removeInvalidEvents(2));
        EXPECT_FALSE(events.removeInvalidEvents(40));
        EXPECT_EQ(history.position(), after);
        closeEvents();
    }
}

TEST_F(UserEventsTest, RemovingASlotTakesTheFirstGaugeAndEventOfItsKey)
{
    openEvents();
    const Item gauge = addGauge(2, 101);
    const Item second = addGauge(2, 101);
    const Item first = addEvent(2, 101, 6, 3);
    const Item next = addEvent(2, 101, 29, 3);
    const Item other = addEvent(2, 102, 6, 3);
    // One gauge and one event of the key go per call, the earliest on the page. The second pair on
    // key 101 and the event on 102 stay.
    events.removeSlot(2, 101);
    EXPECT_FALSE(gauge->isValid());
    EXPECT_TRUE(second->isValid());
    EXPECT_FALSE(first->isValid());
    EXPECT_TRUE(next->isValid());
    EXPECT_TRUE(other->isValid());
    events.removeSlot(40, 101);
    EXPECT_TRUE(events.removeEventOfKey(page(2), 102));
    EXPECT_FALSE(events.removeEventOfKey(page(2), 102));
}

TEST_F(UserEventsTest, AChannelThatGoesTakesItsSlotEventsFromEveryScreen)
{
    openEvents("vx24", 4, {0xFFFF});
    const Item oil = channelItem("Oil");
    const Item water = channelItem("Water");
    const Item gauge = addGauge(0, 100, oil);
    const Item onChange = addGauge(0xFFFF, 101, oil);
    const Item unkeyed = addGauge(0, -1, oil);
    const Item plain = addGauge(0, 120, oil, 5);  // reads the channel, raises nothing
    const Item waterGauge = addGauge(0, 102, water);
    const Item first = addEvent(0, 100, 2, 3);
    const Item second = addEvent(0, 100, 0, 3);
    const Item onPage = addEvent(2, 100, 0, 3);
    const Item ownSlot = addEvent(3, 101, 0, 3);
    const Item revert = addEvent(0xFFFF, 101, 29, 3);
    const Item waterEvent = addEvent(2, 102, 0, 3);
    const Item keyZero = addEvent(0, 0, 2, 0);

    // The gauges reach differently far. The one on page 0 binds its key for the screens, so events
    // on 100 go from pages 0 and 2. The one on page 0xFFFF binds 101 for its own page, so revert
    // goes while ownSlot on page 3 stays.
    EXPECT_TRUE(events.removeEventGaugesReferencing(oil));
    EXPECT_FALSE(gauge->isValid());
    EXPECT_FALSE(onChange->isValid());
    // The gauge without a key is removed as well but must take no events with it; reading its
    // missing key as 0 would delete keyZero.
    EXPECT_FALSE(unkeyed->isValid());
    EXPECT_TRUE(plain->isValid());
    EXPECT_TRUE(waterGauge->isValid());
    EXPECT_FALSE(first->isValid());
    EXPECT_FALSE(second->isValid());
    EXPECT_FALSE(onPage->isValid());
    EXPECT_TRUE(ownSlot->isValid());  // page 0xFFFF's own gauge, not page 0's
    EXPECT_FALSE(revert->isValid());
    EXPECT_TRUE(waterEvent->isValid());
    EXPECT_TRUE(keyZero->isValid());
    EXPECT_FALSE(events.removeEventGaugesReferencing(oil));
    EXPECT_FALSE(events.removeEventGaugesReferencing(nullptr));

    // The freed slot goes to the next channel without old events behind it.
    EXPECT_EQ(events.eventSlotForChannel(channelItem("Fuel")), 100);
    // Slot 100 now belongs to Fuel, and an event left on that key would be tied to it. The four
    // screens are searched for effect 0 without a target, as second and onPage had.
    for (uint16_t id = 0; id < 4; ++id)
        EXPECT_TRUE(events.keyEventsOfTrigger(nullptr, 0, id, 100).empty()) << id;
}

} // namespace
} // namespace channeltest
