// The kinds whose settings hold lists of records or identifiers: CAN request
// and output, event manager, notification, bitmap selector, logic, bit
// string, function table and palette.
#include <setup/sensors/SensorProperties.h>

#include <setup/channels/CanIdPair.h>
#include <setup/channels/CanItemId.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/FunctionTable.h>
#include <setup/sensors/SensorArchive.h>

#include <opalite/BitStringStore.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using zarn::RCPtr;

namespace {

// Bit 29, just above the 29 bits of an extended identifier. It marks the width inside a plain
// uint32_t; for the respond-to identifier it is masked off before storing and set again on
// reading.
constexpr uint32_t kExtendedFlag = 0x20000000;
// Picture references on a bitmap selector channel are not numbered in one run: entry 0 has an id
// of its own, and later entries count up from kNextPictureRid. See pictureRid.
constexpr uint16_t kFirstPictureRid = 69;
constexpr uint16_t kNextPictureRid = 999;
// Leads from a channel item to its sensor item. The notification and bitmap selector code keeps
// its entry list on the sensor but its references on the channel, so it needs both.
constexpr uint16_t kSensorRid = 65;
constexpr uint16_t kInputRid = 68;
constexpr uint16_t kLabelRid = 1;

RCPtr<SetupGroup> entryGroup(SetupItem& item)
{
    // Callers dereference the result without a check, so a missing group has to end here as an
    // exception.
    RCPtr<SetupGroup> group = item.group(TID_GROUP, 1);
    if (!group)
        throw zarn::InternalException(zarn::String(u"No entry group under the item"));
    return group;
}

RCPtr<SetupItem> appendEntry(SetupGroup& group)
{
    RCPtr<SetupItem> entry = group.append();
    if (!entry)
        throw zarn::InternalException(zarn::String(u"Could not append an entry"));
    return entry;
}

zarn::String itemName(const SetupItem& item)
{
    // The result of getUtf16 is not checked: the string starts empty, and saveNamedReference takes
    // an empty name as nothing to write.
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return zarn::String(std::move(name));
}

// A CAN identifier element: written as text, read only when it parses.
void saveCanId(zarn::ArchiveXmlDoc& archive, const wchar_t* name, uint32_t id)
{
    zarn::String text = sensortext::canIdText(id);
    zarn::serializeElement(archive, name, text);
}

std::optional<uint32_t> loadCanId(zarn::ArchiveXmlDoc& archive, const wchar_t* name)
{
    zarn::String text;
    // Nullopt tells the caller to leave the identifier already on the item alone, so a document
    // without the element does not reset it.
    if (!zarn::serializeElement(archive, name, text))
        return std::nullopt;
    return sensortext::parseCanIdText(text);
}

// The channel that reference `rid` names: its name as the element text, its
// TID as "type" unless it is an output. Nothing for a target without a name.
void saveNamedReference(zarn::ArchiveXmlDoc& archive, const wchar_t* name, SetupItem& owner, uint16_t rid)
{
    const RCPtr<SetupItem> target = owner.getReference(rid);
    if (!target)
        return;
    const zarn::String targetName = itemName(*target);
    if (targetName.empty())
        return;
    zarn::ArchiveElementScope element(archive, name);
    // The name goes before "type": readers that take an element's text from
    // its first child (builds before the archive read text nodes only) read
    // it too.
    archive.writeString(targetName);
    // Leaving out the type for an output is half of a rule: loadNamedReference starts from
    // TID_OUTPUT when the element is missing. Change both together, or saved outputs come back
    // with another type.
    if (target->tid() != TID_OUTPUT) {
        uint16_t tid = target->tid();
        zarn::serializeElement(archive, L"type", tid);
    }
}

void loadNamedReference(zarn::ArchiveXmlDoc& archive, const wchar_t* name, SetupItem& owner, uint16_t rid)
{
    zarn::ArchiveElementScope element(archive, name);
    // An absent element keeps the reference the owner already has.
    if (!element)
        return;
    zarn::String targetName;
    archive.readString(targetName);
    uint16_t tid = TID_OUTPUT;
    zarn::serializeElement(archive, L"type", tid);
    // The reference is recorded by type and name; no target is looked up here, so the named
    // channel need not have been found at this point.
    owner.setNamedReferenceRecord(rid, tid, zarn::toUtf8(targetName));
}

// --- the respond-to identifier of a CAN request: the bytes of each 16-bit
// half exchanged, unlike the frame identifier ---

uint32_t swapHalves(uint32_t value)
{
    // Swaps the bytes within the upper and the lower 16 bits without moving the halves: 0x11223344
    // becomes 0x22114433. Applying it twice gives the input back, so the reader and the writer
    // share it.
    return ((value & 0x00FF00FFu) << 8) | ((value >> 8) & 0x00FF00FFu);
}

bool hasRespondToId(const SetupItem& item)
{
    return item.hasValue(VID_RESPOND_TO_EXT_CAN_CODE) || item.hasValue(VID_RESPOND_TO_CAN_CODE);
}

// Undoes writeRespondToId. The extended value wins if both widths are held. With neither, the
// result is 0, which looks like a real identifier, so call hasRespondToId first to tell them
// apart.
uint32_t readRespondToId(const SetupItem& item)
{
    uint32_t extended = 0;
    if (item.hasValue(VID_RESPOND_TO_EXT_CAN_CODE) && item.getValueTP(VID_RESPOND_TO_EXT_CAN_CODE, &extended))
        return (swapHalves(extended) >> 3) | kExtendedFlag;
    uint16_t standard = 0;
    // The shift runs in int, so the cast to 16 bits has to come before the shift right; it drops
    // what standard << 8 pushed above bit 15. A stored 0x00FD becomes 0xFD00, then 0x7E8.
    if (item.hasValue(VID_RESPOND_TO_CAN_CODE) && item.getValueTP(VID_RESPOND_TO_CAN_CODE, &standard))
        return static_cast<uint16_t>((standard << 8) | (standard >> 8)) >> 5;
    return 0;
}

void writeRespondToId(SetupItem& item, uint32_t id)
{
    if ((id & kExtendedFlag) != 0) {
        // The identifier is aligned to the top of the 32 bits, then swapped. For 0x38DAF110 the
        // mask leaves 0x18DAF110, the shift gives 0xC6D78880 and the stored value is 0xD7C68088.
        item.setValueT<uint32_t>(VID_RESPOND_TO_EXT_CAN_CODE, swapHalves((id & 0x1FFFFFFF) << 3));
        if (item.hasValue(VID_RESPOND_TO_CAN_CODE))
            item.deleteValue(VID_RESPOND_TO_CAN_CODE);
    } else {
        // Eleven bits moved to the top of 16: 0x7E8 becomes 0xFD00 and is stored swapped as
        // 0x00FD. Higher bits of an identifier without the extended flag are dropped by the mask.
        const auto shifted = static_cast<uint16_t>((id & 0x7FF) << 5);
        item.setValueT<uint16_t>(VID_RESPOND_TO_CAN_CODE, static_cast<uint16_t>((shifted << 8) | (shifted >> 8)));
        // The other width must go: readRespondToId tries the extended value first, so a leftover
        // one would hide the standard identifier just written.
        if (item.hasValue(VID_RESPOND_TO_EXT_CAN_CODE))
            item.deleteValue(VID_RESPOND_TO_EXT_CAN_CODE);
    }
}

// The child elements of that name under the element the reader stands in,
// counted without moving the reader, so that a list too long to store is
// refused before the old entries go.
size_t countChildElements(zarn::ArchiveXmlDoc& archive, std::string_view name)
{
    const zarn::XmlNodeTable& document = archive.document();
    size_t count = 0;
    // Node id 0 ends the sibling chain. The walk covers direct children and does not descend, so
    // elements of the same name deeper down are not counted.
    for (zarn::XmlNodeId node = document.firstChild(archive.currentNode()); node != 0;
         node = document.nextSibling(node)) {
        if (document.kind(node) == zarn::XmlNodeKind::Element && document.name(node) == name)
            ++count;
    }
    return count;
}

uint16_t pictureRid(size_t entry)
{
    // Entry 0 gives 69, entry 1 gives 1000, entry 2 gives 1001. At the limit of 64536 entries the
    // last index, 64535, gives 65534, so the cast loses nothing.
    return entry == 0 ? kFirstPictureRid : static_cast<uint16_t>(kNextPictureRid + entry);
}

// The largest entry count whose picture ids stay 16-bit.
constexpr size_t kMaxPictures = std::numeric_limits<uint16_t>::max() - kNextPictureRid;

} // namespace

