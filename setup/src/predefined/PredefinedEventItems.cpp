// The event manager, the LED gauges with their CAN channels, and the extra
// built-in items of display type 8.

#include <setup/predefined/PredefinedChannelBuilder.h>
#include <setup/predefined/PageKeyEvents.h>

#include "predefined/PredefinedItemStore.h"

#include <setup/channels/CanIdPair.h>

#include <opalite5/Identifiers.h>

#include <setup/document/SetupNode.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

using namespace predefined;

namespace {

// Gauge kind 32 gets a further pass near the end of ensureLedGauges: its groups are topped up to
// the number of LEDs, and a group without a fill colour receives an empty one.
constexpr uint16_t kLedGaugeWithGroups = 32;

// Setups have always held the u32 0x1801 here; as a pair that is the
// extended identifier 0x118.
constexpr uint32_t kEventManagerCanId = 0x118 | canid::kExtendedFlag;

// Key events of a page, in order; a missing key counts as 0.
int64_t keyOf(OP5_ITEM event)
{
    return getInt(event, VID_KEY_ID, 0);
}

// One key event as ensureCountTimer writes it. The timer is held as an output name, because
// timerEventsInPlace looks the output up again and compares it with the event's channel reference.
struct TimerEvent {
    const char* timer;
    uint16_t idnum;
    uint8_t type;
    uint16_t priority;
};

// The rows must stand in the order ensureCountTimers appends them: Count Up before Count Down,
// then by type and priority, then ids 0 to 2. If the two drift apart, timerEventsInPlace fails and
// every pass deletes and rebuilds the events.
constexpr TimerEvent kTimerEvents[] = {
    {"Count Up Timer", 0, 2, 2},   {"Count Up Timer", 1, 2, 2},   {"Count Up Timer", 2, 2, 2},
    {"Count Up Timer", 0, 0, 3},   {"Count Up Timer", 1, 0, 3},   {"Count Up Timer", 2, 0, 3},
    {"Count Down Timer", 0, 2, 4}, {"Count Down Timer", 1, 2, 4}, {"Count Down Timer", 2, 2, 4},
    {"Count Down Timer", 0, 0, 5}, {"Count Down Timer", 1, 0, 5}, {"Count Down Timer", 2, 0, 5},
};

// The default key events of the pages of display type 8, by page and place.
struct KeyEventRule {
    uint16_t page;
    // Index among the page's key events, counted from 0.
    uint32_t position;
    uint8_t key;
    uint16_t idnum;
    uint8_t eventType;
    // Written only for event type 6; the other rows carry 0 as a filler.
    uint16_t count;
};

// Rows of one page must ascend by position. ensurePageKeyEvents appends at the end, so with the
// second row of page 5 first, an empty page would get that event at index 0 instead of 1.
constexpr KeyEventRule kKeyEventRules[] = {
    {1, 0, 5, 0, 6, 2}, {2, 0, 5, 0, 6, 3},  {3, 0, 5, 0, 6, 4}, {4, 0, 5, 0, 6, 1}, {5, 0, 5, 0, 29, 0},
    {5, 1, 5, 2, 6, 1}, {6, 0, 5, 0, 29, 0}, {6, 1, 5, 2, 6, 1}, {0, 0, 1, 0, 2, 0},
};

// Writes the integer in the store's width of the VID when it differs.
bool writeIntIfChanged(SetupItem& item, uint16_t vid, int64_t value)
{
    // All eight bytes are copied, but only the first width bytes are compared and written. On a
    // little-endian machine those are the low ones, so 29 in a one-byte VID becomes 0x1D.
    const uint32_t width = OP5_vidSize(vid, 0);
    uint8_t wanted[8];
    std::memcpy(wanted, &value, 8);
    uint8_t held[8] = {};
    // A value held in another width counts as different and is written again, even if the number
    // is the same.
    if (item.valueSize(vid) == width && item.getValue(vid, held, width) && std::memcmp(held, wanted, width) == 0)
        return false;
    return item.setValue(vid, wanted, width);
}

} // namespace

