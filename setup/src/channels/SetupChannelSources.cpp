// A channel's inputs: reading and setting sources, the cycle check, the root
// of the primary-input chain and what depends on the sources.

#include <setup/channels/SetupChannel.h>

#include "channels/ChannelValues.h"

#include <setup/channels/InputModifierChain.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <unordered_set>

using namespace channelvalues;

namespace {

// Both setters that check for a cycle come here before they write anything, so a refused source
// leaves the stored references as they were.
[[noreturn]] void refuseCycle()
{
    throw zarn::Exception(zarn::translate(u"Can't set a source channel that would cause a circular reference"));
}

// Points input `id` (its chain's last modifier when it has modifiers) at the
// source, or removes that reference; a modifier another reader shares is
// copied first, so the other reader keeps its source.
void setChainSource(const zarn::RCPtr<SetupItem>& item, uint16_t id, const zarn::RCPtr<SetupItem>& source)
{
    InputModifierChain(item, id).setSource(source);
}

} // namespace

// Empty both when the item is no longer valid and when nothing feeds the input, so callers need
// only test the pointer.
zarn::GuardedPtr<SetupChannel> SetupChannel::source(uint16_t id) const
{
    if (!item_->isValid())
        return {};
    const zarn::RCPtr<SetupItem> at = chainSourceItem(*item_, id);
    return at ? zarn::GuardedPtr<SetupChannel>(at->channel()) : zarn::GuardedPtr<SetupChannel>();
}

bool SetupChannel::wouldCreateCycle(const SetupItem* candidate) const
{
    return SetupItem::isReachable(item_.get(), candidate);
}

// The given channel is narrowed to its numeric output or, failing that, its input. One that offers
// neither leaves `candidate` empty, which clears the input just as an empty argument does.
void SetupChannel::setSource(uint16_t id, const zarn::GuardedPtr<Channel>& channel)
{
    zarn::GuardedPtr<Channel> candidate;
    if (Channel* given = channel.get()) {
        candidate = given->asKind(ChannelKind::NumericOutput);
        if (!candidate.isValid())
            candidate = given->asKind(ChannelKind::Input);
    }
    const zarn::GuardedPtr<SetupChannel> current = source(id);
    Channel* now = current.get();
    // Two empty pointers also compare equal, so clearing an input that has no source ends here
    // without a write.
    if (candidate.get() == now)
        return;
    if (Channel* chosen = candidate.get()) {
        const zarn::RCPtr<SetupItem> target = chosen->item();
        if (SetupItem::isReachable(item_.get(), target.get()))
            refuseCycle();
        setChainSource(item_, id, target);
    } else {
        setChainSource(item_, id, nullptr);
    }
}

// Works on the stored item alone, so no channel object is needed. A null `source` skips the cycle
// check, because removing a reference can't close a loop.
void SetupChannel::setSourceItemOf(const zarn::RCPtr<SetupItem>& item, const zarn::RCPtr<SetupItem>& source)
{
    if (!item)
        return;
    if (source && SetupItem::isReachable(item.get(), source.get()))
        refuseCycle();
    setChainSource(item, ChannelRid::Source, source);
}

// Accepts the numeric output only, without the second try for an input that setSource makes. A
// channel with no such output counts as none and clears the source.
void SetupChannel::setSourceChannelOf(const zarn::RCPtr<SetupItem>& item, const zarn::GuardedPtr<Channel>& channel)
{
    zarn::GuardedPtr<Channel> wanted;
    if (Channel* given = channel.get())
        wanted = given->asKind(ChannelKind::NumericOutput);
    const zarn::GuardedPtr<SetupChannel> current = sourceChannelOf(item);
    if (wanted.get() == static_cast<Channel*>(current.get()))
        return;
    Channel* chosen = wanted.get();
    setSourceItemOf(item, chosen ? chosen->item() : nullptr);
}

