/*
 * Answers name look-ups during an import from hash tables instead of walking the setup each time.
 * An index first reads the setup's channels and outputs into tables; find then takes a hit from
 * the channel table, falls back to the setup when that hit is out of date, and last tries the
 * inputs and outputs read from the items. A second index can share the first one's output table.
 * The set of taken names works the other way round: a miss is trusted, while a hit is confirmed
 * against the setup.
 */
#include "ExchangeChannelNames.h"

#include "ExchangeValues.h"

#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include <functional>
#include <memory>
#include <string_view>

namespace exchangenames {

namespace {

// What findChannelAs gives for the channel: itself as the kind, or nothing
// for a channel whose item is gone.
zarn::GuardedPtr<Channel> asFound(Channel& channel, uint32_t kindFilter)
{
    // Only a SetupChannel can be detached; other channels go straight to asKind, which may also
    // give nothing.
    if (const auto* part = dynamic_cast<const SetupChannel*>(&channel); part && part->isDetached())
        return {};
    return channel.asKind(kindFilter);
}

using ChannelList = std::vector<std::weak_ptr<setupparts::Channel>>;

template <class Visit>
void eachChannelIn(const ChannelList& list, Visit visit)
{
    for (const std::weak_ptr<setupparts::Channel>& weak : list) {
        // The lock keeps the channel alive during the visit. An expired entry locks to null, which
        // the cast passes on, so it is skipped.
        const std::shared_ptr<setupparts::Channel> held = weak.lock();
        if (auto* channel = dynamic_cast<Channel*>(held.get()))
            visit(*channel);
    }
}

template <class Visit>
void eachChannel(SetupModel& setup, uint32_t kindFilter, Visit visit)
{
    eachChannelIn(setup.channelsOfType(kindFilter), visit);
}

template <class Visit>
void eachItemOf(SetupModel& setup, uint16_t tid, Visit visit)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    const int count = root ? root->itemCount(tid) : 0;
    for (int at = 0; at < count; ++at)
        if (const zarn::RCPtr<SetupItem> item = root->item(tid, at))
            visit(item);
}

template <class Visit>
void eachOutput(SetupModel& setup, Visit visit)
{
    eachItemOf(setup, TID_OUTPUT, visit);
}

// The setup item's own inputs: an import makes some while the channel list
// waits for the end of its step to list them.
constexpr uint16_t kInputTids[] = {TID_A2D, TID_SOURCE, TID_SPEED_SSR};

} // namespace

size_t StringHash::operator()(const zarn::String& text) const noexcept
{
    return std::hash<std::u16string_view>()(std::u16string_view(text.c_str(), text.size()));
}

template <class Entry>
void ChannelNameIndex::Table<Entry>::reserve(size_t count)
{
    // The size stays a power of two because the probing masks with size - 1. For 100 entries it
    // doubles from 16 to 256, the first size not below 200. Entries already held are dropped.
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    slots.assign(size, Slot());
    entries.clear();
    entries.reserve(count);
}

template <class Entry>
template <class Visit>
bool ChannelNameIndex::Table<Entry>::find(size_t hash, Visit&& visit) const
{
    // The low bits of the hash choose the first slot and the upper 32 bits are the tag, so most
    // mismatches are settled without reading an entry. The loop ends because at least half of the
    // slots are free.
    const size_t mask = slots.size() - 1;
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t at = hash & mask; slots[at].entry != 0; at = (at + 1) & mask)
        if (slots[at].tag == tag)
            if (const Entry& entry = entries[slots[at].entry - 1]; entry.hash == hash && visit(entry))
                return true;
    return false;
}

template <class Entry>
void ChannelNameIndex::Table<Entry>::add(Entry entry)
{
    if (2 * (entries.size() + 1) > slots.size()) {
        // Grown only past the count reserved for.
        std::vector<Entry> held = std::move(entries);
        // With 16 slots the ninth entry gets here (18 > 16): reserve(17) makes 64 slots, and the
        // eight held entries go back in their old order without growing again.
        reserve(2 * held.size() + 1);
        for (Entry& each : held)
            add(std::move(each));
    }
    const size_t mask = slots.size() - 1;
    size_t at = entry.hash & mask;
    while (slots[at].entry != 0)
        at = (at + 1) & mask;
    slots[at] = Slot{static_cast<uint32_t>(entry.hash >> 32), static_cast<uint32_t>(entries.size() + 1)};
    entries.push_back(std::move(entry));
}