// Resets a page to its default key events and reports whether that altered anything. Unlike
// ensurePageKeyEvents, which only adds what is lacking, this overwrites the fields of existing
// events. Page 0 is refused, since its rule needs a reference to an output, which this function
// does not make.
bool ensureDefaultPageKeyEvents(SetupItem& page, uint16_t pageId)
{
    if (pageId < 1 || pageId > 6)
        return false;
    // The highest position plus one is the number of events the page keeps: 1 for pages 1 to 4,
    // and 2 for pages 5 and 6.
    uint32_t needed = 0;
    for (const KeyEventRule& rule : kKeyEventRules)
        if (rule.page == pageId)
            needed = std::max(needed, rule.position + 1);
    const zarn::RCPtr<SetupGroup> events = page.group(TID_KEYPAD_EVENT, 1);
    if (!events)
        return false;
    // The result of the resize starts the flag, so a page that differs only in its number of
    // events can still be reported as changed.
    bool changed = events->resize(static_cast<int>(needed));
    for (const KeyEventRule& rule : kKeyEventRules) {
        if (rule.page != pageId)
            continue;
        const zarn::RCPtr<SetupItem> event = events->item(static_cast<int>(rule.position));
        if (!event)
            continue;
        // The calls stand to the right of |=, which does not short-circuit, so every field is
        // written even after an earlier one has changed.
        changed |= writeIntIfChanged(*event, VID_KEY_ID, rule.key);
        changed |= writeIntIfChanged(*event, VID_EVENT_TYPE, rule.eventType);
        changed |= writeIntIfChanged(*event, VID_IDNUM, rule.idnum);
        changed |= writeIntIfChanged(*event, VID_PRIORITY, 0);
        if (rule.eventType == 6)
            changed |= writeIntIfChanged(*event, VID_COUNT, rule.count);
    }
    return changed;
}

// --- event manager ---

void PredefinedChannelBuilder::ensureEventManager()
{
    // Builds a chain in which each link needs the one before: the sensor item, the output that
    // refers to it, and a hidden gauge on page zero that refers to the output. ensureLedGauges
    // later hangs the brightness channel on the same output.
    OP5_ITEM sensor = findOrCreateNamed(displayItem(), TID_EVENT_MGR, "EVENT MGR").item;
    OP5_ITEM out = findOrCreateOutput("EVENT MGR", 1).item;
    if (!out)
        return;
    // Only fills a gap, so an id that is already there survives later passes.
    setIntIfAbsent(out, VID_IDNUM, 1);
    // A code the user chose in either form stays.
    if (!readCanIdPair(out, VID_CANCODE, VID_EXT_CAN_CODE).found)
        writeCanIdPair(out, kEventManagerCanId, VID_CANCODE, VID_EXT_CAN_CODE);
    linkReference(out, kRidSensor, sensor);
    OP5_ITEM gauge = findOrCreateGauge(pageZero(), "EVENT MGR", kGaugeHidden);
    linkReference(gauge, kRidInput1, out);
}

// --- LEDs ---

OP5_ITEM PredefinedChannelBuilder::externalEquipmentItem()
{
    // Looks first and sets up the CAN connections only when the item is missing, then looks again.
    // The second look may still find nothing, so callers have to test for null.
    OP5_ITEM root = OP5_getRoot(session_);
    if (OP5_ITEM external = child(root, EQUIP_EXTERNAL, 0))
        return external;
    ensureCanConnections();
    return child(root, EQUIP_EXTERNAL, 0);
}

