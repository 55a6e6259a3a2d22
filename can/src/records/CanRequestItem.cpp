#include <can/records/CanRequestItem.h>

#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <setup/channels/CanItemId.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "CanTransmitValues.h"

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>

namespace can {

namespace {

constexpr uint16_t kRequestGroupRid = 65;
constexpr zarn::CanId kRequestDefaultId = 0x100;
constexpr uint16_t kRequestDefaultInterval = 100;
constexpr uint8_t kRequestMaxLength = 8;

bool leadsToRequestGroup(const SetupItem& item)
{
    const zarn::RCPtr<SetupItem> group = item.getReference(kRequestGroupRid);
    return group && group->tid() == TID_CAN_TX_WAKEUP;
}

[[noreturn]] void failRequestCreation(const char16_t* text)
{
    throw zarn::InternalException(zarn::translate(text).str());
}

// The unified channel in front of a setup channel, when the list has one.
::UnifiedChannel* unifiedOf(SetupModel& setup, SetupChannel& channel)
{
    ::UnifiedChannel* unified = setup.channelModel().findUnifiedChannel(channel);
    // Inside an open step the list takes new channel items in only when the
    // step ends; a new request is needed now.
    if (auto* list = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel()); !unified && list) {
        list->rebuild();
        unified = list->findUnified(channel);
    }
    return unified;
}

uint16_t swapBytes16(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

uint32_t swapBytesInHalves(uint32_t value) { return ((value & 0x00FF00FFu) << 8) | ((value >> 8) & 0x00FF00FFu); }

} // namespace

// --- the stored respond-to forms ---

uint16_t CanRequestItem::encodeRespondTo(zarn::CanId standardId)
{
    return swapBytes16(static_cast<uint16_t>((standardId & zarn::kCanIdMask) << 5));
}

uint32_t CanRequestItem::encodeRespondToExtended(zarn::CanId extendedId)
{
    return swapBytesInHalves((extendedId & zarn::kCanIdMask) << 3);
}

zarn::CanId CanRequestItem::decodeRespondTo(uint16_t stored) { return swapBytes16(stored) >> 5; }

zarn::CanId CanRequestItem::decodeRespondToExtended(uint32_t stored)
{
    return ((swapBytesInHalves(stored) >> 3) & zarn::kCanIdMask) | zarn::kCanIdExtended;
}

// --- creating, wrapping, removing ---

CanRequestItem CanRequestItem::create(SetupModel& setup, const CanRequestItem& templ, int portIndex)
{
    UniqueNamePattern pattern;
    pattern.prefix = zarn::toUtf8(
        zarn::translate(u"CAN Request P%0-").arg(zarn::String::number(static_cast<long long>(portIndex + 1))).str());
    const uint16_t interval = templ.hasLiveChannel() ? templ.interval() : kRequestDefaultInterval;
    CanRequestItem result;
    // A throw part-way takes everything written back with the step.
    SetupUndoStep::run(setup, zarn::translate(u"Create CAN request item").str(), [&](SetupUndoScope&) {
        result = makeNamed(setup, setup.uniqueOutputName(pattern), interval, portIndex);
    });
    return result;
}

CanRequestItem CanRequestItem::createNamed(SetupModel& setup, const zarn::String& name, int portIndex)
{
    CanRequestItem result;
    SetupUndoStep::run(setup, zarn::translate(u"Create CAN request item").str(), [&](SetupUndoScope&) {
        result = makeNamed(setup, name, kRequestDefaultInterval, portIndex);
    });
    return result;
}

CanRequestItem CanRequestItem::makeNamed(SetupModel& setup, const zarn::String& name, uint16_t interval,
                                         int portIndex)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        failRequestCreation(u"Unexpected failure to create request item");
    zarn::RCPtr<SetupItem> group = root->item(TID_CAN_TX_WAKEUP, 0);
    if (!group) {
        group = root->insertItem(TID_CAN_TX_WAKEUP, -1);
        if (group)
            group->setUtf8(VID_NAME, "CANTXWAKEUP");
    }
    const zarn::RCPtr<SetupItem> item = root->insertItem(TID_OUTPUT, -1);
    if (!item || !group)
        failRequestCreation(u"Unexpected failure to create request item");
    item->setUtf16(VID_NAME, std::u16string(name).c_str());
    item->insertValueT<uint8_t>(VID_CAN_PORT, static_cast<uint8_t>(portIndex));
    item->insertValueT<uint8_t>(VID_HIDDEN, 1);
    item->setReference(kRequestGroupRid, VID_NAME, group);
    writeItemCanId(*item, kRequestDefaultId);
    item->insertValueT<uint16_t>(VID_MILLISECS, interval);
    item->insertValueT<uint8_t>(VID_CAN_DLC, kRequestMaxLength);
    item->insertValueT<uint64_t>(VID_RAW_VALUE_64, 0);

