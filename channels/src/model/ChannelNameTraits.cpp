#include <channels/model/ChannelNameTraits.h>

#include <setup/channels/Channel.h>

#include "zarn/base/Format.h"

namespace channels {

ChannelNameTraits::ChannelNameTraits(const zarn::String& heading)
{
    Column name;
    name.headerText = zarn::translate(heading).str();
    name.textFn = [](const zarn::GuardedPtr<Channel>& channel) {
        return channel ? channel->name() : zarn::String();
    };
    columns.push_back(std::move(name));
}

} // namespace channels
