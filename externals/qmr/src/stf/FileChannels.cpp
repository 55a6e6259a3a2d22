// The channel objects of stf::File: sources (with their multiplexed
// sub-sources, CAN and request data, sample types and record-table
// entries), outputs with their bit fields and links, read from and written
// back to the tree, and the edits of the logger setup.

#include <algorithm>
#include <bit>
#include <cctype>
#include <string>

#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfRate.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr::stf {

namespace {

// Turns the stored channel items into Source and Output objects and writes them back, so the tree
// and the lists sources_ and outputs_ describe the same channels. Reading goes sources first, then
// sensor infos, then outputs, because an output is tied to both. Writing has to follow the same
// order: writeSources rebuilds the record table and leaves a bookmark to each new entry in the
// source definition, and writeOutputs points its references at those entries and then drops the
// bookmarks. Objects find their items through bookmarks, and definitions are matched by pointer,
// not by name. Each edit of the lists marks the math information stale.
constexpr uint16_t kChannelSourceReference = 1;
// Identifies the reference from an output to the record-table entry of its source, next to
// reference 1, which leads to the source channel itself.
constexpr uint16_t kChannelRecordReference = 70;
// Marks an identifier as extended while it is in memory. Bit 29 lies just above the 29 identifier
// bits, so it can't collide with them; writeCanCode strips it again before storing.
constexpr uint32_t kChannelExtendedBit = 1u << 29;
// Stands for "no data type found" in readSource, where neither the record-table entry nor the
// channel item gave one.
constexpr uint8_t kChannelNoValueType = 255;

bool isDisplayLoggerType(uint16_t type) { return type == EQUIP_VX24 || type == EQUIP_QD10; }
// For these loggers readSource derives the CAN flag and the pull-up groups from the channel index
// instead of the stored values.
bool isEarlyLogger(uint16_t type) { return type == 3 || type == 10 || type == 22; }

// A standard identifier is stored shifted left by 5, an extended one by 3.
bool readStandardCan(OP5_ITEM item, uint16_t vid, int32_t& out)
{
    uint16_t code = 0;
    if (!readFixed(item, vid, code))
        return false;
    // The low 5 bits are dropped: a stored 0x2460 gives identifier 0x123. The largest 16-bit code
    // gives 2047, so the extended bit can't be set by accident.
    out = int32_t(code / 32);
    return true;
}

bool readExtendedCan(OP5_ITEM item, uint16_t vid, int32_t& out)
{
    uint32_t code = 0;
    if (!readFixed(item, vid, code))
        return false;
    // A stored 0xC6D78880 divided by 8 is 0x18DAF110, and with the extended bit it becomes
    // 0x38DAF110. The result stays below 2^30, so the signed type holds it without turning
    // negative.
    out = int32_t((code / 8) | kChannelExtendedBit);
    return true;
}

// Stores the identifier in the form its extended bit selects and deletes the other form. An item
// must not keep both, since the readers would otherwise find a leftover code of the earlier kind
// after a change from standard to extended or back.
void writeCanCode(OP5_ITEM item, int32_t identifier)
{
    const uint32_t value = uint32_t(identifier);
    if (value & kChannelExtendedBit) {
        OP5_deleteValue(item, VID_CANCODE);
        // The mask clears the extended bit before the shift by 3, so 0x38DAF110 is stored as
        // 0xC6D78880, the inverse of readExtendedCan.
        writeFixed<uint32_t>(item, VID_EXT_CAN_CODE, (value & (kChannelExtendedBit - 1)) * 8);
    } else {
        OP5_deleteValue(item, VID_EXT_CAN_CODE);
        writeFixed<uint16_t>(item, VID_CANCODE, uint16_t(value * 32));
    }
}

// An empty text is expressed by an absent value, not by a stored empty string.
void writeTextOrDelete(OP5_ITEM item, uint16_t vid, const zarn::String& text)
{
    if (text.empty())
        OP5_deleteValue(item, vid);
    else
        OP5_setUtf16(item, vid, text.c_str());
}

// Fills the ECU part of a channel from its CCP or XCP request item. Fields whose value is absent
// keep what the definition already holds. The id number is taken for CCP only, which the caller
// selects with withIdNumber.
void readRequest(OP5_ITEM request, LogChannelInfo& definition, bool withIdNumber)
{
    int32_t can = 0;
    // The standard code has priority: the extended one is tried only when no standard code is
    // stored.
    if (readStandardCan(request, VID_CANCODE, can) || readExtendedCan(request, VID_EXT_CAN_CODE, can))
        definition.ecuCode = can;
    uint32_t address = 0;
    if (readFixed(request, VID_ADDRESS_32, address))
        definition.ecuMemory.address = int32_t(address);
    uint32_t extension = 0;
    if (readFixed(request, VID_ADDRESS_EXTENSION, extension))
        definition.ecuMemory.addressExtension = int32_t(extension);
    readFixed(request, VID_BYTE_LENGTH, definition.ecuMemory.byteLength);
    int16_t idNumber = 0;
    if (withIdNumber && readFixed(request, VID_IDNUM, idNumber))
        definition.ecuIdNumber = idNumber;
}

// Writes the counterpart of readRequest into the first request item of the given kind, creating
// one if there is none or the one found is detached. Callers pass withIdNumber the same way as on
// reading, true for CCP and false for XCP.
void writeRequest(OP5_ITEM source, uint16_t tid, const LogChannelInfo& definition, bool withIdNumber)
{
    OP5_ITEM request = OP5_findShallow(source, tid, 0, nullptr);
    if (!request || OP5_isItemDetached(request)) {
        OP5_appendItems(source, tid, 1);
        // The new item is appended, so it is the last one of its kind: with a count of 3 it has
        // index 2.
        request = OP5_getItem(source, tid, int32_t(OP5_getItemCount(source, tid)) - 1);
    }
    writeCanCode(request, definition.ecuCode);
    writeFixed<uint32_t>(request, VID_ADDRESS_32, uint32_t(definition.ecuMemory.address));
    writeFixed<uint32_t>(request, VID_ADDRESS_EXTENSION, uint32_t(definition.ecuMemory.addressExtension));
    writeFixed<uint8_t>(request, VID_BYTE_LENGTH, definition.ecuMemory.byteLength);
    if (withIdNumber)
        writeFixed<int16_t>(request, VID_IDNUM, definition.ecuIdNumber);
}

// Returns the child at a position, or null for a detached one. Detached children still use up an
// index, so a caller's loop counter stays the stored position and can have gaps among the channels
// it reads.
OP5_ITEM nonDetachedChild(OP5_ITEM parent, uint16_t tid, uint32_t index)
{
    OP5_ITEM item = OP5_getItem(parent, tid, int32_t(index));
    return item && !OP5_isItemDetached(item) ? item : nullptr;
}

} // namespace

