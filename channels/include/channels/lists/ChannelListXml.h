#pragma once
// The channel list's own clipboard text: a channel_list element with one
// channel element per channel, setup channels found again by name and TID,
// unified channels by name. Needs no window toolkit.

#include "zarn/base/GuardedObject.h"

#include <string>
#include <string_view>
#include <vector>

class Channel;
class Setup;

namespace channels {

// The channel list as XML text; channels that died are left out.
std::string writeChannelListXml(const std::vector<zarn::GuardedPtr<Channel>>& channels);
// The live channels of the setup that the XML names, in order; text that is
// not a channel list gives none.
std::vector<zarn::GuardedPtr<Channel>> readChannelListXml(Setup& setup, std::string_view xml);

} // namespace channels
