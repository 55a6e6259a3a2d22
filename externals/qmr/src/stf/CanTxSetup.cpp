/*
 * Keeps a CAN transmit setup of channels, messages, signals and sub-signals in memory and moves it
 * to and from the item tree of an Opalite5 session. CanTxSetup::load and save walk the tree from
 * the top, and each level handles its own values before its children. Every object holds a
 * CanTxItemRef, a bookmark to its item, so a later save updates that item instead of appending
 * another. Destroying an object that is still linked deletes its item from the store, so objects
 * whose items should stay must be unbound first.
 */
#include "qmr/stf/CanTxSetup.h"

#include "opalite5/Identifiers.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Format.h"
#include "zarn/domain/CanIdText.h"

namespace qmr {

using stf::readFixed;
using stf::readText;
using stf::writeFixed;

namespace {

// The first item of the type under the parent; null when none or detached.
OP5_ITEM canTxFirstChild(OP5_ITEM parent, uint16_t tid)
{
    OP5_ITEM item = OP5_getItem(parent, tid, 0);
    return item && !OP5_isItemDetached(item) ? item : nullptr;
}

OP5_ITEM canTxAppendChild(OP5_ITEM parent, uint16_t tid)
{
    if (OP5_appendItems(parent, tid, 1) != OP5_OK)
        return nullptr;
    // The new item is taken to be the last of its type: with 3 items after the append, index 2.
    const uint32_t count = OP5_getItemCount(parent, tid);
    OP5_ITEM item = count == 0 ? nullptr : OP5_getItem(parent, tid, int32_t(count - 1));
    return item && !OP5_isItemDetached(item) ? item : nullptr;
}

// Each attached child of the type in group order, up to the first detached one.
template <typename F>
void canTxEachChild(OP5_ITEM parent, uint16_t tid, F&& visit)
{
    const uint32_t count = OP5_getItemCount(parent, tid);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM child = OP5_getItem(parent, tid, int32_t(i));
        if (!child || OP5_isItemDetached(child))
            return;
        visit(child);
    }
}

uint8_t canTxByte(OP5_ITEM item, uint16_t vid)
{
    // The result of readFixed is ignored here, so the 0 set first gives a missing value a defined
    // result.
    uint8_t value = 0;
    readFixed(item, vid, value);
    return value;
}

uint16_t canTxWord(OP5_ITEM item, uint16_t vid)
{
    uint16_t value = 0;
    readFixed(item, vid, value);
    return value;
}

// Loads one object of each child item into the list, announcing each row.
template <typename Object, typename Model>
void canTxLoadChildren(OP5_ITEM parent, uint16_t tid, Model& list)
{
    canTxEachChild(parent, tid, [&](OP5_ITEM child) {
        auto object = std::make_shared<Object>();
        object->load(child);
        // The object is filled before it joins the list, so whoever hears of the new row finds it
        // complete.
        list.append(std::move(object));
    });
}

// Each object into its own item (appended and linked when it has none), the
// items put in list order.
template <typename Model>
void canTxSaveChildren(OP5_ITEM parent, uint16_t tid, Model& list)
{
    for (int i = 0; i < list.rowCount(zarn::ModelIndex::invalid()); ++i) {
        auto& object = *list.item(i);
        OP5_ITEM item = object.link.item();
        if (!item) {
            item = canTxAppendChild(parent, tid);
            // A failed append skips this object only; the others are still saved.
            if (!item)
                continue;
            // The link lets the next save find this item again instead of appending a second one.
            object.link.bind(item);
        }
        object.save(item);
        OP5_moveItem(item, i);
    }
}

template <typename Model>
void canTxUnbindChildren(Model& list)
{
    for (auto& object : list.rows())
        object->unbind();
}

// A list dropped without touching the store: every object unlinked first.
template <typename Model>
void canTxReleaseChildren(Model& list)
{
    // Clearing can drop the last reference to an object, and a link still held at that moment
    // would delete the item.
    canTxUnbindChildren(list);
    list.clear();
}

void writeName(OP5_ITEM item, const zarn::String& name)
{
    OP5_setUtf16(item, VID_NAME, name.c_str());
}

} // namespace