// The stored DBC value type of a sample of size bytes: 0 signed, 1 unsigned, 2 float, 3 double.
int32_t dataTypeCode(int32_t type, int32_t size)
{
    // The low four bits of the result hold the byte count and 0x80 marks a signed integer: a
    // signed 2-byte sample gives 0x82, an unsigned one 0x02. The floating types are 0x44 for 4
    // bytes and 0x48 for 8. A float or double of another size, like an unknown type, gives 0.
    switch (type) {
    case 0: return 0x80 | (size & 0xF);
    case 1: return size & 0xF;
    case 2: return size == 4 ? 68 : 0;
    case 3: return size == 8 ? 72 : 0;
    default: return 0;
    }
}

// Rebuilds the channel lists from the tree, discarding the objects held so far. The session, main
// item, logger type and time tick must be set before, since the choice of items and the rate
// conversion depend on them.
void File::readChannels()
{
    outputs_.clear();
    sources_.clear();
    timeSources_.clear();
    sensorInfos_.clear();
    mathInfoStale_ = true;
    uint32_t runTime = 0;
    readFixed(mainItem_, VID_RUNTIME, runTime);
    runTime_ = runTime;
    struct Entry {
        uint16_t parentTid;
        uint16_t tid;
    };
    // Pairs a parent item with the kind of channel item below it. Display loggers spread their
    // inputs over several kinds and an additional parent, while the others keep sources and zero
    // sources under the logger item.
    std::vector<Entry> entries;
    if (isDisplayLoggerType(loggerType_))
        entries = {{EQUIP_EXTERNAL, TID_SOURCE},
                   {loggerType_, TID_A2D},
                   {loggerType_, TID_SPEED_SSR},
                   {loggerType_, TID_MOTEC_CAN_SOURCE},
                   {loggerType_, TID_UBLOX_GPS_SOURCE}};
    else
        entries = {{loggerType_, TID_SOURCE}, {loggerType_, TID_ZERO_SOURCE}};
    OP5_ITEM root = session_->root();
    for (const Entry& entry : entries) {
        const uint32_t parents = OP5_getItemCount(root, entry.parentTid);
        for (uint32_t i = 0; i < parents; ++i) {
            OP5_ITEM parent = nonDetachedChild(root, entry.parentTid, i);
            if (!parent)
                continue;
            const uint32_t count = OP5_getItemCount(parent, entry.tid);
            // The index restarts at 0 for each parent and kind, so it identifies a channel only
            // together with its item kind.
            for (uint32_t j = 0; j < count; ++j)
                if (OP5_ITEM item = nonDetachedChild(parent, entry.tid, j))
                    readSource(item, entry.tid, int32_t(j));
        }
    }
    // Sensor infos come before the outputs because reading an output links its conversion, and the
    // sources are already in place because linkOutputs looks them up as targets.
    readSensorInfos();
    readOutputs();
}