// --- CAN request ---

void CanRequestSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void CanRequestSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    if (!archive.isReading()) {
        a.exchange(L"can_port", VidProperty<VID_CAN_PORT, uint8_t>(0));
        a.exchange(L"rate", VidProperty<VID_MILLISECS, uint16_t>(11));
        a.exchange(L"dlc", VidProperty<VID_CAN_DLC, uint8_t>(8));
        saveCanId(archive, L"can_id", readItemCanId(item));
        // Written for an item that holds one, so that a request without a respond-to identifier
        // does not gain an identifier of 0 when it is read back.
        if (hasRespondToId(item))
            saveCanId(archive, L"rsp_can_id", readRespondToId(item));
        // Same default as the dlc element above. A length of 3 writes three bytes; a stored length
        // over 8 is cut to 8, as the data is one 64-bit value.
        uint8_t count = 8;
        if (item.hasValue(VID_CAN_DLC))
            item.getValueTP(VID_CAN_DLC, &count);
        uint64_t data = 0;
        if (item.hasValue(VID_RAW_VALUE_64))
            item.getValueTP(VID_RAW_VALUE_64, &data);
        std::string bytes = sensortext::byteListText(data, std::min<unsigned>(count, 8));
        zarn::serializeElement(archive, L"bytes", bytes);
        return;
    }
    // The data bytes are checked before anything is written.
    std::optional<std::vector<uint8_t>> bytes;
    {
        std::string text;
        if (zarn::serializeElement(archive, L"bytes", text))
            bytes = sensortext::parseByteList(text);
    }
    a.exchange(L"can_port", VidProperty<VID_CAN_PORT, uint8_t>(0));
    a.exchange(L"rate", VidProperty<VID_MILLISECS, uint16_t>(11));
    a.exchange(L"dlc", VidProperty<VID_CAN_DLC, uint8_t>(8));
    if (const std::optional<uint32_t> id = loadCanId(archive, L"can_id"))
        writeItemCanId(item, *id);
    if (const std::optional<uint32_t> id = loadCanId(archive, L"rsp_can_id"))
        writeRespondToId(item, *id);
    if (bytes) {
        // The listed bytes are laid over the stored value, so a short list changes the low bytes
        // and keeps the rest.
        uint64_t data = 0;
        if (item.hasValue(VID_RAW_VALUE_64))
            item.getValueTP(VID_RAW_VALUE_64, &data);
        for (size_t i = 0; i < bytes->size(); ++i) {
            const unsigned shift = static_cast<unsigned>(8 * i);
            // List byte i replaces bits 8i to 8i + 7, least significant first. With
            // 0x1122334455667788 stored, the list AA, BB gives 0x112233445566BBAA.
            data = (data & ~(uint64_t(0xFF) << shift)) | (uint64_t((*bytes)[i]) << shift);
        }
        item.setValueT<uint64_t>(VID_RAW_VALUE_64, data);
    }
}

