/*
 * Builds, recognises and tears down the channels that tie one PDU to the setup: a transmit
 * message, receive signals for status and current, and one control channel per output. The mode is
 * not stored; it is read back from which channels exist under names derived from index_, so the
 * name functions are the key shared by the add, remove and lookup code. The setMode functions
 * combine the add and remove steps, and changes run through guarded, which makes them undo steps.
 * Order matters when adding: control channels must exist before the transmit signals that take
 * them as sources.
 */
#include <can/records/PduConfig.h>

#include <can/records/CanSetupSignal.h>
#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitID.h"

#include <algorithm>
#include <string>

namespace can {

namespace {

// Channel filter words of the lookups by name.
constexpr uint32_t kVisibleChannels = 1;
constexpr uint32_t kNumericChannels = 0x400;
constexpr uint32_t kCanReceiveChannels = 0x10004;
constexpr uint32_t kCanTransmitChannels = 0x200004;

constexpr int kOutputChannelKind = 17;
// This reference slot plays two parts: on a control channel it holds the shared control item, on a
// status signal the conversion or the error texts.
constexpr uint16_t kPduSensorRid = 65;
constexpr uint16_t kTxSignalType = 11;
constexpr double kTxMultiplier = 0.4;
constexpr double kCurrentMultiplier = 0.1;
constexpr uint16_t kStatusBits = 3;
constexpr uint16_t kCurrentBits = 10;
// The shared texts are found by this stored name when signals are added and recognised by it when
// they are removed, so both uses must agree.
constexpr const char* kErrorTextList = "PDUErrorStatusText";

bool nameIs(const zarn::RCPtr<SetupItem>& item, const char* name)
{
    std::string text;
    // An item without a stored name matches nothing.
    return item->hasValue(VID_NAME) && item->getUtf8(VID_NAME, text) && text == name;
}

zarn::units::UnitID pduAmps() { return zarn::units::UnitID(zarn::String(u"A"), zarn::String(u"current")); }

} // namespace

// --- names and identifiers ---

zarn::String PduConfig::nameOf(const char* pattern, int output) const
{
    // Both numbers count from 1: with index_ 0 and output 2, "PDU%0.Status%1" becomes
    // "PDU1.Status3". The digits put in never form a new placeholder, so both loops end. A pattern
    // without %1 leaves output unused, which is why the limit and duty names can pass 0.
    std::string text = pattern;
    const std::string pdu = std::to_string(index_ + 1);
    const std::string out = std::to_string(output + 1);
    for (size_t at = text.find("%0"); at != std::string::npos; at = text.find("%0"))
        text.replace(at, 2, pdu);
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1"))
        text.replace(at, 2, out);
    return zarn::String(text.c_str());
}

zarn::String PduConfig::label(const char* text) const
{
    // The pattern is translated before the number goes in, so one translation serves every PDU.
    return zarn::translate(zarn::String(text)).argULong(index_ + 1u).str();
}

// Changing one of these patterns cuts the tie to channels already in a setup: the lookups would
// miss them, so mode() would not see them and the remove functions would pass them by.
zarn::String PduConfig::limitChannelName() const { return nameOf("PDU%0.Limit", 0); }
zarn::String PduConfig::dutyChannelName() const { return nameOf("PDU%0.Duty", 0); }
zarn::String PduConfig::controlChannelName(int output) const { return nameOf("PDU%0.Control%1", output); }
zarn::String PduConfig::currentChannelName(int output) const { return nameOf("PDU%0.Current%1", output); }
zarn::String PduConfig::statusChannelName(int output) const { return nameOf("PDU%0.Status%1", output); }

zarn::CanId PduConfig::rx1Id() const { return zarn::kCanIdExtended | rx1Raw(index_); }
zarn::CanId PduConfig::rx2Id() const { return zarn::kCanIdExtended | rx2Raw(index_); }
zarn::CanId PduConfig::txId() const { return zarn::kCanIdExtended | txRaw(index_); }
// Outputs 0 to 3 arrive in the first receive message and later ones in the second: output 3 gives
// rx1Id(), output 4 gives rx2Id(). The bit offsets used in addCanSources have to match this split.
zarn::CanId PduConfig::rxIdFor(int output) const { return output < 4 ? rx1Id() : rx2Id(); }

// --- the mode ---

bool PduConfig::hasControlOutputs() const
{
    // Output 0 stands for the whole set. The add functions therefore test the remaining names
    // themselves, since a setup may hold some of them without the first.
    return setup_->findChannelAs(controlChannelName(0), kVisibleChannels).get() != nullptr;
}

bool PduConfig::hasCanOutputs() const
{
    return setup_->findChannelAs(limitChannelName(), kCanTransmitChannels).get() != nullptr;
}

bool PduConfig::hasCanSources() const
{
    return setup_->findChannelAs(statusChannelName(0), kCanReceiveChannels).get() != nullptr;
}

PduMode PduConfig::mode() const
{
    // The transmit message is tested first because Control mode has the receive signals too.
    // Control channels without that message do not count: the answer is then Monitor or Off,
    // depending on the status signal.
    if (hasCanOutputs())
        return PduMode::Control;
    return hasCanSources() ? PduMode::Monitor : PduMode::Off;
}

// --- the port ---

uint8_t PduConfig::canPort() const
{
    // A gap at any level, from the root to the stored value, gives port 0. Nothing is created on
    // the way; setCanPort is what inserts the items.
    const zarn::RCPtr<SetupItem> root = setup_->rootItem();
    const zarn::RCPtr<SetupItem> control = root ? root->item(TID_PDU_CONTROL, 0) : nullptr;
    const zarn::RCPtr<SetupItem> pdu = control ? control->item(TID_GROUP, index_) : nullptr;
    uint8_t port = 0;
    if (pdu && pdu->hasValue(VID_CAN_PORT) && pdu->getValueTP(VID_CAN_PORT, &port))
        return port;
    return 0;
}

void PduConfig::setCanPort(uint8_t port)
{
    // One step for the whole move: the channels leave the old port and come
    // back on the new one, or, when the new port refuses them, nothing moved.
    guarded("Set PDU%0 CAN Port", [&] {
        // What exists is noted first, because the removals erase the evidence. They must also run
        // before the new port is stored: removeCanOutputs calls canPort() to pick the message on
        // the old port.
        const bool hadOutputs = hasCanOutputs();
        const bool hadSources = hasCanSources();
        removeCanOutputs();
        removeCanSources();
        const zarn::RCPtr<SetupItem> root = setup_->rootItem();
        if (!root)
            throw zarn::InternalException(zarn::String(u"PduConfig::setCanPort without a setup item"));
        zarn::RCPtr<SetupItem> control = root->item(TID_PDU_CONTROL, 0);
        if (!control)
            control = root->insertItem(TID_PDU_CONTROL, -1);
        const zarn::RCPtr<SetupGroup> pdus = control->group(TID_GROUP, 1);
        // Grown only: a file's extra PDU items stay.
        pdus->resize(std::max({kPduCount, index_ + 1, pdus->size()}));
        // From here on canPort() returns the new value, which the two add functions below read
        // when they create their channels.
        pdus->item(index_)->setValueT<uint8_t>(VID_CAN_PORT, port);
        if (hadSources)
            addCanSources();
        // The control channels were left in place throughout, so the sources that addCanOutputs
        // insists on are still there.
        if (hadOutputs)
            addCanOutputs();
    });
}

// --- modes ---

template <class Fn>
void PduConfig::guarded(const char* text, Fn&& fn)
{
    // An outermost step that fails is taken back whole (SetupUndoStep); a
    // step inside another one leaves that to the outer step's opener.
    SetupUndoStep::run(*setup_, label(text), [&](SetupUndoScope&) { fn(); });
}

void PduConfig::setModeOff()
{
    guarded("Changed PDU%0 mode to OFF", [&] {
        // The transmit message goes before the control channels that its signals use as sources.
        removeCanOutputs();
        removeControlOutputs();
        removeCanSources();
    });
}

void PduConfig::setModeMonitor()
{
    guarded("Changed PDU%0 mode to Monitor", [&] {
        removeCanOutputs();
        removeControlOutputs();
        // This runs after the removals and creates nothing when the first status signal is still
        // present.
        addCanSources();
    });
}

void PduConfig::setModeControl()
{
    guarded("Changed PDU%0 mode to Control", [&] {
        // The order carries the links. Receive signals come first so that linkInputs, at the end
        // of addControlOutputs, can find them; the transmit message comes last because
        // addCanOutputs throws when a control channel is missing. A set that already exists
        // returns early, so choosing Control again adds nothing.
        addCanSources();
        addControlOutputs();
        addCanOutputs();
    });
}

void PduConfig::setMode(PduMode mode)
{
    switch (mode) {
    case PduMode::Off:
        setModeOff();
        return;
    case PduMode::Monitor:
        setModeMonitor();
        return;
    case PduMode::Control:
        setModeControl();
        return;
    }
    // Each case returns, so only a value that none of them names gets here.
    throw zarn::InternalException(zarn::String(u"PduConfig::setMode unknown mode"));
}

// --- builders ---

void PduConfig::linkInputs()
{
    for (int m = 0; m < kPduOutputCount; ++m) {
        // Both addControlOutputs and addCanSources call this, so whichever set arrives second
        // makes the links. An output whose channel is missing, or is not tied to the control item,
        // is skipped.
        PduOutput out(setup_, setup_->findChannelAs(controlChannelName(m), kNumericChannels));
        if (out.isEmpty())
            continue;
        out.setCurrentInput(setup_->findChannelAs(currentChannelName(m), kCanReceiveChannels));
        out.setErrorStatusInput(setup_->findChannelAs(statusChannelName(m), kCanReceiveChannels));
    }
}

void PduConfig::addControlOutputs()
{
    if (hasControlOutputs())
        return;
    // Names are tested before the undo step opens, so a clash throws before this function has
    // created anything.
    for (int m = 0; m < kPduOutputCount; ++m) {
        const zarn::String name = controlChannelName(m);
        if (setup_->findChannelAs(name, kVisibleChannels).get())
            throw zarn::Exception(zarn::translate(u"PDU Control Channel called %0 already exists").arg(name).str());
    }
    guarded("Add PDU%0 Control Outputs", [&] {
        for (int m = 0; m < kPduOutputCount; ++m) {
            const zarn::String name = controlChannelName(m);
            setup_->addChannel(kOutputChannelKind, name);
            const zarn::RCPtr<SetupItem> item = setup_->findItemNamed(TID_OUTPUT, name);
            if (!item)
                throw zarn::InternalException(zarn::String(u"Unexpected failure to create PDU control channel"));
            item->setValueT<uint8_t>(VID_PREDEFINED, 1);
        }
        // The second pass looks the new channels up by name, so the pending changes are flushed
        // first. A PduOutput built on a channel that is not found is empty, and the setters below
        // would then do nothing and report nothing.
        setup_->flushChannelChanges();
        for (int m = 0; m < kPduOutputCount; ++m) {
            PduOutput out(setup_, setup_->findChannelAs(controlChannelName(m), kVisibleChannels));
            // A new output starts switched off, without retries and with a limit of 0. The fixed
            // retry delay is written as well, because a missing value reads back as 0.
            out.setRetryCount(0);
            out.setRetryDelay();
            out.setEnabled(false);
            out.setCurrentLimit(0.0);
        }
        // If the receive signals do not exist yet, addCanSources calls this again once it has
        // created them.
        linkInputs();
    });
}

void PduConfig::addCanOutputs()
{
    if (hasCanOutputs())
        return;
    for (const zarn::String& name : {limitChannelName(), dutyChannelName()})
        if (setup_->findChannelAs(name, kCanTransmitChannels).get())
            throw zarn::Exception(zarn::translate(u"CAN TX Channel called %0 already exists").arg(name).str());
    // Each transmit signal takes its value from a control channel, so a missing one is refused
    // here, before the message is created.
    for (int m = 0; m < kPduOutputCount; ++m) {
        const zarn::String name = controlChannelName(m);
        if (!setup_->findChannelAs(name, kVisibleChannels).get())
            throw zarn::Exception(zarn::translate(u"PDU Control Channel %0 not created").arg(name).str());
    }
    guarded("Add PDU%0 CAN Outputs", [&] {
        // The message carries the limit channel's name, which is what hasCanOutputs and
        // removeCanOutputs search for later.
        CanTransmitMsg message = CanTransmitMsg::createTransmitOutput(*setup_, canPort(), limitChannelName(), txId());
        message.setPredefined();
        message.hide();
        message.setDlc(8);
        for (int m = 0; m < kPduOutputCount; ++m) {
            CanTransmitSignal signal(message.insertSignal(-1));
            signal.setType(kTxSignalType);
            // Each output's signal starts at the byte of its own index, so an output index of 8 or
            // more would fall outside the DLC of 8 set above.
            signal.setBytePosition(static_cast<uint16_t>(m));
            signal.setMultiplier(kTxMultiplier);
            signal.setUnits(pduAmps());
            signal.setSourceChannel(setup_->findChannelAs(controlChannelName(m), kNumericChannels));
        }
    });
}

void PduConfig::addCanSources()
{
    if (hasCanSources())
        return;
    // A leftover current channel, or a status channel of a later output, is enough to refuse,
    // although hasCanSources did not see it.
    for (int m = 0; m < kPduOutputCount; ++m)
        for (const zarn::String& name : {statusChannelName(m), currentChannelName(m)})
            if (setup_->findChannelAs(name, kCanReceiveChannels).get())
                throw zarn::Exception(zarn::translate(u"Channel called %0 already exists").arg(name).str());
    guarded("Add PDU%0 CAN Sources", [&] {
        const zarn::RCPtr<SetupItem> root = setup_->rootItem();
        // The texts are optional: without a list of that name, the status signals keep the
        // conversion they were created with.
        const zarn::RCPtr<SetupItem> texts = root ? root->findShallowUtf8(TID_BIT_STRING, VID_NAME, kErrorTextList) : nullptr;
        const int port = canPort();
        for (int m = 0; m < kPduOutputCount; ++m) {
            CanSetupSignal status = CanSetupSignal::createNamed(*setup_, port, statusChannelName(m));
            CanSetupSignal current = CanSetupSignal::createNamed(*setup_, port, currentChannelName(m));
            for (CanSetupSignal* signal : {&status, &current}) {
                signal->markPredefined();
                signal->setByteOrder(zarn::CanEndian::Motorola);
            }
            status.setBitOffset(statusBitOffset(m));
            status.setBitLength(kStatusBits);
            if (texts && status.channelItem()) {
                // The old conversion is read before it is replaced and offered for removal only
                // afterwards, when this channel no longer counts as one of its users.
                const zarn::RCPtr<SetupItem> before = status.channelItem()->getReference(kPduSensorRid);
                status.channelItem()->setReference(kPduSensorRid, VID_NAME, texts);
                // The scalar the signal came with, unless something else uses it.
                if (before && before.get() != texts.get())
                    before->removeIfUnreferenced();
            }
            current.setBitOffset(currentBitOffset(m));
            current.setBitLength(kCurrentBits);
            // With a multiplier of 0.1, a raw 125 reads as 12.5 A.
            current.setMultiplier(kCurrentMultiplier);
            current.setUnits(pduAmps());
            status.setCanId(rxIdFor(m));
            current.setCanId(rxIdFor(m));
        }
        setup_->flushChannelChanges();
        // Control outputs that were there first get their inputs now; otherwise addControlOutputs
        // makes the links when it runs.
        if (hasControlOutputs())
            linkInputs();
    });
}

void PduConfig::removeControlOutputs()
{
    guarded("Remove PDU%0 Control Outputs", [&] {
        for (int m = 0; m < kPduOutputCount; ++m) {
            const zarn::String name = controlChannelName(m);
            const PduOutput out = output(m);
            // The output is also empty when a channel of that name exists but is not tied to the
            // control item. Such a channel has no shared reference to let go of and is removed as
            // it is.
            if (out.isEmpty()) {
                if (Channel* channel = setup_->findChannelAs(name, kVisibleChannels).get())
                    channel->remove();
                continue;
            }
            // The control item is the setup's one, and holds every PDU's
            // port: the last output must not take it along.
            out.sourceItem()->removeReference(kPduSensorRid);
            setup_->flushChannelChanges();
            // The channel is looked up afresh after the flush; a null result means there is
            // nothing left to remove.
            if (Channel* channel = setup_->findChannelAs(name, kVisibleChannels).get())
                channel->remove();
        }
        setup_->flushChannelChanges();
    });
}

void PduConfig::removeCanOutputs()
{
    guarded("Remove PDU%0 CAN Outputs", [&] {
        const zarn::GuardedPtr<Channel> limit = setup_->findChannelAs(limitChannelName(), kCanTransmitChannels);
        // This leaves only the lambda. Having no transmit message is a quiet no-op, so the mode
        // functions can call this unconditionally.
        if (!limit.get())
            return;
        // A message of that name on another port is not this PDU's.
        CanTransmitMsg message = CanTransmitMsg::fromChannel(limit, canPort());
        message.remove();
        setup_->flushChannelChanges();
    });
}

void PduConfig::removeCanSources()
{
    guarded("Remove PDU%0 CAN Sources", [&] {
        for (int m = 0; m < kPduOutputCount; ++m)
            for (const zarn::String& name : {statusChannelName(m), currentChannelName(m)})
                if (Channel* channel = setup_->findChannelAs(name, kCanReceiveChannels).get()) {
                    const CanSetupSignal signal(*channel);
                    // The error texts are the setup's, shared by every PDU:
                    // the channel lets go of them rather than taking them along.
                    if (const zarn::RCPtr<SetupItem> item = signal.channelItem()) {
                        const zarn::RCPtr<SetupItem> conversion = item->getReference(kPduSensorRid);
                        // Both type and name must match before the reference is dropped; any other
                        // conversion stays attached to the signal.
                        if (conversion && conversion->tid() == TID_BIT_STRING && nameIs(conversion, kErrorTextList))
                            item->removeReference(kPduSensorRid);
                    }
                    setup_->flushChannelChanges();
                    // The lookup is repeated because the flush may change which channel objects
                    // exist, so the earlier pointer is not used again.
                    if (Channel* live = setup_->findChannelAs(name, kCanReceiveChannels).get())
                        CanSetupSignal(*live).erase();
                }
        setup_->flushChannelChanges();
    });
}

PduOutput PduConfig::output(int output) const
{
    // Callers should test isEmpty(): a missing channel, or one that is not a PDU output, still
    // yields an object.
    return PduOutput(setup_, setup_->findChannelAs(controlChannelName(output), kVisibleChannels));
}

} // namespace can