ChannelNameIndex::ChannelNameIndex(SetupModel& setup, uint32_t kindFilter) : setup_(setup), kindFilter_(kindFilter)
{
    indexChannels();
    auto outputs = std::make_shared<Table<OutputEntry>>();
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    outputs->reserve(root ? static_cast<size_t>(root->itemCount(TID_OUTPUT)) : 0);
    const StringHash hasher;
    // Each output's name is read while the walk is at it.
    eachOutput(setup, [&](const zarn::RCPtr<SetupItem>& item) {
        zarn::String name = exchangevalues::name(*item);
        const size_t hash = hasher(name);
        // The first output of a name wins; later duplicates are left out.
        if (!outputs->find(hash, [&](const OutputEntry& entry) { return entry.name == name; }))
            outputs->add(OutputEntry{hash, item, std::move(name)});
    });
    outputs_ = std::move(outputs);
}

ChannelNameIndex::ChannelNameIndex(const ChannelNameIndex& outputsOf, uint32_t kindFilter)
    : setup_(outputsOf.setup_), kindFilter_(kindFilter), outputs_(outputsOf.outputs_)
{
    indexChannels();
    // Only an index for inputs reads the input items; otherwise inputs_ stays empty and find
    // passes through it.
    if ((kindFilter & ChannelKind::Input) == 0)
        return;
    const StringHash hasher;
    for (const uint16_t tid : kInputTids)
        eachItemOf(setup_, tid, [&](const zarn::RCPtr<SetupItem>& item) {
            zarn::String name = exchangevalues::name(*item);
            const size_t hash = hasher(name);
            if (!inputs_.find(hash, [&](const OutputEntry& entry) { return entry.name == name; }))
                inputs_.add(OutputEntry{hash, item, std::move(name)});
        });
}

void ChannelNameIndex::indexChannels()
{
    const ChannelList all = setup_.channelsOfType(kindFilter_);
    channels_.reserve(all.size());
    const StringHash hasher;
    eachChannelIn(all, [&](Channel& channel) {
        zarn::GuardedPtr<Channel> found = asFound(channel, kindFilter_);
        // This comes before the name is claimed, so a channel that is gone does not hide a later
        // live one of the same name.
        if (!found)
            return;
        const zarn::String& name = channel.name();
        const size_t hash = hasher(name);
        if (channels_.find(hash, [&](const ChannelEntry& entry) { return entry.keyed->name() == name; }))
            return;
        ChannelEntry entry;
        entry.hash = hash;
        entry.channel = std::move(found);
        entry.keyed = &channel;
        channels_.add(std::move(entry));
    });
}

zarn::GuardedPtr<Channel> ChannelNameIndex::find(const zarn::String& name) const
{
    const size_t hash = StringHash()(name);
    zarn::GuardedPtr<Channel> result;
    bool stale = false;
    channels_.find(hash, [&](const ChannelEntry& entry) {
        if (entry.channel && entry.channel->name() == name) {
            result = entry.channel;
            return true;
        }
        // The channel indexed under the name went or was renamed since, or
        // is found as a part of another name.
        stale = true;
        // Going on lets another entry with the same hash still match. A mere hash collision also
        // sets stale, which costs one extra look-up in the setup.
        return false;
    });
    if (result)
        return result;
    if (stale)
        if (zarn::GuardedPtr<Channel> found = setup_.findChannelAs(name, kindFilter_))
            return found;
    const auto byItem = [&](const OutputEntry& entry) {
        if (entry.name != name)
            return false;
        if (entry.item && entry.item->isValid())
            result = zarn::GuardedPtr<Channel>(setup_.channelOfItem(entry.item).get());
        // The name matched, so the search stops even if the item is no longer valid; result is
        // then empty, and after an input the outputs are still tried.
        return true;
    };
    inputs_.find(hash, byItem);
    if (!result)
        outputs_->find(hash, byItem);
    return result;
}

size_t TakenChannelNames::countNow() const
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    const auto* model = dynamic_cast<const channels::UnifiedChannelModel*>(&setup_.channelModel());
    // The sum serves only to notice change, so it need not equal the number of distinct names.
    return (model ? model->size() : 0) + static_cast<size_t>(root ? root->itemCount(TID_OUTPUT) : 0);
}

void TakenChannelNames::rebuild()
{
    names_.clear();
    eachChannel(setup_, ChannelKind::Output, [&](Channel& channel) { names_.insert(channel.name()); });
    eachOutput(setup_, [&](const zarn::RCPtr<SetupItem>& item) { names_.insert(exchangevalues::name(*item)); });
    count_ = countNow();
    built_ = true;
}

bool TakenChannelNames::taken(const zarn::String& name)
{
    if (!built_ || countNow() != count_)
        rebuild();
    if (!names_.contains(name))
        return false;
    // The set may still hold the name of a channel since removed, so a hit alone does not prove
    // the name taken.
    if (setup_.findChannelAs(name, ChannelKind::Output))
        return true;
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    return root && root->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str());
}

void TakenChannelNames::add(const zarn::String& name)
{
    names_.insert(name);
    // Taking the count again keeps the next taken() from rebuilding for a channel already told of.
    // Before the first build there is no count to keep, and the rebuild clears the set anyway.
    if (built_)
        count_ = countNow();
}

} // namespace exchangenames
