#pragma once
// What the transmit message and signal records share: a stored value or its
// default, and the setup channel behind a channel of either kind.

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <cstdint>

namespace can::transmit {

// The stored value, or the fallback when it is absent or there is no item.
template <class T>
T storedOr(const SetupItem* item, uint16_t vid, T fallback)
{
    T value{};
    if (item && item->hasValue(vid) && item->getValueTP(vid, &value))
        return value;
    return fallback;
}

// A setup channel itself, or a unified channel's primary part.
inline SetupChannel* setupChannelOf(Channel* channel)
{
    if (!channel)
        return nullptr;
    if (SetupChannel* own = channel->setupChannel())
        return own;
    return channel->primaryChannel().get();
}

} // namespace can::transmit