// Finds or makes the source item for one LED signal and brings it into line with the display
// type's layout. These values belong to the builder: a differing one is put back on each pass,
// while an equal one is not written.
OP5_ITEM PredefinedChannelBuilder::ensureLedCanSource(OP5_ITEM ext, const std::string& sourceName,
                                                      const LedCanSignal& signal)
{
    OP5_ITEM source = findOrCreateNamed(ext, TID_SOURCE, sourceName).item;
    if (!source)
        return nullptr;
    setIntIfChanged(source, VID_PREDEFINED, 1);
    setIntIfChanged(source, VID_READONLY, 1);
    setIntIfChanged(source, VID_CAN_DBC_DATA_TYPE, 1);
    setIntIfChanged(source, VID_CAN_DBC_START_BIT, signal.startBit);
    setIntIfChanged(source, VID_CAN_DBC_LENGTH, signal.length);
    setIntIfChanged(source, VID_BOOL, 1);
    writeItemCanId(source, signal.canId);
    return source;
}

// Gives one LED up to two CAN channels, one to drive it and one to make it flash. Which of them
// exist depends on whether the layout has a signal under the LED's index.
void PredefinedChannelBuilder::ensureLedCanChannels(OP5_ITEM led, const DisplayLED& record)
{
    OP5_ITEM ext = externalEquipmentItem();
    if (!ext || !displayType_.leds)
        return;
    const LEDLayout& leds = *displayType_.leds;
    const std::string ledName = zarn::toUtf8(record.label);
    // Each channel runs from the CAN source through an output with the x1 scalar to a reference on
    // the LED gauge. The reference id tells the gauge's channels apart.
    const auto channel = [&](const std::string& channelName, const LedCanSignal& signal, uint32_t rid) {
        OP5_ITEM source = ensureLedCanSource(ext, channelName, signal);
        OP5_ITEM out = ensureOutputWithSensorAndInput(channelName, x1Scalar(), source).item;
        setIntIfChanged(out, VID_PREDEFINED, 1);
        linkReference(led, static_cast<uint16_t>(rid), out);
    };
    // Drive references start at 1, so LED index 3 uses id 4. Flash references count from the
    // layout's own base; a base inside the drive range would make two channels claim the same id.
    if (const auto drive = leds.driveSignals.find(record.index); drive != leds.driveSignals.end())
        channel("LED_drive_" + ledName, drive->second, uint32_t{record.index} + 1);
    if (const auto flash = leds.flashSignals.find(record.index); flash != leds.flashSignals.end())
        channel("LED_flash_" + ledName, flash->second, uint32_t{leds.flashReferenceBase} + record.index);
}

