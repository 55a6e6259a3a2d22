/*
 * Holds the latch flag and two times of one logic channel in memory and writes changes through to
 * the setup document. Construction checks the channel kind and loads the values with reload();
 * each setter then updates the cached member and the stored value inside one labelled undo step.
 * The latch sits on the channel's own item, the times on the first item of the sensor's TID_GROUP.
 * The latch reset channel is not cached but read from and written to the channel directly.
 */
#include <channels/model/LogicChannelInfo.h>

#include <channels/model/InputReferences.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <cmath>
#include <limits>

namespace channels {

namespace {

// Seconds as whole milliseconds of the stored width, cut toward zero. Kept
// inside the width rather than wrapped: 70 s must not store 4464 ms, nor a
// negative time a huge one. NaN stores 0. A typed decimal time is first
// rounded at the microsecond: 1.001 s is 1000.9999... ms in binary.
template <class T>
T millisecondsOf(double seconds)
{
    const double ms = std::round(seconds * 1e6) / 1000.0;
    // Written as a negation because a comparison with NaN is false: `ms <= 0.0` would let NaN
    // through to the integer cast, whose result is then undefined.
    if (!(ms > 0.0))
        return 0;
    // The limit is tested before the cast, since casting a double that the target type cannot hold
    // is undefined. 70 s is 70000 ms: uint16_t stores 65535, while uint32_t keeps 70000. 0.0015 s
    // is 1.5 ms and stores 1.
    constexpr double most = std::numeric_limits<T>::max();
    return ms >= most ? std::numeric_limits<T>::max() : static_cast<T>(std::trunc(ms));
}

// Nothing without a timeout item: a channel without conditions keeps no times.
template <class T>
void setTime(const zarn::RCPtr<SetupItem>& timeouts, uint16_t vid, T& cached, double seconds,
             const zarn::String& label)
{
    if (!timeouts)
        return;
    SetupUndoStep::run(*timeouts->setup(), label, [&](SetupUndoScope&) {
        // The cache takes the converted milliseconds rather than the seconds passed in, so it
        // equals the stored value after cutting and clamping.
        cached = millisecondsOf<T>(seconds);
        timeouts->insertValueT<T>(vid, cached);
    });
}

template <class T>
void readInto(const zarn::RCPtr<SetupItem>& item, uint16_t vid, T& cached, T fallback)
{
    T value{};
    cached = item->getValueTP<T>(vid, &value) ? value : fallback;
}

} // namespace

LogicChannelInfo::LogicChannelInfo(const zarn::GuardedPtr<Channel>& channel) : channel_(channel)
{
    // An empty handle ends construction early, with no sensor and nothing loaded.
    Channel* alive = channel_.get();
    if (!alive)
        return;
    // Must be set before reload(), because timeoutItem() looks for the times under this sensor.
    sensor_ = alive->sensor();
    if ((alive->kindFlags() & ChannelKind::Alarm) == 0)
        throw zarn::InternalException(zarn::translate(u"LogicChannelInfo: Expected a logic channel").str());
    reload();
}

void LogicChannelInfo::reload()
{
    if (const zarn::RCPtr<SetupItem> item = channelItem()) {
        uint8_t on = 0;
        // Any stored non-zero byte counts as on, and a missing value as off.
        latch_ = item->getValueTP<uint8_t>(VID_LATCH, &on) ? on != 0 : false;
    }
    if (const zarn::RCPtr<SetupItem> timeouts = timeoutItem()) {
        // The widths differ: the pre-delay is 16 bits and tops out at 65535 ms, the retrigger time
        // has 32 bits. Reads and setters must use the same type for each id.
        readInto<uint16_t>(timeouts, VID_TIME_DELAY_MS, preDelay_, 0);
        readInto<uint32_t>(timeouts, VID_LONG, retrigger_, 0);
    }
}

zarn::RCPtr<SetupItem> LogicChannelInfo::channelItem() const
{
    return ownItemOf(channel_.get());
}

zarn::RCPtr<SetupItem> LogicChannelInfo::timeoutItem() const
{
    // The count is checked first, so item 0 is requested only from a group that has one. The null
    // returned otherwise makes setTime() do nothing.
    return sensor_ && sensor_->isValid() && sensor_->itemCount(TID_GROUP) > 0 ? sensor_->item(TID_GROUP, 0)
                                                                              : nullptr;
}

zarn::String LogicChannelInfo::channelName() const
{
    Channel* alive = channel_.get();
    return alive ? alive->name() : zarn::String();
}

void LogicChannelInfo::setLatch(bool on)
{
    const zarn::RCPtr<SetupItem> item = channelItem();
    if (!item)
        return;
    SetupUndoStep::run(*item->setup(),
                       zarn::translate(u"Set logic channel '%0' latch = %1").arg(channelName()).argBool(on).str(),
                       [&](SetupUndoScope&) {
                           latch_ = on;
                           item->insertValueT<uint8_t>(VID_LATCH, on ? 1 : 0);
                       });
}

void LogicChannelInfo::setRetriggerTime(double seconds)
{
    setTime(timeoutItem(), VID_LONG, retrigger_, seconds,
            zarn::translate(u"Set logic channel retrigger time (%0)").arg(channelName()).str());
}

void LogicChannelInfo::setPreDelayTime(double seconds)
{
    setTime(timeoutItem(), VID_TIME_DELAY_MS, preDelay_, seconds,
            zarn::translate(u"Set logic channel pre-delay time (%0)").arg(channelName()).str());
}

zarn::GuardedPtr<Channel> LogicChannelInfo::latchResetChannel() const
{
    Channel* alive = channel_.get();
    return alive ? zarn::GuardedPtr<Channel>(alive->source(kLatchResetReference).get()) : zarn::GuardedPtr<Channel>();
}

void LogicChannelInfo::setLatchResetChannel(const zarn::GuardedPtr<Channel>& reset)
{
    Channel* alive = channel_.get();
    const zarn::RCPtr<SetupItem> item = channelItem();
    if (!alive || !item)
        return;
    // The label is built before the step starts. An empty handle is passed to setSource() like any
    // other; only the label differs.
    const zarn::String label =
        reset ? zarn::translate(u"Set logic channel '%0' latch reset channel '%1'")
                    .arg(channelName())
                    .arg(reset->name())
                    .str()
              : zarn::translate(u"Clear logic channel '%0' latch reset channel").arg(channelName()).str();
    SetupUndoStep::run(*item->setup(), label,
                       [&](SetupUndoScope&) { alive->setSource(kLatchResetReference, reset); });
}

} // namespace channels
