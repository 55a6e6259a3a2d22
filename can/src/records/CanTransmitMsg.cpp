#include <can/records/CanTransmitMsg.h>

#include <can/records/CanTransmitSignal.h>

#include <channels/model/UnifiedChannelModel.h>
#include <setup/channels/CanItemId.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupParts.h>
#include <setup/document/SetupUndoScope.h>

#include "CanTransmitValues.h"

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <array>

namespace can {

namespace {

constexpr uint16_t kTxProtocolClassic = 1;
constexpr uint16_t kTxProtocolFd = 2;
constexpr uint16_t kTxGroupRid = 65;
constexpr zarn::CanId kTxDefaultId = 0x100;
constexpr uint8_t kTxDefaultRate = 8;
constexpr uint8_t kTxOwnedRate = 6;
constexpr std::array<uint8_t, 16> kTxFdLengths{0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};

bool leadsToGroup(const SetupItem& item)
{
    const zarn::RCPtr<SetupItem> group = item.getReference(kTxGroupRid);
    return group && group->tid() == TID_CAN_OUTPUT_SSR;
}

const char16_t* boolText(bool on) { return on ? u"true" : u"false"; }

[[noreturn]] void failCreation(const char16_t* text)
{
    throw zarn::InternalException(zarn::translate(text).str());
}

} // namespace

// --- creating ---

CanTransmitMsg CanTransmitMsg::makeOutput(SetupModel& setup, int portIndex, const zarn::String& name, zarn::CanId id,
                                          uint8_t rate)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        failCreation(u"Unexpected failure to create CAN transmit message");
    zarn::RCPtr<SetupItem> group = root->item(TID_CAN_OUTPUT_SSR, 0);
    if (!group) {
        group = root->insertItem(TID_CAN_OUTPUT_SSR, -1);
        if (group)
            group->setUtf8(VID_NAME, "CANOUTSSR");
    }
    const zarn::RCPtr<SetupItem> item = root->insertItem(TID_OUTPUT, -1);
    if (!item)
        failCreation(u"Unexpected failure to create CAN transmit message");
    item->setUtf16(VID_NAME, std::u16string(name).c_str());
    item->insertValueT<uint8_t>(VID_CAN_PORT, static_cast<uint8_t>(portIndex));
    item->insertValueT<uint8_t>(VID_HIDDEN, 1);
    if (group)
        item->setReference(kTxGroupRid, VID_NAME, group);
    else
        item->removeReference(kTxGroupRid);
    writeItemCanId(*item, id);
    item->insertValueT<uint8_t>(VID_ABS_RATE, rate);
    item->insertValueT<uint8_t>(VID_CAN_DLC, 8);
    CanTransmitMsg made;
    made.item_ = item;
    return made;
}

CanTransmitMsg CanTransmitMsg::createOnPort(SetupModel& setup, const CanTransmitMsg& templ, int portIndex)
{
    UniqueNamePattern pattern;
    pattern.prefix =
        zarn::toUtf8(zarn::translate(u"CAN Tx%0-").arg(zarn::String::number(static_cast<long long>(portIndex + 1))).str());
    const uint8_t rate = templ.isValid() ? templ.rate() : kTxDefaultRate;
    CanTransmitMsg result;
    // A throw part-way takes everything written back with the step.
    SetupUndoStep::run(setup, zarn::translate(u"Create CAN transmit output").str(), [&](SetupUndoScope&) {
        const zarn::String name = setup.uniqueOutputName(pattern);
        const CanTransmitMsg made = makeOutput(setup, portIndex, name, kTxDefaultId, rate);
        setup.addMonitorChannel(made.item_);
        setup.flushChannelChanges();
        SetupChannel* channel = setup.channelOfItem(made.item_).get();
        if (!channel)
            failCreation(u"Unexpected failure to create CAN transmit message");
        ::UnifiedChannel* unified = setup.channelModel().findUnifiedChannel(*channel);
        // Inside an open step the list takes new channel items in only when
        // the step ends; the new message is needed now.
        if (auto* list = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel()); !unified && list) {
            list->rebuild();
            unified = list->findUnified(*channel);
        }
        if (!unified)
            failCreation(u"Unexpected failure to create CAN transmit message (2)");
        result = fromChannel(zarn::GuardedPtr<Channel>(unified), portIndex);
        if (result.isEmpty())
            failCreation(u"Unexpected failure to create CAN transmit message (3)");
        result.hide();
    });
    return result;
}

CanTransmitMsg CanTransmitMsg::createTransmitOutput(SetupModel& setup, int portIndex, const zarn::String& name,
                                                    zarn::CanId id)
{
    CanTransmitMsg result;
    SetupUndoStep::run(setup, zarn::translate(u"Create CAN transmit output").str(), [&](SetupUndoScope&) {
        const CanTransmitMsg made = makeOutput(setup, portIndex, name, id, kTxOwnedRate);
        setup.addMonitorChannel(made.item_);
        result = fromItem(made.item_, portIndex);
        if (result.isEmpty())
            failCreation(u"Unexpected failure to create CAN transmit message (3)");
    });
    return result;
}

