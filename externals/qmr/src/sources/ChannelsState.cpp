#include "qmr/sources/LogDataSource.h"

#include <utility>

namespace qmr {

LogDataSource::ChannelsStateImpl::ChannelsStateImpl() = default;

LogDataSource::ChannelsStateImpl::ChannelsStateImpl(const ChannelsStateImpl& other)
    : zarn::thread::RCObjectBase(),
      sharedEntries(other.sharedEntries),
      generation(other.generation),
      channels_(other.channels_),
      all_(other.all_),
      names_(other.names_),
      distance_(other.distance_)
{
}

LogDataSource::ChannelsStateImpl::~ChannelsStateImpl() = default;

void LogDataSource::ChannelsStateImpl::addChannel(LogChannel::Ptr channel)
{
    if (channel)
        channels_.push_back(std::move(channel));
}

void LogDataSource::ChannelsStateImpl::rebuildIndex()
{
    all_ = channels_;
    names_.clear();
    for (const LogChannel::Ptr& channel : all_) {
        names_.emplace(channel->lookupName(), channel.get());
        const zarn::String key = channel->identifierKey();
        if (!key.empty())
            names_[key] = channel.get();
    }
}

LogChannel::Ptr LogDataSource::ChannelsStateImpl::findChannel(const zarn::String& name) const
{
    const auto found = names_.find(name);
    return found == names_.end() ? LogChannel::Ptr() : LogChannel::Ptr(found->second);
}

} // namespace qmr