zarn::RCPtr<SetupItem> SetupChannel::sourceItemOf(const zarn::RCPtr<SetupItem>& item)
{
    return item && item->isValid() ? chainSourceItem(*item, ChannelRid::Source) : nullptr;
}

zarn::GuardedPtr<SetupChannel> SetupChannel::sourceChannelOf(const zarn::RCPtr<SetupItem>& item)
{
    const zarn::RCPtr<SetupItem> at = sourceItemOf(item);
    return at ? zarn::GuardedPtr<SetupChannel>(at->channel()) : zarn::GuardedPtr<SetupChannel>();
}

// Follows the stored references one by one, so modifier items on the way are steps like others. An
// item without a source is its own root. With A fed by B and B by C the answer is C; with A fed by
// B and B by A, the second step meets A again and the answer is null.
zarn::RCPtr<SetupItem> SetupChannel::rootSourceItemOf(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !item->isValid())
        return item;
    // A chain that runs into a stored cycle has no root.
    zarn::RCPtr<SetupItem> at = item;
    std::unordered_set<const SetupItem*> seen{at.get()};
    while (zarn::RCPtr<SetupItem> next = at->getReference(ChannelRid::Source)) {
        // `seen` starts with the item itself, so a loop back to the start is caught too. The size
        // limit also ends a chain that never repeats but is too long, with the same null result.
        if (!seen.insert(next.get()).second || seen.size() > kMaxWalk)
            return nullptr;
        at = std::move(next);
    }
    return at;
}

zarn::RCPtr<SetupItem> SetupChannel::rootSourceItem() const
{
    return rootSourceItemOf(item_);
}

zarn::GuardedPtr<Channel> SetupChannel::rootSource() const
{
    const zarn::RCPtr<SetupItem> root = rootSourceItem();
    // A channel with no source is its own root and is returned directly, without asking the
    // document for the channel of its item.
    if (root == item_)
        return zarn::GuardedPtr<Channel>(const_cast<SetupChannel*>(this));
    return zarn::GuardedPtr<Channel>(setup()->channelOfItem(root).get());
}

// Reads the name from the referenced item, so it works even when no channel object is found for
// the source. sourceLabel relies on this as its last resort.
zarn::String SetupChannel::sourceName() const
{
    if (isInput())
        return name_;
    const zarn::RCPtr<SetupItem> at = reference(ChannelRid::Source);
    return at ? text(*at, VID_NAME) : zarn::String();
}

zarn::String SetupChannel::sourceLabel()
{
    if (isInput())
        return label();
    if (SetupChannel* at = source(ChannelRid::Source).get())
        return at->label();
    return setup()->channelModel().labelForName(sourceName());
}

// Looks one step up only; canPort follows the chain to its root.
bool SetupChannel::isFedByCanInput() const
{
    const SetupChannel* at = source(ChannelRid::Source).get();
    return at && at->isCanReceivedInput();
}

// Gives -1 when the root isn't received over CAN, and also when a stored cycle leaves no root. A
// port stored on the root item wins over the one the document works out.
int SetupChannel::canPort() const
{
    const zarn::RCPtr<SetupItem> root = rootSourceItem();
    if (!root || !isReceivedOverCan(*root))
        return -1;
    if (root->hasValue(VID_CAN_PORT))
        return read<uint8_t>(*root, VID_CAN_PORT).value_or(0);
    return setup()->canPortOfSource(root);
}

bool SetupChannel::hasLoggableRoot() const
{
    if (!(flags_ & ChannelKind::Output))
        return false;
    Channel* root = rootSource().get();
    if (!root)
        return false;
    const zarn::RCPtr<SetupItem> q = root->item();
    if (!q)
        return false;
    // Only a TID_A2D root without a log index has to pass the number test. Number 255 passes and
    // 256 doesn't; a missing number reads as 0xFFFF and so fails.
    if (q->tid() != TID_A2D || q->hasValue(VID_LOG_INDEX))
        return true;
    return read<uint16_t>(*q, VID_IDNUM).value_or(0xFFFF) < 256;
}