// Brings page zero's LED gauges into line with the layout in a fixed order: the gauge with one
// group per LED, the "LEDs" gauge, removal of outdated kinds, empty fill colours, and last the
// brightness channel. The handle of the first gauge is carried through all steps and may be null.
void PredefinedChannelBuilder::ensureLedGauges()
{
    if (!displayType_.leds)
        return;
    const LEDLayout& leds = *displayType_.leds;
    OP5_ITEM page = pageZero();
    OP5_ITEM display = displayItem();
    if (!page || !display)
        return;

    OP5_ITEM led = nullptr;
    bool ledCreated = false;
    if (leds.ledGaugeType != 0) {
        const uint16_t kind = leds.ledGaugeType;
        // The search compares the stored u16 gauge kind, so a gauge the user has renamed is still
        // found.
        led = orNull(OP5_findShallow(page, TID_GAUGE, VID_GAUGE, &kind));
        if (!led) {
            led = append(page, TID_GAUGE);
            setInt(led, VID_GAUGE, kind);
            setName(led, leds.layoutName);
            // Remembered because the "LEDs" gauge below is enabled only if this gauge is new as
            // well.
            ledCreated = led != nullptr;
        }
        // Each limit is tested by itself, so a gauge that has only a minimum keeps it and gains
        // just the maximum.
        if (leds.hasBrightness) {
            if (!hasValue(led, VID_MIN))
                setReal(led, VID_MIN, leds.minBrightness);
            if (!hasValue(led, VID_MAX))
                setReal(led, VID_MAX, leds.maxBrightness);
        }
        if (leds.flashRateVid != 0)
            setIntIfAbsent(led, leds.flashRateVid, leds.flashRateDefault);
        if (leds.hasCanDrive)
            for (const DisplayLED& record : leds.leds)
                ensureLedCanChannels(led, record);
        resizeGroups(led, static_cast<uint32_t>(leds.leds.size()));
        // Counted again after the resize, because the loops below must stay within the groups that
        // really exist.
        const uint32_t groups = childCount(led, TID_GROUP);
        for (uint32_t i = 0; i < groups; ++i)
            setIntIfAbsent(child(led, TID_GROUP, i), leds.colourVid, 0);
        for (const DisplayLED& record : leds.leds) {
            // The group is chosen by the LED's own index, not by its place in the list, so the
            // records may come in another order. An index past the last group is skipped.
            OP5_ITEM group = record.index < groups ? child(led, TID_GROUP, record.index) : nullptr;
            // Bit 1: the LED's colour is the user's.
            if (!group || (record.flags & 2) != 0)
                continue;
            // Both colours are enforced on each pass, not just filled in, so only bit 1 protects a
            // user's choice: flags 3 gives 3 & 2 = 2 and is skipped above, flags 1 gives 0 and
            // gets here.
            if (record.fixedColour)
                setIntIfChanged(group, VID_FILL_COLOUR, record.fixedColourIndex);
            else if (leds.defaultColourIndex != 0)
                setIntIfChanged(group, leds.colourVid, leds.defaultColourIndex);
        }
    }

    if (leds.rulesGaugeType != 0) {
        const uint16_t kind = leds.rulesGaugeType;
        // An existing gauge of this kind is left wholly alone, including its limits and whether it
        // is enabled.
        if (!valid(OP5_findShallow(page, TID_GAUGE, VID_GAUGE, &kind))) {
            OP5_ITEM all = appendGauge(page, "LEDs", kind);
            if (!led) {
                if (!hasValue(all, VID_MIN))
                    setReal(all, VID_MIN, leds.minBrightness);
                if (!hasValue(all, VID_MAX))
                    setReal(all, VID_MAX, leds.maxBrightness);
                setInt(all, VID_ENABLED, 1);
            } else {
                // The new gauge takes over the limits of the old one, which may be the user's,
                // instead of the layout's defaults.
                OP5_copyValue(VID_MIN, led, all);
                OP5_copyValue(VID_MAX, led, all);
                // Made together: the new "LEDs" gauge drives; else the old gauge keeps driving.
                setIntIfChanged(led, VID_ENABLED, ledCreated ? 0 : 1);
                setInt(all, VID_ENABLED, ledCreated ? 1 : 0);
            }
        }
        // Tested apart from the gauge, so the group is also made for a page that already had the
        // gauge. Any existing group, whatever its name, is enough to leave the list as it is.
        if (childCount(display, TID_LED_GROUP) == 0) {
            OP5_ITEM group = append(display, TID_LED_GROUP);
            setName(group, "All Screens");
            setInt(group, VID_PREDEFINED, 1);
            setText(group, VID_CONNECTOR_JSON, "{pages:[0]}");
        }
    }

    if (!leds.removedGaugeTypes.empty()) {
        // Runs from the last gauge to the first, because a deletion moves the later ones down.
        // After gauge 2 is deleted, gauges 1 and 0 keep their indices.
        for (uint32_t i = childCount(page, TID_GAUGE); i-- > 0;) {
            OP5_ITEM gauge = child(page, TID_GAUGE, i);
            if (gauge && leds.removedGaugeTypes.contains(static_cast<uint16_t>(getInt(gauge, VID_GAUGE, -1))))
                OP5_deleteItem(gauge);
        }
    }

    // The handle is tested again because the loop above may have deleted this very gauge, if its
    // kind is among those to remove.
    if (valid(led) && leds.ledGaugeType == kLedGaugeWithGroups) {
        const auto wanted = static_cast<uint32_t>(leds.leds.size());
        if (const uint32_t groups = childCount(led, TID_GROUP); groups < wanted)
            OP5_appendItems(led, TID_GROUP, wanted - groups);
        // Writes a value of size zero, and only where there is none, so the colours set earlier
        // stay.
        for (uint32_t i = 0; i < wanted; ++i)
            if (OP5_ITEM group = child(led, TID_GROUP, i); group && !OP5_hasValue(group, VID_FILL_COLOUR))
                OP5_setValue(group, VID_FILL_COLOUR, nullptr, 0);
    }

    if (displayType_.variableLEDBrightnessRID != 0 && leds.hasCanBrightness && valid(led)) {
        OP5_ITEM ext = externalEquipmentItem();
        // Found or created here too, so this step does not depend on ensureEventManager having
        // run. The brightness channel is referenced from this output, not from the LED gauge.
        OP5_ITEM events = findOrCreateOutput("EVENT MGR", 1).item;
        if (ext && events) {
            OP5_ITEM source = ensureLedCanSource(ext, "LED_brightness", leds.brightnessSignal);
            OP5_ITEM out = ensureOutputWithSensorAndInput("LED_brightness", x1Scalar(), source).item;
            setIntIfChanged(out, VID_PREDEFINED, 1);
            linkReference(events, displayType_.variableLEDBrightnessRID, out);
        }
    }
}