// --- links ---

CanTxItemRef::~CanTxItemRef()
{
    // The bookmark goes in both branches, but an item that is already detached is not deleted.
    if (OP5_SESSION session = session_.handle(); session && bookmark_ >= 0) {
        if (OP5_ITEM target = OP5_getBookmark(session, bookmark_); target && !OP5_isItemDetached(target)) {
            OP5_removeBookmark(session, bookmark_);
            OP5_deleteItem(target);
        } else {
            OP5_removeBookmark(session, bookmark_);
        }
    }
}

void CanTxItemRef::bind(OP5_ITEM target)
{
    // The old bookmark is dropped first and its item stays in the store, so binding null simply
    // unlinks.
    unbind();
    if (!target)
        return;
    session_ = Opalite5::Session(OP5_getItemSession(target));
    bookmark_ = OP5_createBookmark(target);
}

void CanTxItemRef::unbind()
{
    if (OP5_SESSION session = session_.handle(); session && bookmark_ >= 0)
        OP5_removeBookmark(session, bookmark_);
    // -1 marks the link as empty; this method and the destructor act only on a bookmark of 0 or
    // more.
    bookmark_ = -1;
}

OP5_ITEM CanTxItemRef::item() const
{
    if (!isLinked())
        return nullptr;
    OP5_ITEM target = OP5_getBookmark(session_.handle(), bookmark_);
    return target && !OP5_isItemDetached(target) ? target : nullptr;
}

// --- identifiers ---

void writeCanTxIdentifier(OP5_ITEM item, uint32_t canId)
{
    // Only one of the two fields may remain. readCanTxIdentifier tries the extended one first, so
    // a leftover there would hide a newly written standard identifier.
    if (canId & zarn::kCanIdExtended) {
        OP5_deleteValue(item, VID_CANCODE);
        // The identifier is stored 3 bits to the left: 0x18FF1234 becomes 0xC7F891A0. The 32-bit
        // product drops the top three bits of canId.
        writeFixed<uint32_t>(item, VID_EXT_CAN_CODE, canId * 8);
    } else {
        OP5_deleteValue(item, VID_EXT_CAN_CODE);
        // An 11-bit identifier fills the top of the 16-bit field: 0x123 is stored as 0x2460, and
        // reading shifts it back by 5.
        writeFixed<uint16_t>(item, VID_CANCODE, uint16_t(canId * 32));
    }
}

bool readCanTxIdentifier(OP5_ITEM item, uint32_t& canId)
{
    uint32_t extended = 0;
    if (readFixed(item, VID_EXT_CAN_CODE, extended)) {
        // The extended flag is restored from the fact that this field exists, not from the stored
        // bits.
        canId = (extended >> 3) | zarn::kCanIdExtended;
        return true;
    }
    uint16_t standard = 0;
    if (readFixed(item, VID_CANCODE, standard)) {
        canId = standard >> 5;
        return true;
    }
    // With neither field present, canId keeps the value the caller had in it.
    return false;
}

// --- sub-signals ---

void CanTxSubSignal::load(OP5_ITEM item)
{
    link.bind(item);
    name = readText(item, VID_NAME);
    // Reset first, so that a mask from an earlier load does not outlive a missing value.
    mask = 0;
    readFixed(item, VID_BITMASK_64, mask);
}

void CanTxSubSignal::save(OP5_ITEM item)
{
    writeName(item, name);
    writeFixed<uint64_t>(item, VID_BITMASK_64, mask);
}

zarn::String CanTxSubSignal::text() const
{
    return zarn::format(u"0x%0: %1").arg(zarn::hexArg(mask)).arg(name).str();
}