// Builds one source from its item and appends it to sources_, then does the same for its
// multiplexed children. Later steps deliberately override earlier ones: stored codes come first,
// then the rules of the logger type, then the record-table entry and the sample layout. An item
// without a name is skipped together with its children.
void File::readSource(OP5_ITEM item, uint16_t tid, int32_t index)
{
    if (!OP5_hasValue(item, VID_NAME))
        return;
    auto definition = LogChannelInfo::create();
    auto source = std::make_shared<Source>(definition);
    LogChannelInfo& d = *definition;
    d.guid = readUuidOf(item);
    d.itemBookmark = OP5_createBookmark(item);
    d.itemTid = tid;
    source->setItemBookmark(d.itemBookmark);
    d.fileChannelIndex = index;
    d.name = readText(item, VID_NAME);
    int16_t comCode = 0;
    if (readFixed(item, VID_COMCODE, comCode))
        d.comCode = comCode;
    int16_t idNumber = -1;
    // Negative means that no id number is stored; writeSources then deletes the value instead of
    // writing -1.
    d.idNumber = readFixed(item, VID_IDNUM, idNumber) ? idNumber : -1;

    int32_t can = 0;
    if (isDisplayLoggerType(loggerType_)) {
        switch (tid) {
        case TID_SOURCE:
            // Input type 5 holds unless one of the four CAN codes below is present, which turns it
            // into 3. If several are stored, the last in the list supplies the identifier, and a
            // protected one marks the source as protected.
            d.inputType = 5;
            for (uint16_t vid : {VID_CAN_OUTPUT, VID_PROTECTED_CANCODE, VID_EXT_CAN_OUTPUT, VID_PROTECTED_EXT_CAN_CODE}) {
                const bool standard = vid == VID_CAN_OUTPUT || vid == VID_PROTECTED_CANCODE;
                if (standard ? readStandardCan(item, vid, can) : readExtendedCan(item, vid, can)) {
                    d.inputType = 3;
                    d.canCode = can;
                    d.setFlag(ChannelSettings::kCanSource, true);
                    if (vid == VID_PROTECTED_CANCODE || vid == VID_PROTECTED_EXT_CAN_CODE)
                        d.setFlag(ChannelSettings::kProtectedSource, true);
                }
            }
            break;
        case TID_A2D: d.inputType = 1; break;
        case TID_SPEED_SSR: d.inputType = 2; break;
        case TID_MOTEC_CAN_SOURCE: {
            uint8_t port = 0;
            readFixed(item, VID_CAN_PORT, port);
            // Ports 0 and 1 map to input types 6 and 7; another port leaves the type at its
            // default. An absent port counts as 0.
            d.inputType = port == 0 ? 6 : port == 1 ? 7 : d.inputType;
            break;
        }
        case TID_UBLOX_GPS_SOURCE: d.inputType = 8; break;
        default: break;
        }
    } else {
        uint16_t kind = 0;
        d.inputType = readFixed(item, VID_INPUT_TYPE, kind) ? kind : 0;
        if (readStandardCan(item, VID_CANCODE, can)) {
            d.canCode = can;
            d.setFlag(ChannelSettings::kCanSource, true);
        }
        // Read after the plain code, so a protected identifier replaces it. The protected flag
        // later keeps writeSources from storing the identifier as a plain code.
        if (readStandardCan(item, VID_PROTECTED_CANCODE, can)) {
            d.canCode = can;
            d.setFlag(ChannelSettings::kCanSource, true);
            d.setFlag(ChannelSettings::kProtectedSource, true);
        }
        // On this logger type the stored input type is ignored and derived from the CAN flag: 0
        // for a CAN source, 1 for another.
        if (loggerType_ == 25) {
            d.inputType = d.hasFlag(ChannelSettings::kCanSource) ? 0 : 1;
        } else if (loggerType_ == 28 || loggerType_ == 30 || loggerType_ == 31) {
            // This is a default for the channel; a stored CAN channel, read further down, replaces
            // it.
            if (d.inputType == 2)
                d.canChannel = 1;
            if (d.inputType == 3) {
                d.setFlag(ChannelSettings::kCanSource, false);
                if (loggerType_ != 28)
                    d.setFlag(ChannelSettings::kPullupGroup1, true);
            }
        }
        if (readExtendedCan(item, VID_EXT_CAN_CODE, can)) {
            d.canCode = can;
            d.setFlag(ChannelSettings::kCanSource, true);
        }
        if (readExtendedCan(item, VID_PROTECTED_EXT_CAN_CODE, can)) {
            d.canCode = can;
            d.setFlag(ChannelSettings::kCanSource, true);
            d.setFlag(ChannelSettings::kProtectedSource, true);
        }
        readFixed(item, VID_CAN_CHANNEL, d.canChannel);
        OP5_ITEM ccp = OP5_findShallow(item, TID_CCP_TX, 0, nullptr);
        OP5_ITEM xcp = OP5_findShallow(item, TID_XCP_TX, 0, nullptr);
        // A CCP request wins over an XCP request if both exist. Either one clears the CAN flag, so
        // the source counts as a request source and no longer as plain CAN.
        if (ccp && !OP5_isItemDetached(ccp)) {
            // Placed after the stored CAN channel has been read, so channel 1 applies here
            // whatever the item says.
            if (d.inputType == 5)
                d.canChannel = 1;
            d.setFlag(ChannelSettings::kCanSource, false);
            d.setFlag(ChannelSettings::kCcpSource, true);
            readRequest(ccp, d, true);
        } else if (xcp && !OP5_isItemDetached(xcp)) {
            d.setFlag(ChannelSettings::kCanSource, false);
            d.setFlag(ChannelSettings::kXcpSource, true);
            readRequest(xcp, d, false);
        }
    }
    if (isEarlyLogger(loggerType_)) {
        // The position decides, and the flag set from stored codes above is overwritten: index 39
        // is a CAN source, index 38 and index 79 are not.
        d.setFlag(ChannelSettings::kCanSource, (index >= 39 && index <= 78) || (index >= 99 && index <= 138));
        if (index >= 8 && index <= 15)
            d.setFlag(ChannelSettings::kPullupGroup1, true);
        if (index >= 16 && index <= 23)
            d.setFlag(ChannelSettings::kPullupGroup2, true);
    } else if (loggerType_ == 12) {
        d.setFlag(ChannelSettings::kCanSource, index >= 0 && index <= 103);
    }

    // The read comes first in the condition so that the pull-up value is taken for every logger
    // type; only the group flag is withheld from the early ones, whose groups follow from the
    // index above.
    if (readFixed(item, VID_PULLUP, d.pullup) && !isEarlyLogger(loggerType_))
        d.setFlag(ChannelSettings::kPullupGroup1, true);
    uint8_t canMask = 0;
    if (readFixed(item, VID_CANMASK, canMask))
        d.canMask = canMask;
    uint32_t byteMask = 0;
    if (readFixed(item, VID_BYTE_MASK, byteMask))
        d.rawLayout.byteMask = uint8_t(byteMask);
    int64_t shuffle = RawSampleLayout::kNoLaneMap;
    if (readFixed(item, VID_SHUFFLE_VEC_64, shuffle))
        d.rawLayout.byteLaneMap = shuffle;

    uint8_t valueType = kChannelNoValueType;
    // The record-table entry is found by channel name, so the name must have been read by now. It
    // supplies gain, data type and rate.
    OP5_ITEM entry = OP5_findShallowUtf16(mainItem_, TID_QL99RECTAB, VID_NAME, d.name.c_str());
    if (entry) {
        uint8_t gain = 0;
        readFixed(entry, VID_GAIN, gain);
        source->setGain(gain);
        readFixed(entry, VID_DATA_TYPE, valueType);
        try {
            // A rate that can't be read costs the channel only its rate: the message is kept as
            // its auxiliary text and reading goes on.
            d.rate = readRate(entry, timeTick_);
        } catch (const zarn::Exception& error) {
            d.auxText = error.message();
        }
    } else if (tid == TID_ZERO_SOURCE && d.effectiveRate().kind == SampleRate::Off) {
        d.rate = SampleRate(SampleRate::Variable);
    }
    // Without a stored data type, a gain other than 0 means an unsigned 1-byte sample and gain 0
    // an unsigned 2-byte one, in the coding of dataTypeCode.
    int32_t type = source->gain() != 0 ? 1 : 2;
    // Read into the same variable as the table entry's data type, so the value on the channel item
    // takes precedence.
    readFixed(item, VID_DATA_TYPE, valueType);
    int32_t size = type & 0xF;
    if (valueType != kChannelNoValueType) {
        bool swapped = false;
        // Translates the stored type into the type code and reports separately whether the bytes
        // are swapped. The low four bits of the code give the new size.
        type = int32_t(zarncom::ScalarValue::typeCodeOf(valueType, &swapped));
        d.setFlag(ChannelSettings::kByteSwapped, swapped);
        size = type & 0xF;
    }
    uint8_t byteLength = 0;
    // Changes the size but not the type. The size feeds the DBC type code and the grouped layouts
    // below, while a plain layout takes its width from the type.
    if (readFixed(item, VID_BYTE_LENGTH, byteLength))
        size = byteLength;
    uint8_t dbcType = 0;
    if (readFixed(item, VID_CAN_DBC_DATA_TYPE, dbcType))
        type = dataTypeCode(dbcType, size);
    // A byte mask takes precedence over a lane map. Both pick bytes individually, so the sample
    // becomes a byte group of the given size, and with a mask the swap flag is cleared as well.
    if (d.rawLayout.byteMask != 0) {
        d.setFlag(ChannelSettings::kByteSwapped, false);
        d.rawLayout.sampleBytes = size;
        d.rawLayout.storageType = size + RawSampleLayout::kByteGroupType;
    } else if (d.rawLayout.hasByteLaneMap()) {
        d.rawLayout.sampleBytes = size;
        d.rawLayout.storageType = size + RawSampleLayout::kByteGroupType;
    } else {
        d.rawLayout.sampleBytes = type & 0xF;
        d.rawLayout.storageType = type;
    }
    int16_t position = 0;
    readFixed(item, VID_POS, position);
    d.position = position;
    // Tests the type code rather than the storage type, so a byte group keeps the sign of its
    // underlying type: 0x82 sets the flag, 0x02 clears it.
    d.setFlag(ChannelSettings::kSignedType, (type & 0x80) != 0);
    // The parent is appended before its children, so a multiplexed sub-source comes after its
    // source in sources_.
    sources_.push_back(source);
    // Ends the recursion after one level: children of a sub-source are not read.
    if (tid == TID_MULTIPLEX)
        return;
    const uint32_t children = OP5_getItemCount(item, TID_MULTIPLEX);
    for (uint32_t k = 0; k < children; ++k)
        if (OP5_ITEM child = nonDetachedChild(item, TID_MULTIPLEX, k))
            readSource(child, TID_MULTIPLEX, int32_t(k));
}