// --- display type 8 ---

void PredefinedChannelBuilder::ensureTimeOfDay()
{
    // The sensor item and the output that shows it have different names, "TimeSSR" and "Time";
    // each is looked up by its own.
    OP5_ITEM time = findOrCreateNamed(displayItem(), TID_TIME_OF_DAY, "TimeSSR").item;
    ensureOutputWithSensor("Time", time);
}

void PredefinedChannelBuilder::ensurePageKeyEvents()
{
    if (displayItemTid_ == TID_SCREEN_PAGES)
        return;
    OP5_ITEM pages[7] = {};
    // Indexed by page id, as KeyEventRule::page expects; the ids run from 0 to 6.
    for (uint16_t id = 0; id < 7; ++id)
        pages[id] = ensureScreenPage(id);
    for (const KeyEventRule& rule : kKeyEventRules) {
        OP5_ITEM page = pages[rule.page];
        OP5_ITEM fastest = nullptr;
        // The rule for page 0 applies only while this output exists. The pointer stays null for
        // all other pages and so also decides below whether the event gets a channel reference.
        if (rule.page == 0 && !(fastest = findOutputByName("Fastest Lap Time")))
            continue;
        // An event already at the position blocks the rule, whatever it holds. With one event on
        // page 5, the rule for position 0 is skipped (1 > 0) and the one for position 1 is
        // appended.
        if (!page || childCount(page, TID_KEYPAD_EVENT) > rule.position)
            continue;
        OP5_ITEM event = append(page, TID_KEYPAD_EVENT);
        setInt(event, VID_KEY_ID, rule.key);
        setInt(event, VID_EVENT_TYPE, rule.eventType);
        setInt(event, VID_IDNUM, rule.idnum);
        setInt(event, VID_PRIORITY, 0);
        if (rule.eventType == 6)
            setInt(event, VID_COUNT, rule.count);
        if (fastest)
            reference(event, kRidChannel, fastest);
    }
}

