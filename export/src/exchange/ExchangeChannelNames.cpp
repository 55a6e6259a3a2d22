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
    if (const auto* part = dynamic_cast<const SetupChannel*>(&channel); part && part->isDetached())
        return {};
    return channel.asKind(kindFilter);
}

template <class Visit>
void eachChannel(SetupModel& setup, uint32_t kindFilter, Visit visit)
{
    for (const std::weak_ptr<setupparts::Channel>& weak : setup.channelsOfType(kindFilter)) {
        const std::shared_ptr<setupparts::Channel> held = weak.lock();
        if (auto* channel = dynamic_cast<Channel*>(held.get()))
            visit(*channel);
    }
}

template <class Visit>
void eachOutput(SetupModel& setup, Visit visit)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    const int count = root ? root->itemCount(TID_OUTPUT) : 0;
    for (int at = 0; at < count; ++at)
        if (const zarn::RCPtr<SetupItem> item = root->item(TID_OUTPUT, at))
            visit(item);
}

} // namespace

size_t StringHash::operator()(const zarn::String& text) const noexcept
{
    return std::hash<std::u16string_view>()(std::u16string_view(text.c_str(), text.size()));
}

template <class Slot>
void ChannelNameIndex::Table<Slot>::reserve(size_t count)
{
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    slots.assign(size, Slot());
}

ChannelNameIndex::ChannelNameIndex(SetupModel& setup, uint32_t kindFilter) : setup_(setup), kindFilter_(kindFilter)
{
    indexChannels();
    std::vector<zarn::RCPtr<SetupItem>> items;
    eachOutput(setup, [&](const zarn::RCPtr<SetupItem>& item) { items.push_back(item); });
    auto outputs = std::make_shared<Table<OutputSlot>>();
    outputs->reserve(items.size());
    const StringHash hasher;
    for (zarn::RCPtr<SetupItem>& item : items) {
        zarn::String name = exchangevalues::name(*item);
        const size_t hash = hasher(name);
        size_t at = hash & outputs->mask();
        bool seen = false;
        for (; outputs->slots[at].used; at = (at + 1) & outputs->mask())
            if (outputs->slots[at].hash == hash && outputs->slots[at].name == name) {
                seen = true;
                break;
            }
        if (!seen)
            outputs->slots[at] = OutputSlot{hash, true, std::move(item), std::move(name)};
    }
    outputs_ = std::move(outputs);
}

ChannelNameIndex::ChannelNameIndex(const ChannelNameIndex& outputsOf, uint32_t kindFilter)
    : setup_(outputsOf.setup_), kindFilter_(kindFilter), outputs_(outputsOf.outputs_)
{
    indexChannels();
}

void ChannelNameIndex::indexChannels()
{
    const std::vector<std::weak_ptr<setupparts::Channel>> all = setup_.channelsOfType(kindFilter_);
    channels_.reserve(all.size());
    const StringHash hasher;
    for (const std::weak_ptr<setupparts::Channel>& weak : all) {
        const std::shared_ptr<setupparts::Channel> held = weak.lock();
        auto* channel = dynamic_cast<Channel*>(held.get());
        if (channel == nullptr)
            continue;
        zarn::GuardedPtr<Channel> found = asFound(*channel, kindFilter_);
        if (!found)
            continue;
        const zarn::String& name = channel->name();
        const size_t hash = hasher(name);
        size_t at = hash & channels_.mask();
        bool seen = false;
        for (; channels_.slots[at].used; at = (at + 1) & channels_.mask()) {
            const ChannelSlot& slot = channels_.slots[at];
            if (slot.hash == hash && (slot.ownKey ? slot.key : slot.channel->name()) == name) {
                seen = true;
                break;
            }
        }
        if (seen)
            continue;
        ChannelSlot& slot = channels_.slots[at];
        slot.hash = hash;
        slot.used = true;
        if (found->name() != name) {
            slot.ownKey = true;
            slot.key = name;
        }
        slot.channel = std::move(found);
    }
}

zarn::GuardedPtr<Channel> ChannelNameIndex::find(const zarn::String& name) const
{
    const size_t hash = StringHash()(name);
    bool stale = false;
    for (size_t at = hash & channels_.mask(); channels_.slots[at].used; at = (at + 1) & channels_.mask()) {
        const ChannelSlot& slot = channels_.slots[at];
        if (slot.hash != hash || (slot.ownKey && slot.key != name))
            continue;
        if (slot.channel && slot.channel->name() == name)
            return slot.channel;
        // The channel indexed under the name went or was renamed since.
        stale = true;
    }
    if (stale)
        if (zarn::GuardedPtr<Channel> found = setup_.findChannelAs(name, kindFilter_))
            return found;
    const Table<OutputSlot>& outputs = *outputs_;
    for (size_t at = hash & outputs.mask(); outputs.slots[at].used; at = (at + 1) & outputs.mask()) {
        const OutputSlot& slot = outputs.slots[at];
        if (slot.hash != hash || slot.name != name)
            continue;
        if (slot.item && slot.item->isValid())
            return zarn::GuardedPtr<Channel>(setup_.channelOfItem(slot.item).get());
        break;
    }
    return {};
}

size_t TakenChannelNames::countNow() const
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    const auto* model = dynamic_cast<const channels::UnifiedChannelModel*>(&setup_.channelModel());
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
    if (setup_.findChannelAs(name, ChannelKind::Output))
        return true;
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    return root && root->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str());
}

void TakenChannelNames::add(const zarn::String& name)
{
    names_.insert(name);
    if (built_)
        count_ = countNow();
}

} // namespace exchangenames