// Builds the outputs in two passes. The first reads each item with its rate, bit fields and
// conversion; the second, linkOutputs, connects them, because an output may refer to another that
// comes later in the tree.
void File::readOutputs()
{
    attachEcuDefinition();
    const uint32_t count = OP5_getItemCount(mainItem_, TID_OUTPUT);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM item = nonDetachedChild(mainItem_, TID_OUTPUT, i);
        if (!item)
            continue;
        auto definition = LogChannelInfo::create();
        LogChannelInfo& d = *definition;
        d.fileChannelIndex = int32_t(i);
        d.itemTid = TID_OUTPUT;
        d.itemBookmark = OP5_createBookmark(item);
        d.auxText.clear();
        d.name = readText(item, VID_NAME);
        const zarn::String units = readText(item, VID_UNITS);
        if (!units.empty())
            d.sourceUnits = zarn::units::UnitID(units);
        d.canSpec = readText(item, VID_CANSPEC);
        d.comment = readText(item, VID_COMMENT);
        d.displayFormat = readText(item, VID_FORMAT);
        d.ensureFormatter();
        int8_t interpolate = 0;
        readFixed(item, VID_INTERPOLATE, interpolate);
        d.interpolate.current = d.interpolate.asRead = interpolate;
        // An output without a stored visibility is visible.
        uint8_t visible = 1;
        readFixed(item, VID_VISIBLE, visible);
        d.setFlag(ChannelSettings::kVisible, visible != 0);
        d.guid = readUuidOf(item);
        int16_t zeroTrigger = -1;
        readFixed(item, VID_ZERO_TRIGGER_INDEX, zeroTrigger);
        d.zeroTriggerIndex = zeroTrigger;
        auto output = std::make_shared<Output>(definition);
        outputs_.push_back(output);

        try {
            d.rate = readRate(item, timeTick_);
        } catch (const zarn::Exception& error) {
            d.auxText = error.message();
        }
        RawSampleLayout& layout = d.rawLayout;
        uint32_t byteMask = 0;
        if (readFixed(item, VID_BYTE_MASK, byteMask))
            layout.byteMask = uint8_t(byteMask);
        readFixed(item, VID_CAN_DBC_LENGTH, layout.dbcLength);
        readFixed(item, VID_CAN_DBC_START_BIT, layout.dbcStartBit);
        readFixed(item, VID_BITMASK_64, layout.bitMask);
        readFixed(item, VID_BIT_SHIFT, layout.bitShift);
        readFixed(item, VID_SHUFFLE_VEC_64, layout.byteLaneMap);
        // The protected length and start bit are read after the plain ones and overwrite them.
        // Finding either marks the output as protected, which makes writeOutputs leave the stored
        // bit fields alone.
        if (readFixed(item, VID_PROTECTED_CAN_DBC_LENGTH, layout.dbcLength))
            d.setFlag(ChannelSettings::kProtectedSource, true);
        if (readFixed(item, VID_PROTECTED_CAN_DBC_START_BIT, layout.dbcStartBit))
            d.setFlag(ChannelSettings::kProtectedSource, true);
        uint8_t dbcType = 0;
        if (readFixed(item, VID_PROTECTED_CAN_DBC_DATA_TYPE, dbcType)) {
            d.setFlag(ChannelSettings::kProtectedSource, true);
            layout.setValueKindFromCode(dbcType);
        } else if (readFixed(item, VID_CAN_DBC_DATA_TYPE, dbcType)) {
            layout.setValueKindFromCode(dbcType);
        }
        uint8_t little = 0;
        if (readFixed(item, VID_PROTECTED_LITTLE_ENDIAN, little)) {
            d.setFlag(ChannelSettings::kProtectedSource, true);
            layout.byteOrder = little ? RawSampleLayout::kLittleEndian : RawSampleLayout::kBigEndian;
        } else if (readFixed(item, VID_LITTLE_ENDIAN, little)) {
            layout.byteOrder = little ? RawSampleLayout::kLittleEndian : RawSampleLayout::kBigEndian;
        }
        if (layout.byteMask != 0) {
            // The number of set bits is the number of bytes picked: mask 0b00001011 gives a 3-byte
            // sample.
            layout.sampleBytes = std::popcount(layout.byteMask);
            layout.storageType = layout.sampleBytes + RawSampleLayout::kByteGroupType;
        } else if (layout.bitMask != 0 || layout.bitShift != 0) {
            layout.storageType = layout.sampleBytes + RawSampleLayout::kByteGroupType;
        }
        linkConversion(item, *output);
        if (!d.hasFlag(ChannelSettings::kOwnData)) {
            if (d.sensorInfo()) {
                // The sensor range may run downwards, so the limits are sorted: a range from 100
                // to 0 gives minimum 0 and maximum 100.
                d.minimum = std::min(d.sensorInfo()->rangeLow, d.sensorInfo()->rangeHigh);
                d.maximum = std::max(d.sensorInfo()->rangeLow, d.sensorInfo()->rangeHigh);
            }
            const zarn::String prefix = u"Param_0x";
            // The text after the prefix is handed on as the parameter: "Param_0x12AB" passes
            // "12AB". If scalars can be generated from the ECU definition, the conversion is
            // dropped and the output hidden. The tests run left to right, so the definition isn't
            // requested for other names.
            if (ecuLog_ && ecuDefinition_ && d.name.compare(0, prefix.size(), prefix) == 0 &&
                generateEcuScalars(ecuDefinition_(), output, d.name.substr(prefix.size()))) {
                d.setSensorInfo(nullptr);
                d.setFlag(ChannelSettings::kVisible, false);
            }
        }
        try {
            // The map is discarded; the call is made to find out whether the layout can be turned
            // into bit operations. A failure is noted in the auxiliary text, replacing a rate
            // message, and the output stays in the list.
            BitFieldMap map;
            d.buildBitOperations(map);
        } catch (const std::exception&) {
            d.auxText = zarn::translate(u"An error was encountered building channel bit operations.").str();
        }
    }
    linkOutputs();
}

