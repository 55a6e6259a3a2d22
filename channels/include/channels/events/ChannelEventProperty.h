#pragma once
// A gauge's event that a channel triggers (the menu's navigation events, for
// example), as a read-only property: its value is the trigger channel, its
// editor the channel's trigger row for the event code.

#include <setup/channels/ChannelPolicies.h>

#include "zarn/property/PropInfo.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyBase2.h"

#include <cstdint>

namespace channels {

using ChannelEventPropertyBase = zarn::PropertyBase2<zarn::IntToType<0>, zarn::GuardedPtr<Channel>, ChannelEventPolicy>;
using ChannelEventProperty =
    zarn::Property2<ChannelEventPropertyBase, zarn::PropertyAccessorValueReadOnly<zarn::GuardedPtr<Channel>>>;

// Files the property in the set; its policy carries the event code for the
// editor and the borderless style.
zarn::PropertyPtr addChannelEventProperty(zarn::Properties& properties, const zarn::GuardedPtr<Channel>& channel,
                                          uint8_t eventCode, const zarn::PropInfoPtr& description);

} // namespace channels