void PredefinedChannelBuilder::ensureStatistics()
{
    OP5_ITEM display = displayItem();
    for (const auto& [statName, tid] : std::initializer_list<std::pair<const char*, uint16_t>>{
             {"Minimum", TID_MIN}, {"Maximum", TID_MAX}, {"Average", TID_AVERAGE}}) {
        // The reset type is set only on a new item, so a later choice by the user is kept.
        const Made made = findOrCreateNamed(display, tid, statName);
        if (made.created)
            setInt(made.item, VID_RESET_TYPE, 0);
    }
    const Made filter = findOrCreateNamed(display, TID_TIME_FILTER_SSR, "Button Hold Filter");
    if (filter.created) {
        setInt(filter.item, VID_UPDATE_PERIOD, 100);
        setInt(filter.item, VID_ROLLING_PERIOD, 1500);
        setInt(filter.item, VID_ROLLING_MODIFIER, 1);
    }
    const Made out = findOrCreateOutput("Reset Button Hold", 1);
    if (out.created) {
        // The status output has to exist by the pass that makes this output, since later passes do
        // not touch the references.
        if (OP5_ITEM status = findOutputByName("Reset Button Status")) {
            reference(out.item, kRidSensor, filter.item);
            reference(out.item, kRidInput1, status);
        }
    }
}

// Tells whether the page ends with exactly the events of kTimerEvents. The list holds the page's
// events with keys below 100, in page order, and must have at least as many entries as the table,
// or the subtraction below wraps round.
bool PredefinedChannelBuilder::timerEventsInPlace(OP5_ITEM page, const std::vector<OP5_ITEM>& events) const
{
    // They must be the page's last key events, as a fresh append leaves them.
    const uint32_t count = childCount(page, TID_KEYPAD_EVENT);
    const size_t first = events.size() - std::size(kTimerEvents);
    for (size_t i = 0; i < std::size(kTimerEvents); ++i) {
        const TimerEvent& wanted = kTimerEvents[i];
        OP5_ITEM event = events[first + i];
        // Position counted back from the page's end: with 15 events, row 0 belongs at 15 - 12 = 3
        // and row 11 at 14. An event with a key of 100 or more among or after them shifts the
        // positions and fails the test.
        const uint32_t position = count - static_cast<uint32_t>(std::size(kTimerEvents) - i);
        // The null test on the reference is needed because findOutputByName may return null as
        // well, and two nulls would pass as a match.
        if (child(page, TID_KEYPAD_EVENT, position) != event || keyOf(event) != 1 ||
            getInt(event, VID_IDNUM, -1) != wanted.idnum || getInt(event, VID_EVENT_TYPE, -1) != wanted.type ||
            getInt(event, VID_PRIORITY, -1) != wanted.priority || OP5_getReference(event, kRidChannel) == nullptr ||
            OP5_getReference(event, kRidChannel) != findOutputByName(wanted.timer))
            return false;
    }
    return true;
}

// Prepares page zero for ensureCountTimers and has to run before it, as timerEventsKept_ tells
// ensureCountTimer whether to append its events. The result is false only when there are too many
// events to touch; a missing page counts as success.
bool PredefinedChannelBuilder::trimPageZeroKeyEvents()
{
    OP5_ITEM page = pageZero();
    if (!page)
        return true;
    std::vector<OP5_ITEM> events;
    const uint32_t count = childCount(page, TID_KEYPAD_EVENT);
    // Events with a key of 100 or more are left out here, so they are neither counted nor deleted.
    for (uint32_t i = 0; i < count; ++i)
        if (OP5_ITEM event = child(page, TID_KEYPAD_EVENT, i); event && keyOf(event) < 100)
            events.push_back(event);
    if (events.size() > 17)
        return false;
    // A pass re-appends the timers' twelve events after the first three; when
    // the page already ends with exactly those, they stay and nothing is written.
    if (events.size() >= std::size(kTimerEvents) && events.size() - std::size(kTimerEvents) <= 3 &&
        timerEventsInPlace(page, events)) {
        // Only 12 to 15 events can lead here: at most three others, then the timers' twelve.
        timerEventsKept_ = true;
        return true;
    }
    timerEventsKept_ = false;
    // The handles were collected beforehand, so deleting one does not disturb the rest. If one of
    // 15 events was edited, the last twelve go, three stay, and the timers bring the page back to
    // 15.
    for (size_t i = 3; i < events.size(); ++i)
        OP5_deleteItem(events[i]);
    return true;
}