// Connects each output to the channel its item refers to, on both levels: the Channel objects by
// parent, and the definitions by source and dependants. Outputs that already have a parent or hold
// their own data are passed over, as are self-references and links that would close a loop.
void File::linkOutputs()
{
    for (const auto& output : outputs_) {
        LogChannelInfo& d = *output->definition();
        if (output->parent() || d.hasFlag(ChannelSettings::kOwnData))
            continue;
        OP5_ITEM item = output->item(session());
        std::shared_ptr<Channel> target = item ? findChannelByReference(item) : nullptr;
        if (!target || target.get() == output.get())
            continue;
        if (const Output* other = target->asOutput(); other && other->readsFrom(*output))
            continue; // a cycle
        // The same loop test on the definitions: a target that already depends on this output
        // can't become its source.
        if (d.hasDependant(*target->definition()))
            continue;
        output->setParent(target);
        target->definition()->dependants.push_back(output->definition());
        d.setSourceInfo(target->definition());
    }
    // Data sources are resolved in a separate pass, once the parents are set, since an output may
    // reach its source through another output linked later in the loop above.
    for (const auto& output : outputs_)
        output->dataSource();
}

std::shared_ptr<Output> File::findOutputByName(const zarn::String& name) const
{
    for (const auto& output : outputs_)
        if (output->definition()->name == name)
            return output;
    return nullptr;
}

