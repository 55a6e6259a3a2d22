#pragma once
// The timers tab's list: the timer channels of a filtered channel list under
// the heading "Timer Channel".

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelNameTraits.h>

#include "zarn/model/ModelProxyTraits.h"

namespace channels {

class TimerModelProxyTraits : public ChannelNameTraits {
public:
    TimerModelProxyTraits() : ChannelNameTraits(u"Timer Channel") {}
};

class TimerModelProxy : public zarn::ModelProxyTraits<ChannelFilterModel, TimerModelProxyTraits> {};

} // namespace channels
