/*
 * Gives one PDU output a typed view of the setup item behind its channel: the enable flag, retry
 * values, current limit and three input channels. The constructor decides whether a channel counts
 * as an output at all, and the other methods rely on the source_ it then keeps. Value reads fall
 * back to a default when there is no item or no stored value. Writes go through edit, which does
 * nothing for an empty output and otherwise wraps the change in an undo step.
 */
#include <can/records/PduOutput.h>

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

#include <string>

namespace can {

namespace {

// This must stay equal to kPduSensorRid in PduConfig.cpp, which removes this same reference before
// it deletes an output.
constexpr uint16_t kOutputSensorRid = 65;
// The three input numbers double as reference ids on the item, so changing one would lose the
// inputs already stored under it.
constexpr uint16_t kControlInput = 1;
constexpr uint16_t kCurrentInput = 2;
constexpr uint16_t kStatusInput = 3;
constexpr uint16_t kRetryDelayMs = 2000;

zarn::RCPtr<SetupItem> pduItemOf(Channel* channel)
{
    SetupChannel* setupChannel = transmit::setupChannelOf(channel);
    return setupChannel ? setupChannel->item() : nullptr;
}

// What pickers and lists hold: the unified channel, else the setup channel.
zarn::GuardedPtr<Channel> pduPresented(SetupChannel* channel)
{
    if (!channel)
        return {};
    if (const zarn::GuardedPtr<UnifiedChannel> unified = channel->unifiedChannel(); unified.get())
        return zarn::GuardedPtr<Channel>(unified.get());
    return zarn::GuardedPtr<Channel>(channel);
}

} // namespace

PduOutput::PduOutput(SetupModel* setup, const zarn::GuardedPtr<Channel>& channel) : setup_(setup), channel_(channel)
{
    // The outputs share the setup's one TID_PDU_CONTROL item; each output's
    // values and inputs live on its own channel item.
    if (const zarn::RCPtr<SetupItem> item = pduItemOf(channel_.get()); item && item->isValid()) {
        // The reference to the control item is what makes a channel a PDU output; its name and
        // kind are not consulted.
        const zarn::RCPtr<SetupItem> sensor = item->getReference(kOutputSensorRid);
        if (sensor && sensor->tid() == TID_PDU_CONTROL)
            source_ = item;
    }
    // Both members end up empty together, so name() and ownChannel() do not reach a channel that
    // failed the test.
    if (!source_)
        channel_ = nullptr;
}

zarn::String PduOutput::name() const
{
    // A live channel's name wins. If the channel is gone but the item is still valid, the stored
    // name is used; with neither, the result is empty.
    if (Channel* channel = channel_.get())
        return channel->name();
    std::u16string text;
    if (source_ && source_->isValid() && source_->hasValue(VID_NAME))
        source_->getUtf16(VID_NAME, text);
    return zarn::String(std::move(text));
}

template <class Fn>
void PduOutput::edit(const char* label, Fn&& fn)
{
    // An empty output ignores the change without an error, so callers that need to know must test
    // for it first.
    if (!source_ || !setup_)
        return;
    SetupUndoStep::run(*setup_, zarn::translate(zarn::String(label)).arg(name()).str(),
                       [&](SetupUndoScope&) { fn(*source_); });
}

// Any nonzero byte counts as on, and a missing value as off.
bool PduOutput::isEnabled() const { return transmit::storedOr<uint8_t>(source_.get(), VID_LOWER_LIMIT_ACTIVE, 0) != 0; }

void PduOutput::setEnabled(bool on)
{
    edit("Set %0 enable", [&](SetupItem& item) { item.setValueT<uint8_t>(VID_LOWER_LIMIT_ACTIVE, on ? 1 : 0); });
}

uint16_t PduOutput::retryCount() const { return transmit::storedOr<uint16_t>(source_.get(), VID_COUNT, 0); }

void PduOutput::setRetryCount(uint16_t count)
{
    edit("Set %0 retry count", [&](SetupItem& item) { item.setValueT<uint16_t>(VID_COUNT, count); });
}

// A result of 0 can mean that nothing was stored; the 2000 ms that setRetryDelay writes is not
// assumed here.
uint16_t PduOutput::retryDelay() const { return transmit::storedOr<uint16_t>(source_.get(), VID_MILLISECS, 0); }

void PduOutput::setRetryDelay()
{
    edit("Set %0 retry delay", [&](SetupItem& item) { item.setValueT<uint16_t>(VID_MILLISECS, kRetryDelayMs); });
}

double PduOutput::currentLimit() const { return transmit::storedOr<double>(source_.get(), VID_LIMITER_START, 0.0); }

void PduOutput::setCurrentLimit(double amps)
{
    edit("Set %0 current limit", [&](SetupItem& item) { item.setValueT<double>(VID_LIMITER_START, amps); });
}

zarn::GuardedPtr<Channel> PduOutput::input(int input) const
{
    if (!source_ || !source_->isValid() || !setup_)
        return {};
    const zarn::RCPtr<SetupItem> target = source_->getReference(static_cast<uint16_t>(input));
    // The reference leads to an item, the item to its setup channel, and that to the unified
    // channel when there is one. An unset input gives null.
    return target ? pduPresented(setup_->channelOfItem(target).get()) : zarn::GuardedPtr<Channel>();
}

zarn::GuardedPtr<Channel> PduOutput::controlInput() const { return input(kControlInput); }
zarn::GuardedPtr<Channel> PduOutput::currentInput() const { return input(kCurrentInput); }
zarn::GuardedPtr<Channel> PduOutput::errorStatusInput() const { return input(kStatusInput); }

void PduOutput::setInput(int input, const zarn::GuardedPtr<Channel>& channel, const char* label)
{
    const auto rid = static_cast<uint16_t>(input);
    edit(label, [&](SetupItem& source) {
        // The live channel checks for loops itself.
        if (SetupChannel* live = source.channel()) {
            // With a live channel the assignment goes through it and the rest is skipped; the
            // reference is written directly only for an item that has none.
            live->setSource(rid, channel);
            return;
        }
        const zarn::RCPtr<SetupItem> target = pduItemOf(channel.get());
        if (!target) {
            // A null channel, or one with no item behind it, means no input, so the reference is
            // taken away.
            source.removeReference(rid);
            return;
        }
        // This is tested before the reference is written, so a refused link leaves the previous
        // input in place.
        if (SetupItem::isReachable(&source, target.get()))
            throw zarn::Exception(
                zarn::translate(u"Can't set a source channel that would cause a circular reference"));
        source.setReference(rid, VID_NAME, target);
    });
}

void PduOutput::setControlInput(const zarn::GuardedPtr<Channel>& channel)
{
    // The other two inputs pass over an empty output silently through edit; this one reports it.
    if (!source_)
        throw zarn::Exception(zarn::translate(u"Cannot set input: PDU configuration is invalid"));
    setInput(kControlInput, channel, "Set %0 control input");
}

void PduOutput::setCurrentInput(const zarn::GuardedPtr<Channel>& channel)
{
    setInput(kCurrentInput, channel, "Set %0 current input");
}

void PduOutput::setErrorStatusInput(const zarn::GuardedPtr<Channel>& channel)
{
    setInput(kStatusInput, channel, "Set %0 error status input");
}

zarn::GuardedPtr<Channel> PduOutput::ownChannel() const
{
    return pduPresented(transmit::setupChannelOf(channel_.get()));
}

} // namespace can