void PredefinedChannelBuilder::ensureCountTimer(const char* timerName, uint16_t sensorTid, uint8_t firstType,
                                                uint16_t firstPriority, uint8_t secondType, uint16_t secondPriority)
{
    OP5_ITEM page = pageZero();
    OP5_ITEM sensor = findOrCreateNamed(displayItem(), sensorTid, timerName).item;
    const Made out = findOrCreateOutput(timerName, 1);
    if (out.created)
        reference(out.item, kRidSensor, sensor);
    // The sensor and the output are ensured even when the events stay; only the appending is
    // skipped.
    if (timerEventsKept_)
        return;
    // Types outside, ids inside: Count Up gives type 2 with ids 0 to 2, then type 0 with ids 0 to
    // 2. kTimerEvents lists the same sequence.
    for (const auto& [type, priority] : {std::pair{firstType, firstPriority}, std::pair{secondType, secondPriority}}) {
        for (uint16_t id = 0; id < 3; ++id) {
            OP5_ITEM event = append(page, TID_KEYPAD_EVENT);
            setInt(event, VID_KEY_ID, 1);
            setInt(event, VID_IDNUM, id);
            setInt(event, VID_EVENT_TYPE, type);
            setInt(event, VID_PRIORITY, priority);
            reference(event, kRidChannel, out.item);
        }
    }
}

void PredefinedChannelBuilder::ensureCountTimers()
{
    if (!ensureScreenPage(0))
        return;
    // Count Up has to come first, because timerEventsInPlace expects its six events ahead of those
    // of Count Down.
    ensureCountTimer("Count Up Timer", TID_STOPWATCH, 2, 2, 0, 3);
    ensureCountTimer("Count Down Timer", TID_CD_TIMER_SSR, 2, 4, 0, 5);
    ensureHiddenGaugeFor("Count Up Timer");
    ensureHiddenGaugeFor("Count Down Timer");
}

void PredefinedChannelBuilder::ensureInternalBatteryChannel()
{
    OP5_ITEM display = displayItem();
    // Scalar, input and output share one name and are told apart by their type. Values and
    // references are set only on creation, so a changed calibration or wiring survives.
    const Made scalar = findOrCreateNamed(display, TID_SCALAR, "Battery Volts (Internal)");
    if (scalar.created) {
        setReal(scalar.item, VID_MULTIPLIER, 0.0022222222);
        setReal(scalar.item, VID_OFFSET, 0.5);
    }
    const Made input = findOrCreateNamed(display, TID_A2D, "Battery Volts (Internal)");
    if (input.created)
        setInt(input.item, VID_IDNUM, 0);
    const Made out = findOrCreateOutput("Battery Volts (Internal)", 1);
    if (out.created) {
        reference(out.item, kRidInput1, input.item);
        reference(out.item, kRidSensor, scalar.item);
    }
}

void PredefinedChannelBuilder::ensurePduChannels()
{
    OP5_ITEM display = displayItem();
    setIntIfChanged(ensureSupportedSingleton(display, TID_PDU_CONTROL, "PDUControl").item, VID_PREDEFINED, 1);
    if (!displayType_.supportsChannelType(TID_BIT_STRING))
        return;
    const Made text = findOrCreateNamed(display, TID_BIT_STRING, "PDUErrorStatusText");
    setIntIfChanged(text.item, VID_PREDEFINED, 1);
    // Without this return each pass would append the four rows again.
    if (!text.created)
        return;
    // The fields are text, priority and mask, so "Short Circuit" has priority 1 and mask 4, while
    // "OK" has the last priority and an empty mask.
    static constexpr TextRow kRows[] = {
        {"Short Circuit", 1, 4}, {"Current Limit Exceeded", 2, 2}, {"Open Circuit", 3, 1}, {"OK", 4, 0}};
    appendTextRows(text.item, kRows);
}