// --- wrapping: reads only, so a refresh of a page records nothing ---

bool CanTransmitMsg::isTransmitItem(const SetupItem* item)
{
    return item && item->tid() == TID_OUTPUT && leadsToGroup(*item);
}

CanTransmitMsg CanTransmitMsg::fromItem(const zarn::RCPtr<SetupItem>& item, int portIndex)
{
    CanTransmitMsg result;
    if (!item || transmit::storedOr<uint8_t>(item.get(), VID_CAN_PORT, 0) != portIndex || !leadsToGroup(*item))
        return result;
    result.item_ = item;
    return result;
}

CanTransmitMsg CanTransmitMsg::fromChannel(const zarn::GuardedPtr<Channel>& channel, int portIndex)
{
    CanTransmitMsg result;
    SetupChannel* setupChannel = transmit::setupChannelOf(channel.get());
    const zarn::RCPtr<SetupItem> item = setupChannel ? setupChannel->item() : nullptr;
    if (!item || transmit::storedOr<uint8_t>(item.get(), VID_CAN_PORT, 0) != portIndex || !leadsToGroup(*item))
        return result;
    result.channel_ = channel;
    result.item_ = item;
    return result;
}

// --- reading ---

bool CanTransmitMsg::isEnabled() const { return transmit::storedOr<uint8_t>(item_.get(), VID_ENABLED, 1) != 0; }

bool CanTransmitMsg::isCanFd() const { return transmit::storedOr<uint16_t>(item_.get(), VID_PROTOCOL_TYPE, 0) == kTxProtocolFd; }

bool CanTransmitMsg::baudRateSwitch() const
{
    return transmit::storedOr<uint8_t>(item_.get(), VID_CANFD_BRS_ENABLED, 1) != 0;
}

bool CanTransmitMsg::waitForAll() const { return transmit::storedOr<uint8_t>(item_.get(), VID_BOOL, 1) != 0; }

zarn::CanId CanTransmitMsg::canId() const { return item_ ? readItemCanId(*item_) : 0; }

uint8_t CanTransmitMsg::dlc() const { return transmit::storedOr<uint8_t>(item_.get(), VID_CAN_DLC, 8); }

uint8_t CanTransmitMsg::rate() const { return transmit::storedOr<uint8_t>(item_.get(), VID_ABS_RATE, 0); }

zarn::String CanTransmitMsg::name() const
{
    std::u16string text;
    if (item_ && item_->hasValue(VID_NAME))
        item_->getUtf16(VID_NAME, text);
    return zarn::String(std::move(text));
}

int CanTransmitMsg::port() const { return transmit::storedOr<uint8_t>(item_.get(), VID_CAN_PORT, 0); }

// --- editing ---

template <class Fn>
void CanTransmitMsg::edit(const zarn::String& label, Fn&& fn)
{
    SetupModel* setup = item_ ? item_->setup() : nullptr;
    if (!setup)
        return;
    SetupUndoStep::run(*setup, label, [&](SetupUndoScope&) { fn(*item_); });
}

void CanTransmitMsg::setEnabled(bool on)
{
    edit(zarn::translate(on ? u"Enable CAN Transmit message" : u"Disable CAN Transmit message").str(),
         [&](SetupItem& item) { item.setValueT<uint8_t>(VID_ENABLED, on ? 1 : 0); });
}

void CanTransmitMsg::setCanFd(bool on)
{
    edit(zarn::translate(u"Set CAN Transmit Message 'CAN FD': %0").arg(boolText(on)).str(), [&](SetupItem& item) {
        item.setValueT<uint16_t>(VID_PROTOCOL_TYPE, on ? kTxProtocolFd : kTxProtocolClassic);
    });
}

void CanTransmitMsg::setBaudRateSwitch(bool on)
{
    edit(zarn::translate(u"Set CAN Transmit Message 'Baud Rate Switch': %0").arg(boolText(on)).str(),
         [&](SetupItem& item) { item.setValueT<uint8_t>(VID_CANFD_BRS_ENABLED, on ? 1 : 0); });
}

void CanTransmitMsg::setWaitForAll(bool on)
{
    edit(zarn::translate(u"Set CAN Transmit Message 'Wait for All': %0").arg(boolText(on)).str(),
         [&](SetupItem& item) { item.setValueT<uint8_t>(VID_BOOL, on ? 1 : 0); });
}