    setup.addMonitorChannel(item);
    setup.flushChannelChanges();
    SetupChannel* channel = setup.channelOfItem(item).get();
    if (!channel)
        failRequestCreation(u"Unexpected failure to create request item");
    ::UnifiedChannel* unified = unifiedOf(setup, *channel);
    if (!unified)
        failRequestCreation(u"Unexpected failure to create request item (2)");
    CanRequestItem result = fromChannel(zarn::GuardedPtr<Channel>(unified), portIndex);
    if (!result.hasLiveChannel())
        failRequestCreation(u"Unexpected failure to create request item (3)");
    return result;
}

bool CanRequestItem::isRequestItem(const SetupItem* item)
{
    return item && item->tid() == TID_OUTPUT && leadsToRequestGroup(*item);
}

CanRequestItem CanRequestItem::fromChannel(const zarn::GuardedPtr<Channel>& channel, int portIndex)
{
    // Only reads, so a refresh of the page records nothing.
    CanRequestItem result;
    SetupChannel* setupChannel = transmit::setupChannelOf(channel.get());
    const zarn::RCPtr<SetupItem> item = setupChannel ? setupChannel->item() : nullptr;
    if (!item || transmit::storedOr<uint8_t>(item.get(), VID_CAN_PORT, 0) != portIndex || !leadsToRequestGroup(*item))
        return result;
    result.channel_ = channel;
    result.item_ = item;
    return result;
}

CanRequestItem CanRequestItem::fromItem(const zarn::RCPtr<SetupItem>& item)
{
    CanRequestItem result;
    result.item_ = item;
    if (SetupChannel* live = item ? item->channel() : nullptr) {
        const zarn::GuardedPtr<::UnifiedChannel> unified = live->unifiedChannel();
        result.channel_ = zarn::GuardedPtr<Channel>(unified.get());
    }
    return result;
}

void CanRequestItem::remove()
{
    Channel* live = channel_.get();
    if (!live)
        return;
    live->remove();
    channel_ = nullptr;
    item_.reset();
}

// --- reading ---

zarn::String CanRequestItem::name() const
{
    const Channel* live = channel_.get();
    return live ? live->name() : zarn::String();
}

zarn::CanId CanRequestItem::canId() const { return item_ ? readItemCanId(*item_) : 0; }

uint8_t CanRequestItem::readItemCanDlc() const
{
    return transmit::storedOr<uint8_t>(item_.get(), VID_CAN_DLC, kRequestMaxLength);
}

uint64_t CanRequestItem::readItemRawValue64() const
{
    return transmit::storedOr<uint64_t>(item_.get(), VID_RAW_VALUE_64, 0);
}

uint8_t CanRequestItem::rawValueByte(int index) const
{
    if (index < 0 || index > 7)
        return 0;
    return static_cast<uint8_t>((readItemRawValue64() >> (8 * index)) & 0xFFu);
}

bool CanRequestItem::byteInLength(int index) const
{
    return static_cast<uint8_t>(index) < readItemCanDlc();
}

uint16_t CanRequestItem::interval() const { return transmit::storedOr<uint16_t>(item_.get(), VID_MILLISECS, 0); }

bool CanRequestItem::hasRespondToId() const
{
    return item_ && (item_->hasValue(VID_RESPOND_TO_EXT_CAN_CODE) || item_->hasValue(VID_RESPOND_TO_CAN_CODE));
}

zarn::CanId CanRequestItem::respondToId() const
{
    if (!item_)
        return 0;
    if (item_->hasValue(VID_RESPOND_TO_EXT_CAN_CODE))
        return decodeRespondToExtended(transmit::storedOr<uint32_t>(item_.get(), VID_RESPOND_TO_EXT_CAN_CODE, 0));
    if (item_->hasValue(VID_RESPOND_TO_CAN_CODE))
        return decodeRespondTo(transmit::storedOr<uint16_t>(item_.get(), VID_RESPOND_TO_CAN_CODE, 0));
    return 0;
}

int CanRequestItem::port() const { return transmit::storedOr<uint8_t>(item_.get(), VID_CAN_PORT, 0); }

// --- editing ---

void CanRequestItem::setName(const zarn::String& name)
{
    // The channel list checks the name and records "Rename channel ..." itself.
    SetupModel* setup = item_ ? item_->setup() : nullptr;
    auto* list = setup ? dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    SetupChannel* live = transmit::setupChannelOf(channel_.get());
    channels::UnifiedChannel* unified = list && live ? list->findUnified(*live) : nullptr;
    if (unified)
        list->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(unified), name);
}