// --- CAN output ---

void CanOutputSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void CanOutputSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    if (archive.isReading()) {
        if (const std::optional<uint32_t> id = loadCanId(archive, L"can_id"))
            writeItemCanId(item, *id);
    } else if (item.hasValue(VID_CAN_OUTPUT) || item.hasValue(VID_EXT_CAN_OUTPUT)) {
        // A message without an identifier is written without one, and stays so.
        saveCanId(archive, L"can_id", readItemCanId(item));
    }
    a.exchange(L"can_port", VidProperty<VID_CAN_PORT, uint8_t>(0));
    a.exchange(L"rate", VidProperty<VID_ABS_RATE, uint8_t>(0));
    a.exchange(L"dlc", VidProperty<VID_CAN_DLC, uint8_t>(8));
    a.exchange(L"wait_for_all", VidProperty<VID_BOOL, bool>(true));
    a.exchange(L"enabled", VidProperty<VID_ENABLED, bool>(true));
    // Classic (1) or CAN FD (2), and the FD frame's faster data phase.
    a.exchange(L"protocol_type", VidProperty<VID_PROTOCOL_TYPE, uint16_t>(1));
    a.exchange(L"bit_rate_switch", VidProperty<VID_CANFD_BRS_ENABLED, bool>(false));

    // Fetched before the list element is opened, in both directions: an item without its entry
    // group throws even if the document has no signals.
    const RCPtr<SetupGroup> signals = entryGroup(item);
    // One lambda serves reading and writing, so element names, value types and defaults cannot
    // drift apart between the two. The input reference stays outside because its two directions
    // use different functions.
    const auto exchangeSignal = [&](SetupItem& entry) {
        const SensorArchive e = a.on(entry);
        e.exchange(L"data_type", VidProperty<VID_DATA_SPEC, uint16_t>(11));
        e.exchange(L"byte_pos", VidProperty<VID_POS, uint16_t>(0));
        e.exchange(L"multiplier", VidProperty<VID_MULTIPLIER, double>(1.0));
        e.exchange(L"offset", VidProperty<VID_OFFSET, double>(0.0));
        e.exchangeText(L"units", VID_UNITS);
        e.exchangeText(L"name", VID_NAME);
    };
    zarn::ArchiveElementScope list(archive, L"signals");
    if (!archive.isReading()) {
        for (const RCPtr<SetupItem>& entry : signals->items()) {
            zarn::ArchiveElementScope element(archive, L"signal");
            exchangeSignal(*entry);
            saveNamedReference(archive, L"input", *entry, 1);
        }
        return;
    }
    // No signals element means the current signals stay. An element that is present but empty goes
    // on to the clear below and leaves none.
    if (!list)
        return;
    signals->clear();
    zarn::ArchiveItemIterator elements(archive, L"signal");
    while (elements.next()) {
        // The entry is appended first and filled afterwards, because both the properties and the
        // input reference are written straight onto the item.
        const RCPtr<SetupItem> entry = appendEntry(*signals);
        exchangeSignal(*entry);
        loadNamedReference(archive, L"input", *entry, 1);
    }
}