CanTxSubSignalModelTraits::CanTxSubSignalModelTraits()
{
    Column column;
    column.textFn = [](const std::shared_ptr<CanTxSubSignal>& row) { return row ? row->name : zarn::String(); };
    column.toolTipFn = [](const std::shared_ptr<CanTxSubSignal>&) { return zarn::String(); };
    columns.push_back(column);
}

// --- signals ---

CanTxSignal::~CanTxSignal()
{
    // The children's items go with this item; their links only let go.
    canTxUnbindChildren(subSignals);
}

void CanTxSignal::load(OP5_ITEM item)
{
    // Objects of an earlier load are let go before new children arrive; their items stay in the
    // store.
    canTxReleaseChildren(subSignals);
    link.bind(item);
    name = readText(item, VID_NAME);
    id = canTxWord(item, VID_IDNUM);
    startBit = canTxByte(item, VID_CAN_DBC_START_BIT);
    length = canTxByte(item, VID_CAN_DBC_LENGTH);
    dataType = canTxByte(item, VID_CAN_DBC_DATA_TYPE);
    // Any nonzero byte counts as true, while save writes just 0 or 1.
    littleEndian = canTxByte(item, VID_LITTLE_ENDIAN) != 0;
    canTxLoadChildren<CanTxSubSignal>(item, TID_ALIAS, subSignals);
}

void CanTxSignal::save(OP5_ITEM item)
{
    writeName(item, name);
    writeFixed<uint16_t>(item, VID_IDNUM, id);
    writeFixed<uint8_t>(item, VID_CAN_DBC_START_BIT, startBit);
    writeFixed<uint8_t>(item, VID_CAN_DBC_LENGTH, length);
    writeFixed<uint8_t>(item, VID_CAN_DBC_DATA_TYPE, dataType);
    writeFixed<uint8_t>(item, VID_LITTLE_ENDIAN, littleEndian ? 1 : 0);
    canTxSaveChildren(item, TID_ALIAS, subSignals);
}

void CanTxSignal::unbind()
{
    link.unbind();
    canTxUnbindChildren(subSignals);
}

zarn::String CanTxSignal::subSignalsText() const
{
    zarn::String text;
    for (const auto& sub : subSignals.rows()) {
        // The break goes between entries, so two sub-signals give one break and none follows the
        // last.
        if (!text.empty())
            text += u"\r\n";
        text += sub->text();
    }
    return text;
}

CanTxSignalModelTraits::CanTxSignalModelTraits()
{
    Column column;
    column.textFn = [](const std::shared_ptr<CanTxSignal>& row) { return row ? row->name : zarn::String(); };
    column.toolTipFn = [](const std::shared_ptr<CanTxSignal>& row) {
        return row ? row->subSignalsText() : zarn::String();
    };
    columns.push_back(column);
}

// --- messages ---

CanTxMessage::~CanTxMessage()
{
    // This body runs before the members are destroyed, so the signals are already unlinked when
    // their destructors run and delete nothing themselves. The message's own link stays in force
    // and removes its item if it is still bound.
    canTxUnbindChildren(signals);
}

void CanTxMessage::load(OP5_ITEM item)
{
    canTxReleaseChildren(signals);
    link.bind(item);
    readCanTxIdentifier(item, canId);
    dlc = canTxByte(item, VID_CAN_DLC);
    periodMs = canTxWord(item, VID_MILLISECS);
    canTxLoadChildren<CanTxSignal>(item, TID_SIGNAL, signals);
}

void CanTxMessage::save(OP5_ITEM item)
{
    writeName(item, zarn::format(u"Message: %1").arg(zarn::formatCanId(canId, zarn::kCanIdHex)).str());
    writeCanTxIdentifier(item, canId);
    writeFixed<uint8_t>(item, VID_CAN_DLC, dlc);
    writeFixed<uint16_t>(item, VID_MILLISECS, periodMs);
    canTxSaveChildren(item, TID_SIGNAL, signals);
}

void CanTxMessage::unbind()
{
    link.unbind();
    canTxUnbindChildren(signals);
}

