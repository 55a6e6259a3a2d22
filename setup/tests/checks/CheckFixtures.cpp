#include "CheckFixtures.h"

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <stdexcept>

namespace checkfixtures {

namespace {

constexpr uint16_t kSetupTid = 23;
constexpr uint16_t kSensorRid = 65;
constexpr uint16_t kGaugeChannelRid = 66;
constexpr uint16_t kTwb8d = 7;
constexpr uint16_t kVx24 = 1;
constexpr uint16_t kVx34 = 4;
constexpr uint16_t kOvkVx7 = 8;
constexpr uint16_t kVx643 = 21;

[[noreturn]] void refused(const char* what, OP5_ITEM item)
{
    const char* reason = item ? OP5_lastErrorString(OP5_getItemSession(item)) : nullptr;
    throw std::runtime_error(std::string(what) + ": " + (reason ? reason : "the store refused"));
}

// A number in the width its value identifier has.
void number(Writer& w, OP5_ITEM item, uint16_t vid, uint64_t value)
{
    switch (OP5_vidSize(vid, 0)) {
    case 1:
        w.set<uint8_t>(item, vid, static_cast<uint8_t>(value));
        break;
    case 2:
        w.set<uint16_t>(item, vid, static_cast<uint16_t>(value));
        break;
    case 4:
        w.set<uint32_t>(item, vid, static_cast<uint32_t>(value));
        break;
    default:
        w.set<uint64_t>(item, vid, value);
    }
}

// An output with a sensor of its own ("<name> sensor") of the kind, fed by the source.
OP5_ITEM channel(Writer& w, const char* name, uint16_t sensorTid, OP5_ITEM source = nullptr)
{
    const std::string sensorName = std::string(name) + " sensor";
    OP5_ITEM sensor = w.append(w.setup(), sensorTid, sensorName.c_str());
    if (sensorTid == TID_SCALAR) {
        w.set<double>(sensor, VID_MULTIPLIER, 1.0);
        w.set<double>(sensor, VID_OFFSET, 0.0);
    }
    OP5_ITEM output = w.output(name);
    w.link(output, kSensorRid, sensor);
    if (source)
        w.link(output, 1, source);
    return output;
}

// A receive source on the port's equipment entry: an 8-bit unsigned signal.
OP5_ITEM canSource(Writer& w, int port, const char* name, uint32_t id, bool extended = false)
{
    OP5_ITEM equipment = OP5_getItem(w.storeRoot(), EQUIP_EXTERNAL, port);
    if (!equipment)
        refused("canSource: no equipment entry", w.storeRoot());
    OP5_ITEM source = w.append(equipment, TID_SOURCE, name);
    if (extended)
        w.set<uint32_t>(source, VID_EXT_CAN_OUTPUT, id << 3);
    else
        w.set<uint16_t>(source, VID_CAN_OUTPUT, static_cast<uint16_t>(id << 5));
    number(w, source, VID_CAN_DBC_LENGTH, 8);
    number(w, source, VID_CAN_DBC_DATA_TYPE, 1);
    return source;
}

OP5_ITEM gauge(Writer& w, OP5_ITEM page, const char* name, uint16_t kind)
{
    OP5_ITEM item = w.append(page, TID_GAUGE, name);
    w.set<uint16_t>(item, VID_GAUGE, kind);
    return item;
}

OP5_ITEM keypadEvent(Writer& w, OP5_ITEM page, uint8_t key, uint8_t type, uint16_t number, uint16_t priority)
{
    OP5_ITEM event = w.append(page, TID_KEYPAD_EVENT);
    w.set<uint8_t>(event, VID_KEY_ID, key);
    w.set<uint8_t>(event, VID_EVENT_TYPE, type);
    w.set<uint16_t>(event, VID_IDNUM, number);
    w.set<uint16_t>(event, VID_PRIORITY, priority);
    return event;
}

// A logic channel whose conditions read the inputs: (input, comparator, limit, units).
struct Condition {
    OP5_ITEM input;
    uint8_t comparator;
    double limit;
    const char* units;
};

OP5_ITEM logicChannel(Writer& w, const char* name, const std::vector<Condition>& conditions, uint32_t retriggerMs,
                      uint16_t delayMs)
{
    OP5_ITEM output = channel(w, name, TID_ALARM);
    OP5_ITEM sensor = w.named(std::string(name) + " sensor");
    uint16_t rid = 1;
    for (size_t i = 0; i < conditions.size(); ++i) {
        OP5_ITEM row = w.append(sensor, TID_GROUP);
        w.set<uint8_t>(row, VID_COMPARATOR, conditions[i].comparator);
        w.set<double>(row, VID_DOUBLE, conditions[i].limit);
        w.set<uint8_t>(row, VID_LOGIC, i + 1 < conditions.size() ? 1 : 0);
        if (conditions[i].units)
            w.text(row, VID_UNITS, conditions[i].units);
        if (i == 0) {
            w.set<uint32_t>(row, VID_LONG, retriggerMs);
            w.set<uint16_t>(row, VID_TIME_DELAY_MS, delayMs);
        }
        w.link(output, rid++, conditions[i].input);
    }
    return output;
}

// --- the fixtures ---

// Sources of the external equipment: one read by an output, one nothing
// reads, one only a gauge reads, and one on the third entry, never examined.
void orphanedSources(Writer& w)
{
    w.port(0);
    w.port(1);
    OP5_ITEM third = w.append(w.storeRoot(), EQUIP_EXTERNAL);
    OP5_ITEM used = canSource(w, 0, "Used Source", 0x100);
    channel(w, "Engine Speed", TID_SCALAR, used);
    canSource(w, 0, "Loose Source", 0x101);
    OP5_ITEM shown = canSource(w, 1, "Gauge Source", 0x102);
    w.link(gauge(w, w.page(1), "Gauge Reader", 5), 1, shown);
    OP5_ITEM never = w.append(third, TID_SOURCE, "Third Source");
    w.set<uint16_t>(never, VID_CAN_OUTPUT, static_cast<uint16_t>(0x103 << 5));
}

// Monitor and event gauges whose channel is gone, a filter that has its
// monitor gauge, two that lack it, one without a name, and a plain scalar.
void monitorGauges(Writer& w)
{
    OP5_ITEM global = w.page(0);
    w.dangle(gauge(w, global, "Gone Monitor", 10), kGaugeChannelRid, TID_OUTPUT, "Gone Channel");
    w.dangle(gauge(w, global, "Gone Event", 16), 1, TID_OUTPUT, "Gone Trigger");
    OP5_ITEM boost = channel(w, "Boost", TID_SCALAR);
    OP5_ITEM peak = channel(w, "Boost Peak", TID_MAX, boost);
    OP5_ITEM watched = gauge(w, global, "Boost Peak", 10);
    w.link(watched, kGaugeChannelRid, peak);
    channel(w, "Boost Rate", TID_RATE_FILTER, boost);
    channel(w, "Boost Time", TID_PERFORMANCE_TIMER, boost);
    // A filter output without a name can have no monitor gauge.
    OP5_ITEM unnamed = w.append(w.setup(), TID_OUTPUT);
    w.set<uint16_t>(unnamed, VID_OUTPUT_TYPE, 1);
    w.link(unnamed, kSensorRid, w.append(w.setup(), TID_RATE_FILTER, "Unnamed Rate sensor"));
    w.link(unnamed, 1, boost);
}

// Receive sources nothing reads (one whose name an output has), one that two
// outputs read directly, one that one output reads, and maths outputs with
// and without their source text.
void legacyStructures(Writer& w)
{
    w.port(0);
    canSource(w, 0, "Lonely", 0x101);
    canSource(w, 0, "Taken", 0x102);
    channel(w, "Taken", TID_SCALAR);
    OP5_ITEM shared = canSource(w, 0, "Shared", 0x103);
    OP5_ITEM sharedA = channel(w, "Shared A", TID_SCALAR, shared);
    channel(w, "Shared B", TID_SCALAR, shared);
    OP5_ITEM single = canSource(w, 0, "Single", 0x104);
    OP5_ITEM singleOut = channel(w, "Single Out", TID_SCALAR, single);
    OP5_ITEM sum = channel(w, "Sum", TID_MATHS, singleOut);
    w.link(sum, 2, sharedA);
    OP5_ITEM tokens = w.named("Sum sensor");
    for (const int16_t op : {int16_t{0}, int16_t{1}, int16_t{0}})
        w.set<int16_t>(w.append(tokens, TID_GROUP), VID_OPERATOR, op);
    OP5_ITEM done = channel(w, "Done", TID_MATHS, singleOut);
    w.text(w.named("Done sensor"), VID_MATH_FUNCTION_SRC, "$1 * 2");
    (void)done;
}

// A source that two outputs read, one of which the source reads in turn:
// putting a raw output between them would make a ring. Another source and a
// maths output come after it.
void legacyRing(Writer& w)
{
    w.port(0);
    OP5_ITEM loop = canSource(w, 0, "Loop", 0x105);
    channel(w, "Loop A", TID_SCALAR, loop);
    OP5_ITEM loopB = channel(w, "Loop B", TID_SCALAR, loop);
    w.link(loop, 1, loopB);
    canSource(w, 0, "After", 0x106);
    OP5_ITEM input = channel(w, "Input", TID_SCALAR);
    OP5_ITEM sum = channel(w, "Twice", TID_MATHS, input);
    OP5_ITEM tokens = w.named("Twice sensor");
    w.set<int16_t>(w.append(tokens, TID_GROUP), VID_OPERATOR, 0);
    w.set<int16_t>(w.append(tokens, TID_GROUP), VID_OPERATOR, 1);
    w.set<double>(w.append(tokens, TID_GROUP), VID_DOUBLE, 2.0);
    (void)sum;
}

// Identifiers at and beyond the edges of the regulated ranges, and a
// multiplexed signal without its multiplexor's position.
void canIdentifiers(Writer& w)
{
    w.port(0);
    const struct {
        const char* name;
        uint32_t id;
        bool extended;
    } sources[] = {
        {"Below", 0x3FF, false}, {"First", 0x400, false},  {"Last", 0x4FF, false},
        {"Above", 0x500, false}, {"Ext Good", 0x103, true}, {"Ext Bad", 0x104, true},
    };
    for (const auto& s : sources)
        channel(w, (std::string(s.name) + " Out").c_str(), TID_SCALAR, canSource(w, 0, s.name, s.id, s.extended));
    OP5_ITEM mux = canSource(w, 0, "Mux", 0x401);
    number(w, mux, VID_CAN_DBC_MULTIPLEXOR, 1);
    number(w, mux, VID_CAN_MULTIPLEX_START_BIT, 0);
    number(w, mux, VID_CAN_MULTIPLEX_LENGTH, 8);
    channel(w, "Mux Out", TID_SCALAR, mux);
    OP5_ITEM muxed = canSource(w, 0, "Muxed", 0x401);
    number(w, muxed, VID_CAN_DBC_MULTIPLEX_INDEX, 1);
    channel(w, "Muxed Out", TID_SCALAR, muxed);
}

void canIdentifiersTwb8d(Writer& w)
{
    canIdentifiers(w);
}

// CAN FD ports: a data bit rate below the bit rate, one equal to it, none.
void canDataBitRates(Writer& w)
{
    OP5_ITEM fast = w.port(0);
    number(w, fast, VID_CONNECTION, 2);
    number(w, fast, VID_CANFD_DATA_BIT_RATE, 500000);
    OP5_ITEM equal = w.port(1);
    number(w, equal, VID_CONNECTION, 4);
    number(w, equal, VID_CANFD_DATA_BIT_RATE, 500000);
}

// Receive signals whose bits lie inside and outside their message, in both
// byte orders, on a classic and a CAN FD message: start is the least
// significant bit.
void canSignalLayouts(Writer& w)
{
    w.port(0);
    const struct {
        const char* name;
        uint16_t start;
        uint16_t length;
        bool intel;
        bool fd;
    } signals[] = {
        {"Motorola Bytes 1 0", 8, 16, false, false},   {"Motorola Before Byte 0", 0, 16, false, false},
        {"Intel Whole Message", 0, 64, true, false},   {"Intel Past Byte 7", 60, 8, true, false},
        {"FD Intel Byte 63", 504, 8, true, true},      {"FD Intel Past Byte 63", 508, 8, true, true},
        {"FD Motorola Before Byte 0", 8, 24, false, true},
    };
    uint32_t id = 0x300;
    for (const auto& s : signals) {
        OP5_ITEM source = canSource(w, 0, s.name, id++);
        // As the program keeps them: one byte each on a classic message, two on CAN FD.
        if (s.fd) {
            OP5_deleteValue(source, VID_CAN_DBC_LENGTH);
            number(w, source, VID_CAN_DBC_START_BIT_16, s.start);
            number(w, source, VID_CAN_DBC_LENGTH_16, s.length);
            number(w, source, VID_PROTOCOL_TYPE, 2);
        } else {
            number(w, source, VID_CAN_DBC_START_BIT, s.start);
            number(w, source, VID_CAN_DBC_LENGTH, s.length);
        }
        if (s.intel)
            number(w, source, VID_BOOL, 1);
        channel(w, (std::string(s.name) + " Out").c_str(), TID_SCALAR, source);
    }
}

// One transmit message of length 8 with a 4-byte signal at positions 4, 5
// and 65535, a signal without data layout, one without input.
void canTransmit(Writer& w)
{
    w.port(0);
    OP5_ITEM engine = channel(w, "Engine Speed", TID_SCALAR);
    OP5_ITEM group = w.append(w.setup(), TID_CAN_OUTPUT_SSR, "CANOUTSSR");
    OP5_ITEM message = w.output("Tx Status");
    number(w, message, VID_CAN_PORT, 0);
    number(w, message, VID_CAN_DLC, 8);
    number(w, message, VID_HIDDEN, 1);
    w.link(message, kSensorRid, group);
    const struct {
        const char* name;
        int type;      // -1: none stored
        int position;  // -1: none stored
        bool input;
    } signals[] = {
        {"fits", 1, 4, true}, {"ends at 8", 1, 5, true}, {"wraps", 1, 65535, true},
        {"bare", -1, -1, true}, {"no input", 11, 0, false},
    };
    for (const auto& s : signals) {
        OP5_ITEM signal = w.append(message, TID_GROUP, s.name);
        if (s.type >= 0)
            w.set<uint16_t>(signal, VID_DATA_SPEC, static_cast<uint16_t>(s.type));
        if (s.position >= 0)
            w.set<uint16_t>(signal, VID_POS, static_cast<uint16_t>(s.position));
        if (s.type >= 0) {
            w.set<double>(signal, VID_MULTIPLIER, 1.0);
            w.set<double>(signal, VID_OFFSET, 0.0);
        }
        if (s.input)
            w.link(signal, 1, engine);
    }
}

// Pages 1 to 6 of the display with fixed button events, some missing or
// wrong; keypad events on slot keys held and not held by the global page.
void eventTriggers(Writer& w)
{
    OP5_ITEM global = w.page(0);
    OP5_ITEM trigger = channel(w, "Trigger", TID_ALARM);
    OP5_ITEM slot = gauge(w, global, "Trigger", 16);
    w.set<uint8_t>(slot, VID_KEY_ID, 102);
    w.link(slot, 1, trigger);
    OP5_ITEM first = w.page(1);
    keypadEvent(w, first, 5, 6, 0, 0);
    w.set<uint16_t>(OP5_getItem(first, TID_KEYPAD_EVENT, 0), VID_COUNT, 2);
    keypadEvent(w, first, 102, 6, 3, 1);
    keypadEvent(w, first, 150, 6, 3, 2);
    keypadEvent(w, first, 40, 6, 3, 3);
    OP5_ITEM second = w.page(2);
    keypadEvent(w, second, 5, 6, 0, 0);
    w.page(5);
}

void eventTriggersVx7(Writer& w)
{
    eventTriggers(w);
}

// Analogue inputs logged at some rate: one past the loggable numbers, one at
// the edge, one with a log index of its own, and one not logged.
void loggingRates(Writer& w)
{
    const struct {
        const char* name;
        uint16_t number;
        bool logIndex;
        uint8_t rate;
    } inputs[] = {
        {"A2D 300", 300, false, 3}, {"A2D 255", 255, false, 3}, {"A2D Indexed", 300, true, 3}, {"A2D Quiet", 301, false, 255},
    };
    for (const auto& in : inputs) {
        OP5_ITEM a2d = w.append(w.setup(), TID_A2D, in.name);
        w.set<uint16_t>(a2d, VID_IDNUM, in.number);
        if (in.logIndex)
            number(w, a2d, VID_LOG_INDEX, 7);
        w.set<uint8_t>(a2d, VID_ABS_RATE, in.rate);
        channel(w, (std::string(in.name) + " Out").c_str(), TID_SCALAR, a2d);
    }
}

// A gauge of a kind the display lacks, and a text channel shown by a gauge
// with a bitmap font and by one with a vector font.
void gaugeKinds(Writer& w)
{
    OP5_ITEM page = w.page(1);
    gauge(w, page, "Arc", 42);
    OP5_ITEM text = w.append(w.setup(), TID_BIT_STRING, "Gänge text");
    OP5_ITEM gear = w.output("Gänge");
    w.set<uint16_t>(gear, VID_OUTPUT_TYPE, 2);
    w.link(gear, kSensorRid, text);
    OP5_ITEM bitmap = gauge(w, page, "Gear Bitmap", 5);
    w.text(bitmap, VID_FONT, "Font 12");
    w.link(bitmap, kGaugeChannelRid, gear);
    OP5_ITEM vector = gauge(w, page, "Gear Vector", 5);
    w.text(vector, VID_FONT, "DejaVu Sans");
    w.set<uint8_t>(vector, VID_ANTI_ALIASED_FONT, 1);
    w.link(vector, kGaugeChannelRid, gear);
}

// Logic channels over an input of 0 to 127.5 (8 bits times 0.5): trigger
// times, conditions that cannot or always fire, equality limits the input
// cannot hold; limits in km/h and in bar over a speed and a temperature.
void logicConditions(Writer& w)
{
    w.port(0);
    OP5_ITEM throttle = channel(w, "Throttle", TID_SCALAR, canSource(w, 0, "Throttle CAN", 0x200));
    w.set<double>(w.named("Throttle sensor"), VID_MULTIPLIER, 0.5);
    OP5_ITEM speed = channel(w, "Road Speed", TID_SCALAR, canSource(w, 0, "Road Speed CAN", 0x201));
    w.text(speed, VID_UNITS, "speed:m/s");
    w.text(w.named("Road Speed sensor"), VID_UNITS, "speed:m/s");
    OP5_ITEM temperature = channel(w, "Coolant", TID_SCALAR, canSource(w, 0, "Coolant CAN", 0x202));
    w.text(temperature, VID_UNITS, "temperature:C");
    w.text(w.named("Coolant sensor"), VID_UNITS, "temperature:C");

    logicChannel(w, "Never", {{throttle, 2, 50, nullptr}}, 500, 1000);
    logicChannel(w, "Equal Times", {{throttle, 2, 50, nullptr}}, 1000, 1000);
    logicChannel(w, "No Retrigger", {{throttle, 2, 50, nullptr}}, 0, 1000);
    logicChannel(w, "Less 0", {{throttle, 1, 0, nullptr}}, 0, 0);
    logicChannel(w, "Less 150", {{throttle, 1, 150, nullptr}}, 0, 0);
    logicChannel(w, "Less 50", {{throttle, 1, 50, nullptr}}, 0, 0);
    logicChannel(w, "Greater 127.5", {{throttle, 2, 127.5, nullptr}}, 0, 0);
    logicChannel(w, "GreaterEqual 127.5", {{throttle, 6, 127.5, nullptr}}, 0, 0);
    logicChannel(w, "LessEqual 0", {{throttle, 5, 0, nullptr}}, 0, 0);
    logicChannel(w, "Equal 0.1", {{throttle, 3, 0.1, nullptr}}, 0, 0);
    logicChannel(w, "NotEqual 0.1", {{throttle, 4, 0.1, nullptr}}, 0, 0);
    logicChannel(w, "Equal 1.5", {{throttle, 3, 1.5, nullptr}}, 0, 0);
    logicChannel(w, "Overspeed", {{speed, 2, 36, "speed:km/h"}}, 0, 0);
    logicChannel(w, "Tiny Step", {{speed, 2, 1e-7, "speed:km/h"}}, 0, 0);
    logicChannel(w, "Hot", {{temperature, 2, 3, "pressure:bar"}}, 0, 0);
    OP5_ITEM bare = w.output("No Sensor");
    w.dangle(bare, kSensorRid, TID_ALARM, "Missing Alarm");
}

// A channel shown in forced units of another quantity than its sensor
// delivers, one whose sensor delivers no units at all, and the speed inputs
// fed by a channel that carries no speed.
void unitQuantities(Writer& w)
{
    OP5_ITEM rpm = channel(w, "Engine Rpm", TID_SCALAR);
    w.text(rpm, VID_UNITS, "angular_speed:rpm");
    OP5_ITEM speed = channel(w, "Speed Input", TID_SCALAR, rpm);
    number(w, speed, VID_PREDEFINED, 1);
    OP5_ITEM odometer = channel(w, "Odometer", TID_SCALAR, rpm);
    number(w, odometer, VID_PREDEFINED, 1);
    OP5_ITEM distance = channel(w, "Trip", TID_SCALAR);
    w.text(distance, VID_UNITS, "distance:km");
    // Shown in units forced on them, of another quantity than theirs.
    const struct {
        const char* name;
        const char* units; // of the channel's sensor; null: none
    } shown[] = {{"Trip Shown", "distance:km"}, {"Lap Shown", nullptr}};
    for (const auto& s : shown) {
        OP5_ITEM forced = channel(w, s.name, TID_SCALAR, s.units ? distance : nullptr);
        if (s.units)
            w.text(forced, VID_UNITS, s.units);
        w.set<uint8_t>(forced, VID_IS_UNITS_OVERRIDE, 1);
        w.text(forced, VID_UNITS_OVERRIDE, "speed:km/h");
    }
    channel(w, "Bare", TID_SCALAR);
}

// A channel with the Speed Input's name that is no predefined one, and a
// source already holding the name the upgrade would give it.
void predefinedRenameRefused(Writer& w)
{
    channel(w, "Speed Input", TID_SCALAR);
    w.append(w.setup(), TID_SOURCE, "Speed Input.1");
}

// A setup an older program saved: the odometer under its old name, a rate
// filter without its monitor gauge, a CAN source nothing reads.
void olderSetup(Writer& w)
{
    w.port(0);
    w.page(0);
    w.page(1);
    OP5_ITEM wheel = channel(w, "Wheel Speed", TID_SCALAR, canSource(w, 0, "Wheel CAN", 0x120));
    w.text(wheel, VID_UNITS, "speed:km/h");
    channel(w, "ODOMETER km", TID_SCALAR, wheel);
    channel(w, "Boost Rate", TID_RATE_FILTER, channel(w, "Boost", TID_SCALAR));
    canSource(w, 0, "Spare CAN", 0x121);
}

std::vector<Fixture> makeFixtures()
{
    std::vector<Fixture> all = {
        {"can-fd.vx6-43.zvs", kVx643, canDataBitRates},
        {"can-ids-twb8d.zvs", kTwb8d, canIdentifiersTwb8d},
        {"can-ids.vx24.zvs", kVx24, canIdentifiers},
        {"can-layouts.vx6-43.zvs", kVx643, canSignalLayouts},
        {"can-transmit.vx24.zvs", kVx24, canTransmit},
        {"events.vx24.zvs", kVx24, eventTriggers},
        {"events.ovkvx7.zvs", kOvkVx7, eventTriggersVx7},
        {"gauges.vx34.zvs", kVx34, gaugeKinds},
        {"legacy-ring.vx24.zvs", kVx24, legacyRing},
        {"legacy.vx24.zvs", kVx24, legacyStructures},
        {"logging.vx34.zvs", kVx34, loggingRates},
        {"logic.vx24.zvs", kVx24, logicConditions},
        {"monitor.vx24.zvs", kVx24, monitorGauges},
        {"old-setup.vx24.zvs", kVx24, olderSetup},
        {"orphaned.vx24.zvs", kVx24, orphanedSources},
        {"predefined-refused.vx24.zvs", kVx24, predefinedRenameRefused},
        {"units.vx24.zvs", kVx24, unitQuantities},
    };
    std::sort(all.begin(), all.end(), [](const Fixture& a, const Fixture& b) { return a.file < b.file; });
    return all;
}

} // namespace

Writer::Writer(uint16_t displayType)
{
    setup_ = append(session_.root(), kSetupTid);
    set<uint16_t>(setup_, VID_DISPLAY_TYPE, displayType);
}

OP5_ITEM Writer::append(OP5_ITEM parent, uint16_t tid, const char* name)
{
    if (OP5_appendItems(parent, tid, 1) != 0)
        refused("append", parent);
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    if (!item)
        refused("append", parent);
    if (name) {
        text(item, VID_NAME, name);
        named_[name] = item;
    }
    return item;
}

OP5_ITEM Writer::output(const char* name)
{
    OP5_ITEM item = append(setup_, TID_OUTPUT, name);
    set<uint16_t>(item, VID_OUTPUT_TYPE, 1);
    return item;
}

void Writer::text(OP5_ITEM item, uint16_t vid, const char* utf8)
{
    if (OP5_setUtf8(item, vid, utf8) != 0)
        refused("text", item);
}

void Writer::setBytes(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size)
{
    if (OP5_setValue(item, vid, bytes, size) != 0)
        refused("value", item);
}

void Writer::link(OP5_ITEM from, uint16_t rid, OP5_ITEM to)
{
    if (!OP5_createReference(from, rid, VID_NAME, to))
        refused("reference", from);
}

void Writer::dangle(OP5_ITEM from, uint16_t rid, uint16_t tid, const char* name)
{
    OP5_ITEM record = append(from, TID_REFERENCE);
    text(record, VID_NAME, name);
    set<uint16_t>(record, VID_RID, rid);
    set<uint16_t>(record, VID_REF, tid);
}

OP5_ITEM Writer::named(const std::string& name) const
{
    const auto found = named_.find(name);
    if (found == named_.end())
        throw std::runtime_error("no fixture item named " + name);
    return found->second;
}

OP5_ITEM Writer::port(int index)
{
    while (static_cast<int>(OP5_getItemCount(setup_, TID_CONNECTION)) <= index) {
        append(session_.root(), EQUIP_EXTERNAL);
        append(setup_, TID_CONNECTION);
    }
    return OP5_getItem(setup_, TID_CONNECTION, index);
}

OP5_ITEM Writer::page(uint16_t id)
{
    if (OP5_ITEM found = OP5_findShallow(setup_, TID_SCREEN_PAGES, VID_IDNUM, &id))
        return found;
    OP5_ITEM item = append(setup_, TID_SCREEN_PAGES);
    set<uint16_t>(item, VID_IDNUM, id);
    return item;
}

const std::vector<Fixture>& fixtures()
{
    static const std::vector<Fixture> all = makeFixtures();
    return all;
}

const Fixture& fixture(const std::string& file)
{
    for (const Fixture& f : fixtures())
        if (f.file == file)
            return f;
    throw std::runtime_error("no check fixture " + file);
}

bool writeFixture(const Fixture& fixture, const std::string& path, std::string& error)
{
    try {
        Writer w(fixture.displayType);
        fixture.build(w);
        if (w.session().saveToFile(zarn::fromUtf8(path)) != 0) {
            error = w.session().lastErrorString();
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace checkfixtures