// --- event manager ---

void EventManagerSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // Ties one element name to the two values an identifier can be stored under, standard and
    // extended.
    struct Pair {
        const wchar_t* key;
        uint16_t standardVid;
        uint16_t extendedVid;
    };
    for (const Pair& pair : {Pair{L"legacy_page_select_id", VID_CANCODE, VID_EXT_CAN_CODE},
                             Pair{L"external_buttons_id", VID_EXTERNAL_BUTTONS, VID_EXT_EXTERNAL_BUTTONS}}) {
        if (archive.isReading()) {
            // A missing element leaves the stored pair untouched. On writing, the found flag plays
            // the same part: a pair that is not held gets no element.
            if (const std::optional<uint32_t> id = loadCanId(archive, pair.key))
                writeCanIdPair(item, *id, pair.standardVid, pair.extendedVid);
        } else if (const CanIdRead held =
                       readCanIdPair(item, pair.standardVid, pair.extendedVid);
                   held.found) {
            saveCanId(archive, pair.key, held.id);
        }
    }
}

void EventManagerSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    a.exchange(L"screen_bright_normal", VidProperty<VID_SCREEN_BRIGHT_DAY, uint8_t>(100));
    a.exchange(L"screen_bright_night", VidProperty<VID_SCREEN_BRIGHT_NIGHT, uint8_t>(40));
    a.exchange(L"lights_bright_normal", VidProperty<VID_SHIFTLIGHT_BRIGHT_DAY, uint8_t>(100));
    a.exchange(L"lights_bright_night", VidProperty<VID_SHIFTLIGHT_BRIGHT_NIGHT, uint8_t>(40));
    a.exchange(L"use_aim_beacon", VidProperty<VID_USE_AIM_BEACON, uint8_t>(0));
}