template <class Fn>
void CanRequestItem::edit(const zarn::String& label, Fn&& fn)
{
    SetupModel* setup = item_ ? item_->setup() : nullptr;
    if (!setup)
        return;
    SetupUndoStep::run(*setup, label, [&](SetupUndoScope&) { fn(*item_); });
}

void CanRequestItem::setCanId(zarn::CanId id)
{
    edit(zarn::translate(u"Set CAN Transmit Message CAN ID").str(), [&](SetupItem& item) { writeItemCanId(item, id); });
}

void CanRequestItem::setDlc(int length)
{
    // Clamped before narrowing, so an out-of-range length cannot wrap to a short one.
    const auto stored = static_cast<uint8_t>(std::clamp<int>(length, 0, kRequestMaxLength));
    edit(zarn::translate(u"Set CAN Transmit Message DLC").str(),
         [&](SetupItem& item) { item.setValueT<uint8_t>(VID_CAN_DLC, stored); });
}

void CanRequestItem::setValue(uint64_t value)
{
    edit(zarn::translate(u"Set CAN Transmit Message Value").str(),
         [&](SetupItem& item) { item.setValueT<uint64_t>(VID_RAW_VALUE_64, value); });
}

void CanRequestItem::setRawValueByte(int index, uint8_t byte)
{
    if (index < 0 || index > 7)
        return;
    const int shift = 8 * index;
    const uint64_t value = (readItemRawValue64() & ~(uint64_t{0xFF} << shift)) | (uint64_t{byte} << shift);
    setValue(value);
}

void CanRequestItem::setInterval(uint16_t milliseconds)
{
    edit(zarn::translate(u"Set CAN Transmit Message Rate").str(), [&](SetupItem& item) {
        item.setValueT<uint16_t>(VID_MILLISECS, milliseconds);
        // A chosen interval sends by the interval again.
        clearRespondToId();
    });
}

void CanRequestItem::setRespondToId(zarn::CanId id)
{
    edit(zarn::translate(u"Set CAN Transmit Message Respond-to CAN ID").str(), [&](SetupItem& item) {
        if ((id & zarn::kCanIdExtended) != 0) {
            item.setValueT<uint32_t>(VID_RESPOND_TO_EXT_CAN_CODE, encodeRespondToExtended(id));
            if (item.hasValue(VID_RESPOND_TO_CAN_CODE))
                item.deleteValue(VID_RESPOND_TO_CAN_CODE);
        } else {
            item.setValueT<uint16_t>(VID_RESPOND_TO_CAN_CODE, encodeRespondTo(id));
            if (item.hasValue(VID_RESPOND_TO_EXT_CAN_CODE))
                item.deleteValue(VID_RESPOND_TO_EXT_CAN_CODE);
        }
    });
}

void CanRequestItem::clearRespondToId()
{
    if (!hasRespondToId())
        return;
    edit(zarn::translate(u"Clear CAN Transmit Message Respond-to CAN ID").str(), [&](SetupItem& item) {
        if (item.hasValue(VID_RESPOND_TO_CAN_CODE))
            item.deleteValue(VID_RESPOND_TO_CAN_CODE);
        if (item.hasValue(VID_RESPOND_TO_EXT_CAN_CODE))
            item.deleteValue(VID_RESPOND_TO_EXT_CAN_CODE);
    });
}

void CanRequestItem::hide()
{
    edit(zarn::translate(u"Set CAN Transmit Message Hide State").str(), [&](SetupItem& item) {
        if (transmit::storedOr<uint8_t>(&item, VID_HIDDEN, 0) == 0)
            item.insertValueT<uint8_t>(VID_HIDDEN, 1);
    });
}

// --- the port's start-up transmit delay ---

uint16_t CanRequestItem::transmitDelay(const SetupItem* portItem)
{
    return transmit::storedOr<uint16_t>(portItem, VID_MILLISECS, 0);
}

void CanRequestItem::setTransmitDelay(const zarn::RCPtr<SetupItem>& portItem, uint16_t delay)
{
    SetupModel* setup = portItem ? portItem->setup() : nullptr;
    if (!setup || transmitDelay(portItem.get()) == delay)
        return;
    // Its own step, so that undo takes the delay back like any other edit.
    SetupUndoStep::run(*setup, zarn::translate(u"Set CAN Transmit Delay").str(),
                       [&](SetupUndoScope&) { portItem->setValueT<uint16_t>(VID_MILLISECS, delay); });
}

} // namespace can
