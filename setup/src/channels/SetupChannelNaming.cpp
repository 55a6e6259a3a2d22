// A channel's name (with the references that name it and the CAN input that
// feeds it), its editor range and its removal.

#include <setup/channels/SetupChannel.h>

#include "channels/ChannelValues.h"

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <unordered_set>

using namespace channelvalues;

namespace {

const zarn::String kSourceSuffix(u":Source");

// Set while a rename passes on to a channel's input: that input's own input
// is left alone, so inputs that name each other in a stored file cannot keep
// the rename going.
bool renamingSource = false;

} // namespace

zarn::String SetupChannel::baseName() const
{
    return stripChannelNameSuffixes(name_, flags_);
}

int SetupChannel::referrerCount() const
{
    return item_->isValid() ? static_cast<int>(item_->getReferrers().size()) : 0;
}

void SetupChannel::setName(const zarn::String& name, int option)
{
    if (name == name_)
        return;
    renameSourceWith(name, option);
    name_ = name;
    clearLabelCache();
    nameUtf8_.fill('\0');
    item_->setNameWithLinked(zarn::toUtf8(name));
    nameHash_ = item_->valueHash(VID_NAME);
    if (ownsSensor())
        sensor_->setNameWithLinked(zarn::toUtf8(sensorName()));
}

void SetupChannel::renameSourceWith(const zarn::String& name, int option)
{
    SetupChannel* input = source(ChannelRid::Source).get();
    if (!input || !(input->flags_ & ChannelKind::Input) || (input->flags_ & ChannelKind::FixedInput))
        return;
    if (renamingSource || input == this)
        return;
    const bool same = baseName() == input->baseName();
    if (same || input->referrerCount() == 1) {
        renamingSource = true;
        struct Reset {
            ~Reset() { renamingSource = false; }
        } reset;
        input->setName(channelBaseName(name, flags_) + kSourceSuffix, option);
    }
}

void SetupChannel::swapName(const zarn::GuardedPtr<SetupChannel>& other)
{
    SetupChannel* partner = other.get();
    if (!partner)
        throw zarn::InternalException(zarn::String(u"SetupChannel::swapName needs a live channel"));
    SetupUndoScope scope = labelledScope(*item_, zarn::translate(u"Swap channel name"));
    // The items' names: a channel made in the same batch may not have read
    // the name its item was given yet.
    name_ = text(*partner->item_, VID_NAME);
    partner->name_ = text(*item_, VID_NAME);
    for (SetupChannel* channel : {this, partner}) {
        channel->item_->setUtf16(VID_NAME, channel->name_.c_str());
        channel->nameHash_ = channel->item_->valueHash(VID_NAME);
        channel->clearLabelCache();
        channel->nameUtf8_.fill('\0');
    }
}

void SetupChannel::retargetGaugeReferences(const Channel& target)
{
    const zarn::String name = target.name();
    const zarn::RCPtr<SetupItem> targetItem = target.item();
    for (const zarn::RCPtr<SetupItem>& record : item_->getReferrers()) {
        const zarn::RCPtr<SetupItem> owner = ownerOf(*record);
        if (owner && owner->tid() == TID_XREF)
            continue;
        if (!record->hasValue(VID_NAME))
            continue;
        if (record->tid() != TID_GAUGE && !record->ancestorWithTid(TID_GAUGE))
            continue;
        if (targetItem && record->hasAncestorOrSelf(targetItem.get()))
            continue;
        record->setUtf16(VID_NAME, name.c_str());
    }
}

Channel::Range SetupChannel::editorRange() const
{
    double low = read<double>(*item_, VID_MIN).value_or(0.0);
    double high = read<double>(*item_, VID_MAX).value_or(10.0);
    if (const std::optional<double> editorMin = read<double>(*item_, VID_EDITOR_MIN))
        low = *editorMin;
    if (const std::optional<double> editorMax = read<double>(*item_, VID_EDITOR_MAX))
        high = *editorMax;
    return {std::min(low, high), std::max(low, high)};
}

void SetupChannel::setEditorRange(const Range& range)
{
    SetupUndoScope scope =
        labelledScope(*item_, zarn::translate(u"Change editor range on channel '%0'").arg(name_));
    write<double>(*item_, VID_EDITOR_MIN, range.min);
    write<double>(*item_, VID_EDITOR_MAX, range.max);
}

void SetupChannel::remove()
{
    // A stored cycle of CAN-fed channels leads back here: the removal that
    // is under way goes on, a second one does nothing.
    if (!item_->isValid() || removing_)
        return;
    SetupUndoScope scope = labelledScope(*item_, zarn::translate(u"Remove channel %0").arg(name_));
    // The document's list may delete this channel as soon as its item goes.
    struct Reset {
        zarn::GuardedPtr<SetupChannel> self;
        ~Reset()
        {
            if (SetupChannel* channel = self.get())
                channel->removing_ = false;
        }
    } reset{zarn::GuardedPtr<SetupChannel>(this)};
    removing_ = true;
    removeOwnedSensor();
    if (flags_ & ChannelKind::CanReceived) {
        // The input goes with its only user.
        if (SetupChannel* input = source(ChannelRid::Source).get(); input && input != this) {
            if (input->outputs_.size() >= 2)
                input->refreshLinks();
            if (input->outputs_.size() == 1)
                input->remove();
        }
    }
    if (item_->isValid())
        item_->remove();
}

void SetupChannel::removeChannelItem(const zarn::RCPtr<SetupItem>& item)
{
    // Iterative: each step removes the item and goes on to its CAN input
    // when that input has no other user.
    std::unordered_set<const SetupItem*> seen;
    zarn::RCPtr<SetupItem> at = item;
    if (!at || !at->isValid())
        return;
    SetupUndoScope scope = labelledScope(*at, zarn::translate(u"Remove channel %0").arg(text(*at, VID_NAME)));
    while (at && at->isValid() && seen.insert(at.get()).second) {
        const uint32_t flags = computeKindFlags(*at);
        {
            SetupChannel temporary(at, 0);
            temporary.removeOwnedSensor();
        }
        zarn::RCPtr<SetupItem> next;
        if (flags & ChannelKind::CanReceived)
            if (zarn::RCPtr<SetupItem> input = sourceItemOf(at); input && countOutputUsers(*input) == 1)
                next = std::move(input);
        at->remove();
        at = std::move(next);
    }
}

void SetupChannel::removeItemChannel(const zarn::RCPtr<SetupItem>& item)
{
    if (!item)
        return;
    if (SetupChannel* live = item->channel()) {
        live->remove();
        return;
    }
    SetupChannel temporary(item, 0);
    temporary.remove();
}