// --- notification ---

void NotificationSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    a.exchange(L"on_time", VidProperty<VID_ON_TIME, double>(0.0));
    a.exchange(L"off_time", VidProperty<VID_OFF_TIME, double>(0.0));
    a.exchange(L"min_on_time", VidProperty<VID_MIN, double>(0.0));
}

// A notification is split over two lists: the texts are entries of the sensor, the inputs are
// entries of the channel. An input finds its message through VID_IDNUM, the message's index, and
// the document joins the two into one item element.
void NotificationSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const RCPtr<SetupItem> sensor = item.getReference(kSensorRid);
    // Without a sensor there is no message list, so nothing is read or written, not even an empty
    // items element.
    if (!sensor)
        return;
    const RCPtr<SetupGroup> messages = entryGroup(*sensor);
    const RCPtr<SetupGroup> inputs = entryGroup(item);
    const SensorArchive a(archive, item);
    zarn::ArchiveElementScope list(archive, L"items");
    if (!archive.isReading()) {
        for (int i = 0; i < messages->size(); ++i) {
            const RCPtr<SetupItem> message = messages->item(i);
            zarn::ArchiveElementScope element(archive, L"item");
            const SensorArchive m = a.on(*message);
            m.exchangeText(L"message", VID_VARSTR);
            m.exchangeText(L"format", VID_FORMAT);
            // Looked up by number, not by position, so the inputs may stand in another order than
            // the messages and some may be missing. A message without an input is written with its
            // texts alone.
            if (const RCPtr<SetupItem> input = item.findLocalUInt16(TID_GROUP, VID_IDNUM, static_cast<uint16_t>(i))) {
                saveNamedReference(archive, L"input", *input, kInputRid);
                saveNamedReference(archive, L"label_input", *input, kLabelRid);
            }
        }
        return;
    }
    if (!list)
        return;
    // Each input names its message by a 16-bit index.
    if (countChildElements(archive, "item") > size_t(std::numeric_limits<uint16_t>::max()) + 1)
        throw zarn::Exception(zarn::String(u"A notification holds at most 65536 items"));
    // Both lists are emptied together: an old input left behind would carry an index that now
    // belongs to a different message.
    messages->clear();
    inputs->clear();
    zarn::ArchiveItemIterator elements(archive, L"item");
    while (elements.next()) {
        const RCPtr<SetupItem> message = appendEntry(*messages);
        const RCPtr<SetupItem> input = appendEntry(*inputs);
        // Taken from the message just appended, so the stored number matches what the writing
        // branch looks up by.
        input->insertValueT<uint16_t>(VID_IDNUM, static_cast<uint16_t>(message->index()));
        const SensorArchive m = a.on(*message);
        m.exchangeText(L"message", VID_VARSTR);
        m.exchangeText(L"format", VID_FORMAT);
        loadNamedReference(archive, L"input", *input, kInputRid);
        loadNamedReference(archive, L"label_input", *input, kLabelRid);
    }
}

// --- bitmap selector ---

void BitmapSelectorSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void BitmapSelectorSensorProperties::insertSelfTestIconIndex(SelfTestIconIndex& binding, ValueInterface& item,
                                                             uint32_t valueRead)
{
    binding.insert(item, valueRead);
}

void BitmapSelectorSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const RCPtr<SetupItem> sensor = item.getReference(kSensorRid);
    if (!sensor)
        return;
    const RCPtr<SetupGroup> entries = entryGroup(*sensor);
    const SensorArchive a(archive, item);
    // The self-test settings are kept on the first entry but stand beside the items list in the
    // document. With no entries there is nowhere to hold them, and they are skipped.
    const auto exchangeSelfTest = [&] {
        if (const RCPtr<SetupItem> first = entries->item(0)) {
            const SensorArchive f = a.on(*first);
            f.exchange(L"self_test_delay", VidProperty<VID_SELF_TEST_DELAY, double>(0.0));
            f.exchange(L"self_test_icon_index", SelfTestIconIndex(0));
        }
    };
    const auto exchangeEntry = [&](SetupItem& entry) {
        const SensorArchive e = a.on(entry);
        e.exchange(L"value", VidProperty<VID_DOUBLE, double>(0.0));
        e.exchange(L"on_time", VidProperty<VID_ON_TIME, double>(0.0));
        e.exchange(L"off_time", VidProperty<VID_OFF_TIME, double>(0.0));
        e.exchange(L"max_duration", VidProperty<VID_DURATION, double>(0.0));
    };
    if (!archive.isReading()) {
        exchangeSelfTest();
        zarn::ArchiveElementScope list(archive, L"items");
        for (int i = 0; i < entries->size(); ++i) {
            zarn::ArchiveElementScope element(archive, L"item");
            exchangeEntry(*entries->item(i));
            const uint16_t rid = pictureRid(static_cast<size_t>(i));
            zarn::String graphic;
            // A resolved picture supplies its current file name. If neither it nor a reference
            // record exists, the graphic element is written empty, which on reading removes the
            // reference.
            if (const RCPtr<SetupItem> picture = item.getReference(rid)) {
                std::u16string fileName;
                picture->getUtf16(VID_FILE_NAME, fileName);
                graphic = zarn::String(std::move(fileName));
            } else if (const RCPtr<SetupItem> record = item.findReference(rid)) {
                // A picture not in this setup keeps its file name.
                std::u16string fileName;
                record->getUtf16(VID_FILE_NAME, fileName);
                graphic = zarn::String(std::move(fileName));
            }
            zarn::serializeElement(archive, L"graphic", graphic);
        }
        return;
    }
    {
        // The block closes the list scope before the self-test settings are read below; they are
        // children of the outer element, not of items.
        zarn::ArchiveElementScope list(archive, L"items");
        if (list) {
            // Entry i's picture is reference 999 + i, a 16-bit id.
            if (countChildElements(archive, "item") > kMaxPictures)
                throw zarn::Exception(zarn::String(u"A bitmap selector holds at most 64536 items"));
            entries->clear();
            zarn::ArchiveItemIterator elements(archive, L"item");
            while (elements.next()) {
                // Taken before the append, so it is the index the new entry will get. pictureRid
                // needs that index to pick the same id the writing branch uses.
                const size_t index = static_cast<size_t>(entries->size());
                exchangeEntry(*appendEntry(*entries));
                zarn::String graphic;
                // A missing graphic element keeps whatever reference the id already has, while an
                // empty one removes it.
                if (!zarn::serializeElement(archive, L"graphic", graphic))
                    continue;
                const uint16_t rid = pictureRid(index);
                if (!graphic.empty())
                    item.setFileReference(rid, zarn::toUtf8(graphic));
                else if (item.findReference(rid))
                    item.removeReference(rid);
            }
        }
    }
    // Has to follow the list: clearing the entries would drop values set on the old first entry,
    // and the new first entry exists only now. Without an items element the settings go to the
    // existing first entry.
    exchangeSelfTest();
}

// --- logic ---

void LogicSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void LogicSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const RCPtr<SetupGroup> conditions = entryGroup(item);
    const SensorArchive a(archive, item);
    // The delay and retrigger time belong to the sensor as a whole in the document but are stored
    // on the first condition, so an empty condition list has no timing.
    const auto exchangeTiming = [&] {
        if (const RCPtr<SetupItem> first = conditions->item(0)) {
            const SensorArchive f = a.on(*first);
            f.exchange(L"pre_delay", VidProperty<VID_TIME_DELAY_MS, uint16_t>(0));
            f.exchange(L"retrigger_time", VidProperty<VID_LONG, int32_t>(0));
        }
    };
    if (!archive.isReading()) {
        exchangeTiming();
        zarn::ArchiveElementScope list(archive, L"conditions");
        for (const RCPtr<SetupItem>& condition : conditions->items()) {
            zarn::ArchiveElementScope element(archive, L"condition");
            // A condition without a stored comparator is written as the name of 1, the same
            // default the reading branch hands to VidProperty. The logic operator below pairs with
            // 0 in the same way.
            uint8_t comparator = 1;
            if (condition->hasValue(VID_COMPARATOR))
                condition->getValueTP(VID_COMPARATOR, &comparator);
            zarn::String comparatorText = sensortext::comparatorName(comparator);
            zarn::serializeElement(archive, L"comparator", comparatorText);
            a.on(*condition).exchange(L"limit", VidProperty<VID_DOUBLE, double>(0.0));
            uint8_t logic = 0;
            if (condition->hasValue(VID_LOGIC))
                condition->getValueTP(VID_LOGIC, &logic);
            zarn::String logicText = sensortext::logicOperatorName(logic);
            zarn::serializeElement(archive, L"logic", logicText);
        }
        return;
    }
    {
        // As with the bitmap selector, the scope ends before the timing is read from the outer
        // element.
        zarn::ArchiveElementScope list(archive, L"conditions");
        if (list) {
            conditions->clear();
            zarn::ArchiveItemIterator elements(archive, L"condition");
            while (elements.next()) {
                const RCPtr<SetupItem> condition = appendEntry(*conditions);
                zarn::String text;
                // The text variable is reused for both names, so the result of each call must be
                // tested; otherwise a missing logic element would be parsed from the comparator's
                // text.
                if (zarn::serializeElement(archive, L"comparator", text))
                    VidProperty<VID_COMPARATOR, uint8_t>(1).apply(*condition, sensortext::comparatorFromName(text));
                a.on(*condition).exchange(L"limit", VidProperty<VID_DOUBLE, double>(0.0));
                if (zarn::serializeElement(archive, L"logic", text))
                    VidProperty<VID_LOGIC, uint8_t>(0).apply(*condition, sensortext::logicOperatorFromName(text));
            }
        }
    }
    // Runs after the conditions are rebuilt, because the timing is written to whichever condition
    // is first now.
    exchangeTiming();
}

// --- bit string ---

void BitStringSensorProperties::serializeItem(BitStringSet::Item& item, zarn::Archive& archive)
{
    zarn::serializeElement(archive, L"priority", item.priority);
    // The archive works on a local of the type it is given here, so the mask is copied in before
    // the call and back after it. The set's own mask is handled alike in serialize.
    unsigned long long mask = item.mask;
    zarn::serializeElement(archive, L"mask", mask);
    item.mask = mask;
    zarn::serializeElement(archive, L"string", item.text);
}

namespace {
// The sequence layout calls serialize(archive, record) for each item.
struct BitStringItemRecord {
    // Holds a copy of the item, because serializeItem needs an object it may change while
    // serialize iterates the set's items as const when writing.
    BitStringSet::Item item;
    void serialize(zarn::Archive& archive) { BitStringSensorProperties::serializeItem(item, archive); }
};
} // namespace

void BitStringSensorProperties::serialize(BitStringSet& set, zarn::Archive& archive)
{
    zarn::serializeElement(archive, L"match_on_value", set.matchOnValue);
    unsigned long long mask = set.mask;
    zarn::serializeElement(archive, L"mask", mask);
    set.mask = mask;
    std::vector<BitStringItemRecord> records;
    if (!archive.isReading()) {
        records.reserve(set.items.size());
        for (const BitStringSet::Item& item : set.items)
            records.push_back({item});
    }
    zarn::ArchiveElementScope items(archive, L"items");
    // When reading, the match flag and mask are already in the set at this point; without an items
    // element its items and their order stay as they were.
    if (!items)
        return;
    zarn::serializeVector(archive, records);
    if (archive.isReading()) {
        // The old items are replaced after the whole list has been read, so an exception during
        // reading leaves them in place.
        set.items.clear();
        set.items.reserve(records.size());
        for (BitStringItemRecord& record : records)
            set.items.push_back(std::move(record.item));
        // The priority order is derived from the items, so it must be rebuilt once they have
        // changed.
        set.rebuildPriorityOrder();
    }
}

