/*
 * Sets up a single name column for tables of channels; the name is read from the channel on each
 * call, and the Editable flag is cleared where the channel is gone or predefined.
 */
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
    name.flagsFn = [](const zarn::GuardedPtr<Channel>& channel) {
        zarn::ModelFlags flags = zarn::kDefaultModelFlags;
        if (!channel || channel->isPredefined())
            flags.setFlag(zarn::ModelFlag::Editable, false);
        return flags;
    };
    columns.push_back(std::move(name));
}

} // namespace channels