// Maps a tree item back to its channel object by comparing it with the item each object resolves
// to. The item kind decides which lists are searched. Null means no session, a null item or an
// item without an object.
std::shared_ptr<Channel> File::findChannelForItem(OP5_ITEM item) const
{
    if (!item || !session_)
        return nullptr;
    if (OP5_getTid(item, nullptr) == TID_OUTPUT) {
        for (const auto& output : outputs_)
            if (output->item(session()) == item)
                return output;
        return nullptr;
    }
    for (const auto& source : sources_)
        if (source->item(session()) == item)
            return source;
    for (const auto& times : timeSources_)
        if (times->item(session()) == item)
            return times;
    return nullptr;
}

std::shared_ptr<Channel> File::findChannelByReference(OP5_ITEM item) const
{
    // Follows the source reference of an output item; a missing or detached target counts as no
    // channel.
    OP5_ITEM target = item ? OP5_getReference(item, kChannelSourceReference) : nullptr;
    if (!target || OP5_isItemDetached(target))
        return nullptr;
    return findChannelForItem(target);
}

// Compares definition pointers, so an equal copy of a definition isn't found. Time sources are not
// searched, and channelItemOf therefore returns null for their definitions.
std::shared_ptr<Channel> File::findChannelObject(const LogChannelInfo::Ptr& definition) const
{
    for (const auto& output : outputs_)
        if (output->definition() == definition)
            return output;
    for (const auto& source : sources_)
        if (source->definition() == definition)
            return source;
    return nullptr;
}

OP5_ITEM File::channelItemOf(const LogChannelInfo::Ptr& definition) const
{
    const std::shared_ptr<Channel> channel = definition ? findChannelObject(definition) : nullptr;
    return channel ? channel->item(session()) : nullptr;
}

// Determines the rate written to the record table. With recorded data the source's own effective
// rate applies; otherwise it is combined through SampleRate::min over the outputs whose root
// source this is, including those that reach it through other outputs. A source without outputs
// stays Undefined.
SampleRate File::recordRate(const Source& source) const
{
    if (hasData_)
        return source.definition()->effectiveRate();
    SampleRate rate(SampleRate::Undefined);
    for (const auto& output : outputs_)
        if (output->definition()->rootSource() == source.definition())
            rate = SampleRate::min(output->definition()->rate, rate);
    return rate;
}

// Writes the sources into their items and rebuilds the record table from scratch. The bookmarks it
// leaves in the definitions are needed by writeOutputs, which must run afterwards.
void File::writeSources()
{
    OP5_deleteItems(mainItem_, TID_QL99RECTAB);
    for (const auto& source : sources_) {
        OP5_ITEM item = source->item(session());
        if (!item)
            continue;
        LogChannelInfo& d = *source->definition();
        OP5_setUtf16(item, VID_NAME, d.name.c_str());
        writeUuidOf(item, d.guid);
        if (d.comCode != 0)
            writeFixed<int16_t>(item, VID_COMCODE, d.comCode);
        else
            OP5_deleteValue(item, VID_COMCODE);
        if (d.idNumber >= 0)
            writeFixed<int16_t>(item, VID_IDNUM, int16_t(d.idNumber));
        else
            OP5_deleteValue(item, VID_IDNUM);
        writeFixed<uint16_t>(item, VID_INPUT_TYPE, uint16_t(d.inputType));
        const bool ccp = d.hasFlag(ChannelSettings::kCcpSource);
        const bool xcp = d.hasFlag(ChannelSettings::kXcpSource);
        const bool can = d.hasFlag(ChannelSettings::kCanSource);
        // A protected source keeps its stored codes untouched; writing here would put the
        // identifier into the plain values. Mask and channel below are written for it all the
        // same.
        if (!d.hasFlag(ChannelSettings::kProtectedSource)) {
            if (ccp || xcp) {
                writeCanCode(item, d.canCode);
                // The tag and the last argument go together: only a CCP request carries the id
                // number.
                writeRequest(item, ccp ? TID_CCP_TX : TID_XCP_TX, d, ccp);
            } else if (can) {
                writeCanCode(item, d.canCode);
            }
        }
        if (ccp || xcp || can) {
            writeFixed<uint8_t>(item, VID_CANMASK, uint8_t(d.canMask));
            writeFixed<uint8_t>(item, VID_CAN_CHANNEL, d.canChannel);
        } else if (isOldConfigurationFamily(loggerType_) || loggerType_ == 22) {
            writeCanCode(item, d.canCode);
        }
        if (d.hasFlag(ChannelSettings::kPullupGroup1) || d.hasFlag(ChannelSettings::kPullupGroup2))
            writeFixed<uint8_t>(item, VID_PULLUP, d.pullup);

        const SampleRate rate = recordRate(*source);
        // A source that is switched off gets no table entry, and so no bookmark for outputs to
        // refer to.
        if (rate.kind == SampleRate::Off)
            continue;
        OP5_ITEM entry = appendMainChild(TID_QL99RECTAB);
        // Lets writeOutputs find the entry again for the record reference; the last loop there
        // removes the bookmark.
        d.auxBookmark = OP5_createBookmark(entry);
        OP5_setUtf16(entry, VID_NAME, d.name.c_str());
        writeFixed<uint8_t>(entry, VID_GAIN, source->gain());
        try {
            writeRate(entry, rate, timeTick_);
        } catch (const zarn::Exception&) {
            // a kind the file cannot store keeps the entry without rate
        }
    }
}

