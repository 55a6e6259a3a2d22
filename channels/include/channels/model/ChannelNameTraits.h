#pragma once
// Column traits of the one-column channel lists that show a filtered channel
// list under a heading of their own (timers, notifications).

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"

class Channel;

namespace channels {

class ChannelNameTraits : public zarn::ModelTraits<zarn::GuardedPtr<Channel>> {
public:
    // One column headed by the translated heading, showing the channel's name;
    // a channel that died shows nothing. A predefined channel's name is not
    // edited in place, as its form shows it read-only.
    explicit ChannelNameTraits(const zarn::String& heading);
};

} // namespace channels
