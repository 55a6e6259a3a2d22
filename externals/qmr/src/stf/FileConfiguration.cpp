// The logger configuration of stf::File: the record read from and written
// to the main item in the beacon loggers' form or the old family's, and the
// triggers on channels of the file.

#include <cmath>

#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"

namespace qmr::stf {

namespace {

// The same reference number is used to create and to remove the trigger's channel reference, so
// the two calls in writeTrigger must keep sharing it.
constexpr uint16_t kTriggerChannelReference = 1;
// This index stands for the beacon itself. readTrigger tests it before it looks at references or
// names, so no ordinary source may be given 255.
constexpr uint8_t kTriggerBeaconIndex = 255;
// CAN identifiers have at most 29 bits, numbered 0 to 28, so bit 29 is free to mark an extended
// identifier inside canOutputId. The value minus one is the mask that strips the mark again.
constexpr uint32_t kConfigurationExtendedBit = 1u << 29;
// Covers the upper twelve bits of the stored CAN word. The four bits below it are not part of the
// configuration and are kept as the item holds them.
constexpr uint16_t kOldFamilyCanField = 0xFFF0;

// A detached child counts as absent. The out parameter is set in that case too, so callers must go
// by the return value and not by a non-null item.
bool hasLiveChild(OP5_ITEM parent, uint16_t tid, uint32_t index, OP5_ITEM& out)
{
    out = OP5_getItem(parent, tid, int32_t(index));
    return out && !OP5_isItemDetached(out);
}

template <typename T>
T readOr(OP5_ITEM item, uint16_t vid, T fallback)
{
    // Relies on readFixed leaving its target alone when the value is missing, so the fallback
    // comes through.
    T value = fallback;
    readFixed(item, vid, value);
    return value;
}

bool readFlag(OP5_ITEM item, uint16_t vid) { return readOr<uint8_t>(item, vid, 0) != 0; }

void refreshBitMask(LogTrigger& trigger)
{
    // The mask follows the channel's sensor description. A trigger without a channel or without a
    // description gets 0, which also clears a mask left from an earlier channel.
    trigger.bitMask = trigger.channel && trigger.channel->sensorInfo() ? trigger.channel->sensorInfo()->bitMask : 0;
}

// What a trigger adds to the summary code of its pair.
uint8_t triggerPart(const LogTrigger& trigger, int index)
{
    if (!trigger.channel)
        return 0;
    // The parts are separate bits: 1 and 2 for the comparator of a and b, 8 and 32 for data type
    // 1, 16 and 64 for data type 9. Bit 4 is left for the pair's logic, so adding them up never
    // carries. With index 1, comparator 2 and data type 9 the part is 2 + 64 = 66.
    int part = 0;
    if (trigger.comparator == 2)
        part += index + 1;
    if (const auto& sensor = trigger.channel->sensorInfo()) {
        if (sensor->dataType == 1)
            part += index * 24 + 8;
        else if (sensor->dataType == 9)
            part += index * 48 + 16;
    }
    return uint8_t(part);
}

OP5_ITEM childAt(OP5_ITEM parent, uint16_t tid, uint32_t index)
{
    // Grows the list until the index exists and leaves children already there untouched. Asking
    // for index 1 on an empty parent appends two items.
    while (OP5_getItemCount(parent, tid) <= index)
        OP5_appendItems(parent, tid, 1);
    return OP5_getItem(parent, tid, int32_t(index));
}

} // namespace

void File::readTrigger(OP5_ITEM item, LogTrigger& trigger) const
{
    trigger.comparator = readOr<uint8_t>(item, VID_COMPARATOR, 0);
    trigger.value = readOr<double>(item, VID_DOUBLE, 0.0);
    trigger.bitMask = readOr<uint64_t>(item, VID_BITMASK_64, 0);
    uint8_t index = 0;
    // The channel is looked for in a fixed order: beacon index, then reference, then name. An
    // index other than 255 is ignored here, because the reference or name identifies the channel.
    if (readFixed(item, VID_CHAN_INDEX, index) && index == kTriggerBeaconIndex) {
        trigger.channel = beacon_;
        return;
    }
    if (std::shared_ptr<Channel> channel = findChannelByReference(item)) {
        trigger.channel = channel->definition();
        return;
    }
    // The name is the last resort, for items whose reference leads to no channel. A name that
    // matches no output clears the channel, while an item with no name at all leaves
    // trigger.channel as it was.
    if (OP5_hasValue(item, VID_NAME)) {
        const std::shared_ptr<Output> output = findOutputByName(readText(item, VID_NAME));
        trigger.channel = output ? output->definition() : nullptr;
    }
}

// Finds the number by walking sources_ and counting per kind until the channel's root source turns
// up, so the result depends on the order of sources_. Reordering, adding or removing sources
// changes the numbers, and triggers have to be written again afterwards.
uint8_t File::triggerChannelIndex(const LogChannelInfo::Ptr& channel) const
{
    if (channel == beacon_)
        return kTriggerBeaconIndex;
    // A derived channel is numbered by the source it comes from. A channel with no root source is
    // taken as its own root.
    LogChannelInfo::Ptr root = channel->rootSource();
    if (!root)
        root = channel;
    const bool laterBeacon = loggerType_ == 28 || loggerType_ == 30 || loggerType_ == 31;
    int kind3 = 0, analogue = 0, kind0 = 0, kind2 = 0, can = 0;
    int allKind0 = 0;
    // Kind 2 is numbered after all sources of kind 0, wherever they stand in the list, so their
    // total must be known before the main walk. With non-analogue sources of kinds 0, 2, 0 on a
    // later beacon logger, the kind 2 source gets 2 + 1 = 3.
    for (const auto& source : sources_)
        if (source->definition()->inputType == 0)
            ++allKind0;
    for (const auto& source : sources_) {
        const LogChannelInfo& d = *source->definition();
        const bool isRoot = source->definition() == root;
        // This test comes before the analogue one, so on these loggers an input of type 3 takes
        // its number from 245 upwards even if isAnalogInput would accept it too.
        if (laterBeacon && d.inputType == 3) {
            if (isRoot)
                return uint8_t(245 + kind3);
            ++kind3;
            continue;
        }
        if (d.isAnalogInput(loggerType_)) {
            // Analogue inputs count from zero on top of their base: the third one is 219 on the
            // later beacon loggers and 0x82 on the others.
            if (isRoot)
                return uint8_t(laterBeacon ? 217 + analogue : 0x80 + analogue);
            ++analogue;
            continue;
        }
        if (laterBeacon) {
            if (d.inputType == 0) {
                // Counted before the test, so these numbers start at 1 and 0 stays free to mean
                // that no index was found.
                ++kind0;
                if (isRoot)
                    return uint8_t(kind0);
            } else if (d.inputType == 2) {
                ++kind2;
                if (isRoot)
                    return uint8_t(allKind0 + kind2);
            } else if (isRoot) {
                return 0;
            }
        } else if (d.isCanSource()) {
            ++can;
            if (isRoot)
                return uint8_t(can);
        }
    }
    return 0;
}

// Stores the channel in several forms side by side, as name, reference and, for beacon loggers,
// index, which readTrigger then tries in its own order. The trigger value is likewise stored both
// as a double and as a raw 16-bit word.
void File::writeTrigger(OP5_ITEM item, LogTrigger& trigger) const
{
    writeFixed<uint8_t>(item, VID_COMPARATOR, trigger.comparator);
    writeFixed<double>(item, VID_DOUBLE, trigger.value);
    writeFixed<uint64_t>(item, VID_BITMASK_64, trigger.bitMask);
    // A trigger without a channel must lose the name, index and reference of an earlier one,
    // otherwise readTrigger would bring that channel back.
    if (!trigger.channel) {
        OP5_deleteValue(item, VID_NAME);
        OP5_deleteValue(item, VID_CHAN_INDEX);
        OP5_deleteValue(item, VID_WORD);
        OP5_removeReference(item, kTriggerChannelReference);
        return;
    }
    // The word holds the level in the channel's raw units, so the value goes through the channel's
    // conversion first. NaN passes through clamp and has no integer form, hence the separate 0. A
    // raw 70000.7 becomes 65535 and -1.5 becomes -1.
    const double raw = trigger.channel->toRawValue(zarncom::ScalarValue::fromDouble(trigger.value)).toDouble();
    // Saturated: a value beyond the 16-bit word must not wrap into another trigger level.
    const double clamped = std::isnan(raw) ? 0.0 : std::clamp(std::trunc(raw), -32768.0, 65535.0);
    // The step through int32_t matters for negative levels: converting a negative double straight
    // to an unsigned type is undefined, while -1 as an integer becomes 0xFFFF.
    writeFixed<uint16_t>(item, VID_WORD, uint16_t(int32_t(clamped)));
    OP5_setUtf16(item, VID_NAME, trigger.channel->name.c_str());
    if (OP5_ITEM target = channelItemOf(trigger.channel))
        OP5_createReference(item, kTriggerChannelReference, VID_NAME, target);
    if (isBeaconLogger(loggerType_))
        writeFixed<uint8_t>(item, VID_CHAN_INDEX, triggerChannelIndex(trigger.channel));
}

void File::readTriggerPair(OP5_ITEM item, LogTriggerPair& pair) const
{
    // The logic of the pair is kept in the first group only. If that group is missing or detached,
    // pair.logic and pair.a keep the values the caller passed in.
    OP5_ITEM group = nullptr;
    if (hasLiveChild(item, TID_GROUP, 0, group)) {
        pair.logic = readOr<uint8_t>(group, VID_LOGIC, 0);
        readTrigger(group, pair.a);
    }
    if (OP5_getItemCount(item, TID_GROUP) >= 2 && hasLiveChild(item, TID_GROUP, 1, group))
        readTrigger(group, pair.b);
}

void File::writeTriggerPair(OP5_ITEM item, LogTriggerPair& pair) const
{
    // Logic 2 supplies bit 4 and triggerPart the rest. With logic 2, both comparators 2, data type
    // 1 on a and 9 on b, the code is 4 + 1 + 8 + 2 + 64 = 79. The largest possible sum is 87, so
    // it fits the byte.
    uint8_t summary = pair.logic == 2 ? 4 : 0;
    OP5_ITEM first = childAt(item, TID_GROUP, 0);
    OP5_ITEM second = childAt(item, TID_GROUP, 1);
    writeFixed<uint8_t>(first, VID_LOGIC, pair.logic);
    writeTrigger(first, pair.a);
    summary = uint8_t(summary + triggerPart(pair.a, 0));
    writeTrigger(second, pair.b);
    summary = uint8_t(summary + triggerPart(pair.b, 1));
    if (loggerType_ == 28 || loggerType_ == 30 || loggerType_ == 31)
        writeFixed<uint8_t>(item, VID_LOGIC, summary);
}

void File::writeZeroTrigger(LogTrigger& trigger) const
{
    // A detached item is treated as none, so an active trigger gets a new item instead of being
    // written into a removed one.
    OP5_ITEM item = OP5_findShallow(mainItem_, TID_ZERO_TRIGGER, 0, nullptr);
    if (item && OP5_isItemDetached(item))
        item = nullptr;
    // Only an active trigger, with a channel, a comparator and a real number as value, may create
    // an item. An inactive one is still written over an existing item, so that the old trigger
    // does not come back at the next read.
    if (trigger.channel && trigger.comparator != 0 && !std::isnan(trigger.value)) {
        // Passing the current count as the index makes childAt append exactly one item.
        if (!item)
            item = childAt(mainItem_, TID_ZERO_TRIGGER, OP5_getItemCount(mainItem_, TID_ZERO_TRIGGER));
        writeTrigger(item, trigger);
    } else if (item) {
        writeTrigger(item, trigger);
    }
}

// Changes only the configuration in memory; the items follow when writeConfiguration runs. The
// masks of the two fixed pairs are taken from their channels, whatever the caller supplied.
void File::setLoggerConfiguration(const LoggerConfiguration& configuration)
{
    configuration_ = configuration;
    for (LogTriggerPair* pair : {&configuration_.pair1, &configuration_.pair2}) {
        refreshBitMask(pair->a);
        refreshBitMask(pair->b);
    }
}

void File::readConfiguration()
{
    LoggerConfiguration& c = configuration_;
    // Starting from defaults matters because many reads below leave a field alone when its value
    // is missing. Without the reset, settings of an earlier read would remain.
    c = LoggerConfiguration();
    OP5_ITEM zero = nullptr;
    if (hasLiveChild(mainItem_, TID_ZERO_TRIGGER, 0, zero))
        readTrigger(zero, c.zeroTrigger);
    if (isBeaconLogger(loggerType_)) {
        uint8_t enable = 0;
        if (readFixed(mainItem_, VID_BOOL, enable))
            c.outputEnable = enable != 0;
        uint16_t standard = 0;
        uint32_t extended = 0;
        // A standard identifier is stored shifted left by 5 and an extended one by 3: 0x123 is
        // held as 0x2460. The standard value wins if both are present, which is why
        // writeConfiguration deletes the one it does not use.
        if (readFixed(mainItem_, VID_CAN_OUTPUT, standard))
            c.canOutputId = standard / 32;
        else if (readFixed(mainItem_, VID_EXT_CAN_OUTPUT, extended))
            c.canOutputId = (extended / 8) | kConfigurationExtendedBit;
        readFixed(mainItem_, VID_SERIAL_TYPE, c.serialType);
        readFixed(mainItem_, VID_TELE_BAUD, c.telemetryBaud);
        readFixed(mainItem_, VID_TELE_SIZE, c.telemetrySize);
        readFixed(mainItem_, VID_CAN_TIM_0, c.can1Timing0);
        readFixed(mainItem_, VID_CAN_TIM_1, c.can1Timing1);
        readFixed(mainItem_, VID_CAN2_TIM_0, c.can2Timing0);
        readFixed(mainItem_, VID_CAN2_TIM_1, c.can2Timing1);
        c.can1LittleEndian = readFlag(mainItem_, VID_CAN_LITTLEEND);
        c.can2LittleEndian = readFlag(mainItem_, VID_CAN2_LITTLEEND);
        c.canOutputInternals = readFlag(mainItem_, VID_CAN_OUTPUT_INTERNALS);
        c.useExternalBeacon = readFlag(mainItem_, VID_USE_AIM_BEACON);
        c.useGpsCanBeacon = readFlag(mainItem_, VID_USE_GPS_CAN_BEACON);
        c.beaconMask = readOr<uint16_t>(mainItem_, VID_BEACON_MASK, 5000);
        c.canListenOnly = readFlag(mainItem_, VID_CAN_LISTEN_ONLY);
        // Two settings share this word: 0x0203 gives mode 3 and high part 2. The upper 16 bits are
        // dropped and are written back as zero.
        const uint32_t bridge = readOr<uint32_t>(mainItem_, VID_BRIDGE_MODE, 0);
        c.bridgeMode = uint8_t(bridge & 0xFF);
        c.bridgeModeHigh = (bridge >> 8) & 0xFF;
        const uint32_t lights = OP5_getItemCount(mainItem_, TID_LIGHTS);
        OP5_ITEM item = nullptr;
        if (lights >= 1 && hasLiveChild(mainItem_, TID_LIGHTS, 0, item)) {
            c.pair1.present = true;
            readTriggerPair(item, c.pair1);
        }
        if (lights >= 2 && hasLiveChild(mainItem_, TID_LIGHTS, 1, item)) {
            c.pair2.present = true;
            readTriggerPair(item, c.pair2);
        }
    } else if (isOldConfigurationFamily(loggerType_)) {
        // One byte packs five settings. Bit 0x80 is inverted, so a missing byte, read as 0, turns
        // options[0] on and the other flags off. For 0x05, can1Timing0 is 1 and outputEnable is
        // true.
        const uint8_t bits = readOr<uint8_t>(mainItem_, VID_ABS_RATE, 0);
        c.can1Timing0 = bits & 0x1;
        c.can2Timing0 = (bits >> 1) & 0x1;
        c.outputEnable = (bits & 0x4) != 0;
        c.option2 = (bits & 0x8) != 0;
        c.options[0] = (bits & 0x80) == 0;
        c.can1Timing1 = 0;
        c.can2Timing1 = 0;
        const uint32_t options = readOr<uint32_t>(mainItem_, VID_LOGGER_OPTION_BITS, 0);
        // Maps options[1] to options[6] onto bits 2, 3, 4, 5, 0 and 1. The value 0x05 therefore
        // sets options[1] and options[5]. writeConfiguration holds the same table, and the two
        // must stay equal.
        const int optionBits[6] = {2, 3, 4, 5, 0, 1};
        for (int i = 0; i < 6; ++i)
            c.options[size_t(i) + 1] = (options >> optionBits[i]) & 1;
        c.can0RateCode = uint16_t(readOr<uint32_t>(mainItem_, VID_CAN0_RATECODE, 0));
        c.can1RateCode = uint16_t(readOr<uint32_t>(mainItem_, VID_CAN1_RATECODE, 0));
        c.can0Id = uint16_t(readOr<uint32_t>(mainItem_, VID_CAN0_ID, 0x580));
        c.can1Id = uint16_t(readOr<uint32_t>(mainItem_, VID_CAN1_ID, 0x580));
        c.telemetrySize = 0;
        c.telemetrySize2 = 0;
        bool seen4 = false, seen5 = false;
        for (const auto& source : sources_) {
            const int32_t kind = source->definition()->inputType;
            // Only the first source of kind 4 and the first of kind 5 are used; later ones are
            // passed over. writeConfiguration gives all sources of a kind the same field.
            if ((kind != 4 || seen4) && (kind != 5 || seen5))
                continue;
            OP5_ITEM item = source->item(session());
            // The item's word is preferred because canCode * 32 has its five low bits clear, and
            // the lowest of the size bits is among them.
            const uint16_t code = item ? readOr<uint16_t>(item, VID_CANCODE, 0)
                                       : uint16_t(source->definition()->canCode * 32);
            if (kind == 4) {
                seen4 = true;
                // The word holds five bits of type, seven of size and four others. Type 3 with
                // size 20 is stored as 0x1940: shifted right by 11 it gives 3, and by 4 with the
                // mask 0x7F it gives 20.
                c.serialType = uint8_t(code >> 11);
                c.telemetrySize = uint8_t((code >> 4) & 0x7F);
            } else {
                seen5 = true;
                c.serialType2 = uint8_t(code >> 11);
                c.telemetrySize2 = uint8_t((code >> 4) & 0x7F);
            }
        }
        const uint32_t lights = OP5_getItemCount(mainItem_, TID_LIGHTS);
        c.pairs.clear();
        c.pairs.reserve(std::max<size_t>(8, lights));
        for (uint32_t i = 0; i < lights; ++i) {
            OP5_ITEM item = nullptr;
            // Detached entries are skipped, so a position in pairs need not equal the child's
            // index in the main item.
            if (!hasLiveChild(mainItem_, TID_LIGHTS, i, item))
                continue;
            LogTriggerPair pair;
            pair.present = true;
            readTriggerPair(item, pair);
            c.pairs.push_back(pair);
        }
    }
    // Comes after both branches, so that type 29 ends with sizes of 0 whatever the items hold.
    if (loggerType_ == 29) {
        c.telemetrySize = 0;
        c.telemetrySize2 = 0;
    }
}

void File::writeConfiguration()
{
    LoggerConfiguration& c = configuration_;
    // The masks are taken again here because a channel's sensor description may have changed since
    // the configuration was set or read.
    for (LogTriggerPair* pair : {&c.pair1, &c.pair2}) {
        refreshBitMask(pair->a);
        refreshBitMask(pair->b);
    }
    writeZeroTrigger(c.zeroTrigger);
    if (isBeaconLogger(loggerType_)) {
        if (c.canOutputId & kConfigurationExtendedBit) {
            OP5_deleteValue(mainItem_, VID_CAN_OUTPUT);
            writeFixed<uint32_t>(mainItem_, VID_EXT_CAN_OUTPUT, (c.canOutputId & (kConfigurationExtendedBit - 1)) * 8);
        } else {
            OP5_deleteValue(mainItem_, VID_EXT_CAN_OUTPUT);
            writeFixed<uint16_t>(mainItem_, VID_CAN_OUTPUT, uint16_t(c.canOutputId * 32));
        }
        writeFixed<uint8_t>(mainItem_, VID_BOOL, c.outputEnable);
        writeFixed<uint8_t>(mainItem_, VID_SERIAL_TYPE, c.serialType);
        writeFixed<uint32_t>(mainItem_, VID_TELE_BAUD, c.telemetryBaud);
        writeFixed<uint8_t>(mainItem_, VID_TELE_SIZE, c.telemetrySize);
        writeFixed<uint8_t>(mainItem_, VID_CAN_TIM_0, c.can1Timing0);
        writeFixed<uint8_t>(mainItem_, VID_CAN_TIM_1, c.can1Timing1);
        writeFixed<uint8_t>(mainItem_, VID_CAN2_TIM_0, c.can2Timing0);
        writeFixed<uint8_t>(mainItem_, VID_CAN2_TIM_1, c.can2Timing1);
        writeFixed<uint32_t>(mainItem_, VID_BRIDGE_MODE, uint32_t(c.bridgeMode) | ((c.bridgeModeHigh & 0xFF) << 8));
        writeFixed<uint8_t>(mainItem_, VID_CAN_LISTEN_ONLY, c.canListenOnly);
        writeFixed<uint8_t>(mainItem_, VID_CAN_LITTLEEND, c.can1LittleEndian);
        writeFixed<uint8_t>(mainItem_, VID_CAN2_LITTLEEND, c.can2LittleEndian);
        writeFixed<uint8_t>(mainItem_, VID_CAN_OUTPUT_INTERNALS, c.canOutputInternals);
        writeFixed<uint8_t>(mainItem_, VID_USE_AIM_BEACON, c.useExternalBeacon);
        writeFixed<uint8_t>(mainItem_, VID_USE_GPS_CAN_BEACON, c.useGpsCanBeacon);
        writeFixed<uint16_t>(mainItem_, VID_BEACON_MASK, c.beaconMask);
        // The second pair counts only if the first is present, since the pairs are told apart by
        // position. With pair2 alone nothing is kept and all of these items are deleted.
        const uint32_t wanted = !c.pair1.present ? 0 : c.pair2.present ? 2 : 1;
        const uint32_t have = OP5_getItemCount(mainItem_, TID_LIGHTS);
        if (wanted == 0) {
            OP5_deleteItems(mainItem_, TID_LIGHTS);
            return;
        }
        if (have < wanted)
            OP5_appendItems(mainItem_, TID_LIGHTS, wanted - have);
        // Deletes from the end, so surplus items go while the first ones keep their index and
        // their other contents.
        for (uint32_t n = OP5_getItemCount(mainItem_, TID_LIGHTS); n > wanted; --n)
            OP5_deleteItem(OP5_getItem(mainItem_, TID_LIGHTS, int32_t(n) - 1));
        writeTriggerPair(OP5_getItem(mainItem_, TID_LIGHTS, 0), c.pair1);
        if (wanted == 2)
            writeTriggerPair(OP5_getItem(mainItem_, TID_LIGHTS, 1), c.pair2);
    } else if (isOldConfigurationFamily(loggerType_)) {
        const uint8_t bits = uint8_t((c.can1Timing0 & 1) | ((c.can2Timing0 & 1) << 1) | (c.outputEnable ? 0x4 : 0) |
                                     (c.option2 ? 0x8 : 0) | (c.options[0] ? 0 : 0x80));
        writeFixed<uint8_t>(mainItem_, VID_ABS_RATE, bits);
        const int optionBits[6] = {2, 3, 4, 5, 0, 1};
        uint32_t options = 0;
        for (int i = 0; i < 6; ++i)
            if (c.options[size_t(i) + 1])
                options |= 1u << optionBits[i];
        writeFixed<uint32_t>(mainItem_, VID_LOGGER_OPTION_BITS, options);
        writeFixed<uint32_t>(mainItem_, VID_CAN0_RATECODE, c.can0RateCode);
        writeFixed<uint32_t>(mainItem_, VID_CAN1_RATECODE, c.can1RateCode);
        writeFixed<uint32_t>(mainItem_, VID_CAN0_ID, c.can0Id);
        writeFixed<uint32_t>(mainItem_, VID_CAN1_ID, c.can1Id);
        for (const auto& source : sources_) {
            LogChannelInfo& d = *source->definition();
            if (d.inputType != 4 && d.inputType != 5)
                continue;
            OP5_ITEM item = source->item(session());
            const uint16_t stored = item ? readOr<uint16_t>(item, VID_CANCODE, uint16_t(d.canCode * 32))
                                         : uint16_t(d.canCode * 32);
            const uint32_t field = d.inputType == 4 ? c.serialType * 128u + c.telemetrySize
                                                    : c.serialType2 * 128u + c.telemetrySize2;
            // Replaces type and size and keeps the four low bits of the stored word. The
            // definition is updated along with the item, so a source without an item carries the
            // change in canCode.
            const uint16_t code = uint16_t((stored & ~kOldFamilyCanField) | ((field & 0xFFF) << 4));
            d.canCode = code / 32;
            if (item)
                writeFixed<uint16_t>(item, VID_CANCODE, code);
        }
        // The list is rebuilt from scratch in the order of pairs, so their number may change
        // freely and no old entry is left behind.
        OP5_deleteItems(mainItem_, TID_LIGHTS);
        for (LogTriggerPair& pair : c.pairs) {
            OP5_appendItems(mainItem_, TID_LIGHTS, 1);
            writeTriggerPair(OP5_getItem(mainItem_, TID_LIGHTS, int32_t(OP5_getItemCount(mainItem_, TID_LIGHTS)) - 1),
                             pair);
        }
    }
}

} // namespace qmr::stf