// Writes the outputs and renews their references to conversion, source and record entry. Optional
// values are deleted when unset, so an old value in the item can't come back on the next read.
void File::writeOutputs()
{
    for (const auto& output : outputs_) {
        OP5_ITEM item = output->item(session());
        if (!item)
            continue;
        LogChannelInfo& d = *output->definition();
        OP5_setUtf16(item, VID_NAME, d.name.c_str());
        writeFixed<int16_t>(item, VID_OUTPUT, int16_t(d.fileChannelIndex));
        writeTextOrDelete(item, VID_UNITS, d.sourceUnits.toString());
        writeUuidOf(item, d.guid);
        writeTextOrDelete(item, VID_FORMAT, d.displayFormat);
        if (d.interpolate.current >= 0)
            writeFixed<int8_t>(item, VID_INTERPOLATE, int8_t(d.interpolate.current));
        else
            OP5_deleteValue(item, VID_INTERPOLATE);
        try {
            writeRate(item, d.rate, timeTick_);
        } catch (const zarn::Exception&) {
            // a kind the file cannot store leaves the stored rate
        }
        writeTextOrDelete(item, VID_CANSPEC, d.canSpec);
        writeTextOrDelete(item, VID_COMMENT, d.comment);
        writeFixed<int16_t>(item, VID_ZERO_TRIGGER_INDEX, d.zeroTriggerIndex);
        // For a protected output the whole group of bit-field values is left as stored, because
        // writing would copy the protected layout into the plain values.
        if (!d.hasFlag(ChannelSettings::kProtectedSource)) {
            const RawSampleLayout& layout = d.rawLayout;
            if (layout.byteMask != 0)
                writeFixed<uint32_t>(item, VID_BYTE_MASK, layout.byteMask);
            else
                OP5_deleteValue(item, VID_BYTE_MASK);
            if (layout.hasByteLaneMap())
                writeFixed<int64_t>(item, VID_SHUFFLE_VEC_64, layout.byteLaneMap);
            else
                OP5_deleteValue(item, VID_SHUFFLE_VEC_64);
            // The length decides for both values, since 0 is a valid start bit and can't signal
            // that the field is unset.
            if (layout.dbcLength != 0) {
                writeFixed<uint8_t>(item, VID_CAN_DBC_LENGTH, layout.dbcLength);
                writeFixed<uint8_t>(item, VID_CAN_DBC_START_BIT, layout.dbcStartBit);
            } else {
                OP5_deleteValue(item, VID_CAN_DBC_LENGTH);
                OP5_deleteValue(item, VID_CAN_DBC_START_BIT);
            }
            if (layout.bitMask != 0)
                writeFixed<uint64_t>(item, VID_BITMASK_64, layout.bitMask);
            else
                OP5_deleteValue(item, VID_BITMASK_64);
            if (layout.bitShift != 0)
                writeFixed<int16_t>(item, VID_BIT_SHIFT, layout.bitShift);
            else
                OP5_deleteValue(item, VID_BIT_SHIFT);
            // Three states are stored in one optional value: absent for no byte order, 0 for big
            // endian, 1 for another order.
            if (layout.byteOrder != RawSampleLayout::kByteOrderNone)
                writeFixed<uint8_t>(item, VID_LITTLE_ENDIAN, layout.byteOrder != RawSampleLayout::kBigEndian);
            else
                OP5_deleteValue(item, VID_LITTLE_ENDIAN);
            const int32_t valueCode = layout.valueKindCode();
            if (valueCode >= 0)
                writeFixed<uint8_t>(item, VID_CAN_DBC_DATA_TYPE, uint8_t(valueCode));
            else
                OP5_deleteValue(item, VID_CAN_DBC_DATA_TYPE);
        }
        OP5_ITEM conversion = nullptr;
        if (const auto& sensor = d.sensorInfo(); sensor && sensor->bookmark >= 0)
            conversion = channelItemAt(session(), sensor->bookmark);
        if (conversion) {
            // An existing reference to the right item is kept; it is created anew only when the
            // target differs.
            if (OP5_getReference(item, kConversionReference) != conversion)
                OP5_createReference(item, kConversionReference, VID_NAME, conversion);
        } else if (!d.hasFlag(ChannelSettings::kOwnData)) {
            // An output without a conversion loses the old reference, but one that holds its own
            // data keeps it.
            OP5_removeReference(item, kConversionReference);
        }
        if (const LogChannelInfo::Ptr source = d.source()) {
            if (OP5_ITEM sourceItem = channelItemOf(source); sourceItem && OP5_getReference(item, kChannelSourceReference) != sourceItem)
                OP5_createReference(item, kChannelSourceReference, VID_NAME, sourceItem);
            // Relies on the bookmark set by writeSources, whose rebuild deleted the earlier table
            // entries, so the reference has to be renewed here.
            if (OP5_ITEM entry = channelItemAt(session(), source->auxBookmark);
                entry && OP5_getReference(item, kChannelRecordReference) != entry)
                OP5_createReference(item, kChannelRecordReference, VID_NAME, entry);
        }
    }
    // The bookmarks serve one write only. Resetting them to -1 keeps the next write from following
    // one to an entry that has since been deleted.
    for (const auto& source : sources_) {
        LogChannelInfo& d = *source->definition();
        if (d.auxBookmark >= 0)
            OP5_removeBookmark(session(), d.auxBookmark);
        d.auxBookmark = -1;
    }
}

