#pragma once
// The notifications tab's list: the notification channels of a filtered
// channel list under the heading "Notification Channel".

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelNameTraits.h>

#include "zarn/model/ModelProxyTraits.h"

namespace channels {

class NotificationsModelProxyTraits : public ChannelNameTraits {
public:
    NotificationsModelProxyTraits() : ChannelNameTraits(u"Notification Channel") {}
};

class NotificationsModelProxy : public zarn::ModelProxyTraits<ChannelFilterModel, NotificationsModelProxyTraits> {};

} // namespace channels
