#pragma once
// The monitor setup's list: one row per monitor entry item, showing the
// channel its reference 66 points at, picked in place.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

class Channel;
class SetupItem;

namespace channels {

class ChannelFilterModel;

class MonitorChannelModelTraits : public zarn::ModelTraits<zarn::RCPtr<SetupItem>> {
public:
    // The reference of an entry that names its channel.
    static constexpr uint16_t kChannelReference = 66;

    MonitorChannelModelTraits();

    // The channels the picker offers and among which an entry's channel is
    // looked up.
    zarn::GuardedPtr<ChannelFilterModel> channels;
    // Where an entry's channel is looked up when that differs from the
    // choices: the program monitors hidden channels of its own too.
    zarn::GuardedPtr<ChannelFilterModel> lookup;

    // The channel of the entry's reference, or null.
    Channel* channelOf(const zarn::RCPtr<SetupItem>& entry) const;
    // The channel's name; when it is not found, the name stored at the last
    // write in braces.
    zarn::String text(const zarn::RCPtr<SetupItem>& entry) const;
    // What a pick writes, as the step "Set monitor channel": the entry takes
    // the name of the picked channel's setup item and refers to it, or loses
    // its reference when that channel has no item. Nothing for an emptied
    // picker, a channel that is gone or an entry that is. True when written.
    static bool setChannel(const zarn::RCPtr<SetupItem>& entry, const zarn::GuardedPtr<Channel>& picked);
    // The write itself, with the picked channel's setup item (null or gone:
    // the reference is removed and the stored name kept).
    static bool writeChannelItem(const zarn::RCPtr<SetupItem>& entry, const zarn::RCPtr<SetupItem>& item);
};

class MonitorChannelModel : public zarn::VectorModel<zarn::RCPtr<SetupItem>, MonitorChannelModelTraits> {
public:
    void setChannels(ChannelFilterModel* channels) { traits_.channels = channels; }
    void setLookupChannels(ChannelFilterModel* lookup) { traits_.lookup = lookup; }
};

} // namespace channels