CanTxMessageModelTraits::CanTxMessageModelTraits()
{
    Column column;
    column.textFn = [](const std::shared_ptr<CanTxMessage>& row) {
        // The row shows the masked identifier in decimal, whereas the item name written by save
        // has the unmasked value formatted as hex.
        return row ? zarn::formatCanId(row->canId & zarn::kCanIdMask, zarn::kCanIdDecimal) : zarn::String();
    };
    column.toolTipFn = [](const std::shared_ptr<CanTxMessage>&) { return zarn::String(); };
    columns.push_back(column);
}

// --- channels ---

CanTxChannel::~CanTxChannel()
{
    canTxUnbindChildren(messages);
}

void CanTxChannel::load(OP5_ITEM item)
{
    // A second item of the same bus must not take the first one's messages
    // out of the store: the list lets them go unlinked.
    canTxReleaseChildren(messages);
    link.bind(item);
    // Only the low byte counts, so 0x0102 gives bus 2. CanTxSetup::load masks in the same way to
    // pick the channel, and the two must agree.
    bus = uint8_t(canTxWord(item, VID_IDNUM) & 0xFF);
    canTxLoadChildren<CanTxMessage>(item, TID_MESSAGE, messages);
}

void CanTxChannel::save(OP5_ITEM item)
{
    // Buses count from 0 and names from 1: bus 0 is written as "CAN TX 1".
    writeName(item, zarn::format(u"CAN TX %1").arg(unsigned(bus) + 1).str());
    writeFixed<uint16_t>(item, VID_IDNUM, bus);
    canTxSaveChildren(item, TID_MESSAGE, messages);
}

void CanTxChannel::unbind()
{
    link.unbind();
    canTxUnbindChildren(messages);
}

// --- the section ---

void CanTxSetup::load(OP5_ITEM equipment)
{
    clear();
    OP5_ITEM section = equipment ? canTxFirstChild(equipment, TID_CAN_TRANSMIT) : nullptr;
    if (!section) {
        enabled = false;
        return;
    }
    enabled = canTxByte(section, VID_ENABLED) != 0;
    canTxEachChild(section, TID_CHANNEL, [&](OP5_ITEM child) {
        const uint8_t bus = uint8_t(canTxWord(child, VID_IDNUM) & 0xFF);
        // Two items of the same bus load into one channel object, and the messages of the later
        // item replace those of the earlier.
        channel(bus)->load(child);
    });
}

void CanTxSetup::save(OP5_ITEM equipment)
{
    if (!equipment)
        return;
    OP5_ITEM section = OP5_getItem(equipment, TID_CAN_TRANSMIT, 0);
    if (!section) {
        OP5_appendItems(equipment, TID_CAN_TRANSMIT, 1);
        section = OP5_getItem(equipment, TID_CAN_TRANSMIT, 0);
    }
    // Tested after the attempt to append, so a section that could not be made ends the save
    // without writing anything.
    if (!section || OP5_isItemDetached(section))
        return;
    writeFixed<uint8_t>(section, VID_ENABLED, enabled ? 1 : 0);
    for (auto& [bus, channel] : channels) {
        OP5_ITEM item = channel->link.item();
        if (!item) {
            item = canTxAppendChild(section, TID_CHANNEL);
            if (!item)
                continue;
            channel->link.bind(item);
        }
        channel->save(item);
    }
}

// Asking for a bus creates its channel, so the result is never null, but a mere lookup also adds
// an entry that the next save will write.
std::shared_ptr<CanTxChannel>& CanTxSetup::channel(uint8_t bus)
{
    std::shared_ptr<CanTxChannel>& entry = channels[bus];
    if (!entry) {
        entry = std::make_shared<CanTxChannel>();
        entry->bus = bus;
    }
    return entry;
}

void CanTxSetup::unbindAll()
{
    for (auto& [bus, channel] : channels)
        channel->unbind();
}

void CanTxSetup::clear()
{
    // Clearing the container alone would destroy channels that are still linked and so delete
    // their items.
    unbindAll();
    channels.clear();
}

} // namespace qmr