void CanTransmitMsg::setCanId(zarn::CanId id)
{
    edit(zarn::translate(u"Set CAN Transmit Message CAN ID").str(), [&](SetupItem& item) { writeItemCanId(item, id); });
}

uint8_t CanTransmitMsg::canFdLength(int n)
{
    const int wanted = std::clamp(n, 0, 64);
    for (uint8_t length : kTxFdLengths)
        if (length >= wanted)
            return length;
    return 64;
}

void CanTransmitMsg::setDlc(int length)
{
    // Clamped before anything narrows it, so 300 is 64 and not 300 & 0xFF.
    const int wanted = std::clamp(length, 0, 64);
    const uint8_t stored = isCanFd() ? canFdLength(wanted) : static_cast<uint8_t>(std::min(wanted, 8));
    edit(zarn::translate(u"Set CAN Transmit Message DLC").str(),
         [&](SetupItem& item) { item.setValueT<uint8_t>(VID_CAN_DLC, stored); });
}

void CanTransmitMsg::setRate(uint8_t code)
{
    edit(zarn::translate(u"Set CAN Transmit Message Rate").str(),
         [&](SetupItem& item) { item.setValueT<uint8_t>(VID_ABS_RATE, code); });
}

void CanTransmitMsg::setName(const zarn::String& name)
{
    edit(zarn::translate(u"Set CAN Transmit Message Name").str(), [&](SetupItem& item) {
        // Only a unified channel renames with its companions and checks the name.
        Channel* live = channel_.get();
        if (::UnifiedChannel* unified = live ? live->unifiedChannel().get() : nullptr)
            unified->setName(name);
        else
            item.setNameWithLinked(zarn::toUtf8(name));
    });
}

void CanTransmitMsg::hide()
{
    edit(zarn::translate(u"Set CAN Transmit Message Hide State").str(), [&](SetupItem& item) {
        if (transmit::storedOr<uint8_t>(&item, VID_HIDDEN, 0) == 0)
            item.insertValueT<uint8_t>(VID_HIDDEN, 1);
    });
}

void CanTransmitMsg::remove()
{
    if (!item_)
        return;
    edit(zarn::translate(u"Remove CAN Transmit Message %0").arg(name()).str(), [&](SetupItem&) {
        for (int index = item_->itemCount(TID_GROUP) - 1; index >= 0; --index)
            CanTransmitSignal(item_->item(TID_GROUP, index)).remove();
        if (SetupChannel* live = item_->channel())
            live->remove();
        else
            SetupChannel::removeChannelItem(item_);
    });
    channel_ = nullptr;
    item_.reset();
}

// --- the signal list ---

bool CanTransmitMsg::isPredefined() const
{
    if (!item_)
        return false;
    if (const SetupChannel* live = item_->channel())
        return live->isPredefined();
    return transmit::storedOr<uint8_t>(item_.get(), VID_PREDEFINED, 0) != 0;
}

void CanTransmitMsg::setPredefined()
{
    if (!item_)
        return;
    item_->setValueT<uint8_t>(VID_PREDEFINED, 1);
    // The channel takes its flags from its item.
    if (SetupChannel* live = item_->channel())
        live->reload();
}

uint16_t CanTransmitMsg::signalCount() const
{
    return item_ ? zarn::narrow_cast<uint16_t>(item_->itemCount(TID_GROUP)) : 0;
}

zarn::RCPtr<SetupItem> CanTransmitMsg::signalAt(uint16_t index) const
{
    return item_ && index < item_->itemCount(TID_GROUP) ? item_->item(TID_GROUP, index) : nullptr;
}

zarn::RCPtr<SetupItem> CanTransmitMsg::insertSignal(int32_t index)
{
    if (!item_)
        return {};
    CanTransmitSignal previous;
    if (index >= 0)
        previous = CanTransmitSignal(signalAt(zarn::narrow_cast<uint16_t>(index)));
    SetupModel* setup = item_->setup();
    if (!setup)
        return {};
    zarn::RCPtr<SetupItem> made;
    SetupUndoStep::run(*setup, zarn::translate(u"Add CAN transmit signal").str(), [&](SetupUndoScope&) {
        made = item_->insertItem(TID_GROUP, index >= 0 ? index + 1 : -1);
        CanTransmitSignal signal(made);
        if (!previous.isEmpty()) {
            signal.setType(previous.type());
            const int after = previous.bytePosition() + canTransmitSignalTypeWidth(previous.type());
            // Signals past the first eight bytes are placed by the user.
            const int room = 8 - canTransmitSignalTypeWidth(signal.type());
            signal.setBytePosition(static_cast<uint16_t>(std::min(after, room)));
        } else {
            signal.setType(kCanTransmitDefaultType);
            signal.setBytePosition(0);
        }
        signal.setMultiplier(1.0);
        signal.setOffset(0.0);
    });
    return made;
}

} // namespace can
