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

ChannelNameIndex::ChannelNameIndex(SetupModel& setup, uint32_t kindFilter) : setup_(setup), kindFilter_(kindFilter)
{
    indexChannels();
    auto outputs = std::make_shared<Outputs>();
    eachOutput(setup, [&](const zarn::RCPtr<SetupItem>& item) {
        outputs->try_emplace(exchangevalues::name(*item), item);
    });
    outputs_ = std::move(outputs);
}

ChannelNameIndex::ChannelNameIndex(const ChannelNameIndex& outputsOf, uint32_t kindFilter)
    : setup_(outputsOf.setup_), kindFilter_(kindFilter), outputs_(outputsOf.outputs_)
{
    indexChannels();
}

void ChannelNameIndex::indexChannels()
{
    eachChannel(setup_, kindFilter_, [&](Channel& channel) {
        if (const zarn::GuardedPtr<Channel> found = asFound(channel, kindFilter_))
            channels_.try_emplace(channel.name(), found);
    });
}

zarn::GuardedPtr<Channel> ChannelNameIndex::find(const zarn::String& name) const
{
    if (const auto at = channels_.find(name); at != channels_.end()) {
        if (at->second && at->second->name() == name)
            return at->second;
        // A channel that went since is looked for as findChannelAs would.
        if (zarn::GuardedPtr<Channel> found = setup_.findChannelAs(name, kindFilter_))
            return found;
    }
    if (const auto at = outputs_->find(name); at != outputs_->end() && at->second && at->second->isValid())
        return zarn::GuardedPtr<Channel>(setup_.channelOfItem(at->second).get());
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
