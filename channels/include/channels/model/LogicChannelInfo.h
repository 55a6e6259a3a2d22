#pragma once
// A logic channel's timing and latching: the delay before it triggers, the
// time after which it may trigger again, whether it latches and which
// channel resets the latch. The values are cached from the document; each
// write is one labelled undo step. The two times live on the first
// condition, so a channel without conditions stores none.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>

class Channel;
class SetupItem;

namespace channels {

class LogicChannelInfo {
public:
    // The largest times the stored widths hold: 16 and 32 bits of milliseconds.
    static constexpr double kMaxPreDelaySeconds = 65.535;
    static constexpr double kMaxRetriggerSeconds = 4294967.295;
    // The channel item's reference to the latch-reset channel.
    static constexpr uint16_t kLatchResetReference = 67;

    // No channel: every field empty or zero.
    LogicChannelInfo() = default;
    // zarn::InternalException "LogicChannelInfo: Expected a logic channel"
    // for a live channel without the logic kind.
    explicit LogicChannelInfo(const zarn::GuardedPtr<Channel>& channel);

    void reload();

    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }
    const zarn::RCPtr<SetupItem>& sensorItem() const noexcept { return sensor_; }
    // Null when the channel is gone.
    zarn::RCPtr<SetupItem> channelItem() const;
    // The first condition; null without one.
    zarn::RCPtr<SetupItem> timeoutItem() const;
    zarn::String channelName() const;

    bool latch() const noexcept { return latch_; }
    bool hasRetrigger() const noexcept { return retrigger_ != 0; }
    double retriggerSeconds() const noexcept { return retrigger_ / 1000.0; }
    double preDelaySeconds() const noexcept { return preDelay_ / 1000.0; }

    void setLatch(bool on);
    // Milliseconds cut toward zero, kept to 0 .. the stored width's largest
    // time, so what is shown afterwards is what the display gets. Nothing
    // without a timeout item.
    void setRetriggerTime(double seconds);
    void setPreDelayTime(double seconds);

    zarn::GuardedPtr<Channel> latchResetChannel() const;
    // An empty channel clears it. A circular choice throws the channel's
    // refusal, and the step is taken back.
    void setLatchResetChannel(const zarn::GuardedPtr<Channel>& reset);

private:
    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupItem> sensor_;
    uint32_t retrigger_ = 0;
    uint16_t preDelay_ = 0;
    bool latch_ = false;
};

} // namespace channels