namespace {

// A document node of a bit-string sensor as the store reader walks it.
class NodeBitStringItem final : public Opalite5::BitStringItem {
public:
    // Built from a const item, the node has no writable pointer, and the calls that change it
    // throw. The item is held by reference in both cases and must outlive the node.
    explicit NodeBitStringItem(const SetupItem& item) : item_(item) {}
    explicit NodeBitStringItem(SetupItem& item) : item_(item), writable_(&item) {}

    const ValueInterface& values() const override { return item_; }
    ValueInterface& values() override { return writable(); }
    int entryCount() const override { return item_.itemCount(TID_GROUP); }
    const ValueInterface* entry(int index) const override
    {
        // current_ keeps the entry alive after this returns a bare pointer. The next call to entry
        // or appendEntry replaces it, so a caller must not keep an earlier pointer. An index with
        // no item gives null.
        current_ = item_.item(TID_GROUP, index);
        return current_.get();
    }
    void clearEntries() override { group()->clear(); }
    ValueInterface& appendEntry() override
    {
        // The leading colons are needed: inside the class the plain name finds this member, not
        // the helper that takes a group.
        current_ = ::appendEntry(*group());
        return *current_;
    }
    // A document's number of the wrong width is a fault of the document.
    bool strictSizes() const override { return true; }

private:
    SetupItem& writable()
    {
        if (!writable_)
            throw zarn::InternalException(zarn::String(u"The bit string is read only here"));
        return *writable_;
    }
    const RCPtr<SetupGroup>& group()
    {
        // Fetched on first use and kept. It goes through writable, so a read-only node throws
        // here; reading entries asks the item directly and does not need the group.
        if (!group_)
            group_ = entryGroup(writable());
        return group_;
    }

    const SetupItem& item_;
    SetupItem* writable_ = nullptr;
    RCPtr<SetupGroup> group_;
    mutable RCPtr<SetupItem> current_;
};

} // namespace

void BitStringSensorProperties::loadFromStore(BitStringSet& set, const SetupItem& item)
{
    // The const item selects the read-only constructor, so a load that tried to change the
    // document would throw.
    const NodeBitStringItem node(item);
    Opalite5::loadBitStringSet(set, node);
}

void BitStringSensorProperties::saveToStore(const BitStringSet& set, SetupItem& item)
{
    NodeBitStringItem node(item);
    Opalite5::saveBitStringSet(set, node);
}

void BitStringSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // When reading, the set starts out fresh and is not loaded from the item. The save below
    // therefore replaces the stored bit strings and does not merge into them.
    BitStringSet set;
    if (!archive.isReading())
        loadFromStore(set, item);
    zarn::ArchiveElementScope element(archive, L"bitstrings");
    // Returning before the save is what keeps the stored bit strings when the document has no such
    // element.
    if (!element)
        return;
    serialize(set, archive);
    if (archive.isReading())
        saveToStore(set, item);
}

// --- function table and palette: the points of a lookup table ---

namespace {

void serializeTable(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // FunctionTable loads from and saves to a counted pointer, so the reference is wrapped once
    // and the item stays held for the whole call.
    const RCPtr<SetupItem> held(&item);
    // Starts empty when reading, so the points come from the document and are not merged with the
    // stored ones.
    FunctionTable table;
    if (!archive.isReading())
        table.load(held);
    zarn::ArchiveElementScope element(archive, L"table");
    // Without a table element, reading stops before the save, and the points on the item survive.
    if (!element)
        return;
    table.serialize(archive);
    if (archive.isReading())
        table.save(held);
}

} // namespace

void FunctionTableSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    serializeTable(archive, item);
}

void FunctionTableSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void IndexedColourSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // The palette uses the same table element and the same load and save path as the function
    // table, so a change to serializeTable affects both kinds.
    serializeTable(archive, item);
}

void IndexedColourSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}