// Walks from each input reference for as long as the items are modifiers, so the source channel at
// the end of a chain is never compared.
bool SetupChannel::containsModifierItem(const SetupItem* modifier) const
{
    const zarn::RCPtr<SetupGroup> records = item_->group(TID_REFERENCE, 1);
    for (int i = 0, n = records ? records->size() : 0; i < n; ++i) {
        const zarn::RCPtr<SetupItem> record = records->item(i);
        const uint16_t rid = record ? read<uint16_t>(*record, VID_RID).value_or(0) : 0;
        if (!isInputReferenceId(rid))
            continue;
        // Made anew for each input, so a modifier that two inputs share isn't taken for a loop on
        // the second walk.
        std::unordered_set<const SetupItem*> seen;
        for (zarn::RCPtr<SetupItem> at = item_->getReference(rid); at && isModifierItem(*at);
             at = at->getReference(ChannelRid::Source)) {
            if (at.get() == modifier)
                return true;
            if (!seen.insert(at.get()).second || seen.size() > kMaxWalk)
                break;
        }
    }
    return false;
}

// Counts references, not distinct outputs: an output that reads the item through two of its inputs
// adds 2.
int SetupChannel::countOutputUsers(const SetupItem& item)
{
    int users = 0;
    for (const zarn::RCPtr<SetupItem>& record : item.getReferrers()) {
        if (!isInputReferenceId(read<uint16_t>(*record, VID_RID).value_or(0)))
            continue;
        if (const zarn::RCPtr<SetupItem> owner = ownerOf(*record); owner && owner->tid() == TID_OUTPUT)
            ++users;
    }
    return users;
}

bool SetupChannel::isShownOnScreenPage(const SetupItem& item)
{
    for (const zarn::RCPtr<SetupItem>& record : item.getReferrers()) {
        const zarn::RCPtr<SetupItem> owner = ownerOf(*record);
        if (!owner || owner->tid() != TID_GAUGE)
            continue;
        const zarn::RCPtr<SetupItem> page = owner->parentItem();
        // A page whose number is 0 or missing doesn't count, and the search goes on with the next
        // referrer.
        if (page && page->tid() == TID_SCREEN_PAGES && read<uint16_t>(*page, VID_IDNUM).value_or(0) != 0)
            return true;
    }
    return false;
}

bool SetupChannel::isShownOnScreenPage() const
{
    return isShownOnScreenPage(*item_);
}

bool SetupChannel::isTimeValued() const
{
    // A freeze channel asks its source; a chain of freezes that loops ends here.
    const SetupChannel* at = this;
    std::unordered_set<const SetupChannel*> seen;
    while (at && seen.insert(at).second && seen.size() <= kMaxWalk) {
        // The timer flag decides before the sensor kind is looked at, also for a channel reached
        // through a freeze.
        if (at->flags_ & ChannelKind::Timer)
            return true;
        switch (at->sensorKind()) {
        case TID_LAP_TIME_SSR: {
            const uint8_t type = read<uint8_t>(*at->item_, VID_LT_TYPE).value_or(0);
            if (type == 10 || type == 11)
                return false;
            // A missing flag reads as 1, so a lap time counts as a time unless 0 is stored or its
            // type is 10 or 11.
            return read<uint8_t>(*at->item_, VID_BOOL).value_or(1) != 0;
        }
        case TID_ETA_SSR:
        case TID_TIME_OF_DAY:
            return true;
        case TID_FREEZE:
            // The only case that goes round again. A freeze without a source makes `at` null,
            // which ends the loop with false.
            at = at->source(ChannelRid::Source).get();
            break;
        default:
            return false;
        }
    }
    return false;
}

bool SetupChannel::hasLapTimeSensor() const
{
    return sensorKind() == TID_LAP_TIME_SSR;
}