// Appends a source and creates its item with just the name and bookmark; the remaining values
// reach the tree with writeSources.
std::shared_ptr<Source> File::addSource(const LogChannelInfo::Ptr& definition)
{
    auto source = std::make_shared<Source>(definition);
    sources_.push_back(source);
    mathInfoStale_ = true;
    OP5_ITEM item = appendMainChild(TID_SOURCE);
    definition->itemTid = TID_SOURCE;
    definition->itemBookmark = OP5_createBookmark(item);
    source->setItemBookmark(definition->itemBookmark);
    // A reference finds its target by name.
    OP5_setUtf16(item, VID_NAME, definition->name.c_str());
    return source;
}

// Appends an output and its item, marked as raw. The parent is set only if the definition's source
// already has a channel object here, so a new source must be added before its outputs.
std::shared_ptr<Output> File::addOutput(const LogChannelInfo::Ptr& definition)
{
    auto output = std::make_shared<Output>(definition);
    definition->setFlag(ChannelSettings::kRaw, true);
    outputs_.push_back(output);
    mathInfoStale_ = true;
    OP5_ITEM item = appendMainChild(TID_OUTPUT);
    definition->itemTid = TID_OUTPUT;
    definition->itemBookmark = OP5_createBookmark(item);
    OP5_setUtf16(item, VID_NAME, definition->name.c_str());
    if (const LogChannelInfo::Ptr source = definition->source())
        if (std::shared_ptr<Channel> parent = findChannelObject(source))
            output->setParent(parent);
    return output;
}

// Detaches the outputs from the source before deleting its data and its item. An unknown
// definition changes nothing.
void File::removeSource(const LogChannelInfo::Ptr& definition)
{
    const auto found = std::find_if(sources_.begin(), sources_.end(),
                                    [&](const auto& source) { return source->definition() == definition; });
    if (found == sources_.end())
        return;
    // This copy keeps the object alive after the list entry is erased; its bookmarks are still
    // needed to delete the items below.
    const std::shared_ptr<Source> source = *found;
    mathInfoStale_ = true;
    for (const auto& output : outputs_) {
        LogChannelInfo& d = *output->definition();
        if (d.source() == definition)
            d.setSourceWeak(nullptr);
        if (output->parent() == source)
            output->setParent(nullptr);
    }
    // Done for every output, not just the direct ones, because an output can reach the source
    // through another output.
    for (const auto& output : outputs_)
        output->forgetDataSource();
    sources_.erase(found);
    if (OP5_ITEM data = channelItemAt(session(), source->dataBookmark()))
        OP5_deleteItem(data);
    if (OP5_ITEM item = source->item(session()))
        OP5_deleteItem(item);
}

// Takes the output out of its parent's dependants, then clears the links of outputs that read from
// it, and deletes the item last. Those outputs remain in the list without a source.
void File::removeOutput(const LogChannelInfo::Ptr& definition)
{
    const auto found = std::find_if(outputs_.begin(), outputs_.end(),
                                    [&](const auto& output) { return output->definition() == definition; });
    if (found == outputs_.end())
        return;
    // Holds the output beyond the erase, since the loop compares parents with it and its item is
    // looked up at the end.
    const std::shared_ptr<Output> output = *found;
    mathInfoStale_ = true;
    if (const auto& parent = output->parent())
        std::erase(parent->definition()->dependants, definition);
    outputs_.erase(found);
    for (const auto& other : outputs_) {
        if (other->definition()->source() == definition)
            other->definition()->setSourceWeak(nullptr);
        if (other->parent() == output)
            other->setParent(nullptr);
        other->forgetDataSource();
    }
    if (OP5_ITEM item = output->item(session()))
        OP5_deleteItem(item);
}

} // namespace qmr::stf
