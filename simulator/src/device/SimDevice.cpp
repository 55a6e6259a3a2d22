#include "simulator/device/SimDevice.h"

#include <cstdlib>

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

namespace simulator {

double simValueAsDouble(const SetupChannel& channel)
{
    const zarn::Variant value = channel.value();
    switch (value.type()) {
    case zarn::Variant::TypeBool:
        return value.toBool() ? 1 : 0;
    case zarn::Variant::TypeInt:
    case zarn::Variant::TypeUInt:
    case zarn::Variant::TypeInt64:
    case zarn::Variant::TypeUInt64:
    case zarn::Variant::TypeDouble:
    case zarn::Variant::TypeFloat:
        return value.toDouble();
    case zarn::Variant::TypeString:
    case zarn::Variant::TypeUtf8: {
        const std::string text = zarn::toUtf8(value.toString());
        return std::strtod(text.c_str(), nullptr);
    }
    default:
        return 0;
    }
}

SimDevice::SimDevice(const zarn::TimerClock& clock) : gps_(clock) {}

void SimDevice::reset(const SetupModel& setup)
{
    bridge_.reset(setup);
    analogs_.collect(setup);
    gpsPort_ = 0;
    gpsValues_.clear();
    for (Channel* channel : simChannelsOfKind(setup, ChannelKind::Input)) {
        const zarn::RCPtr<SetupItem> item = channel->item();
        if (!item || item->tid() != TID_UBLOX_GPS_SOURCE)
            continue;
        uint16_t id = 0xFFFF;
        if (item->hasValue(VID_IDNUM) && item->valueSize(VID_IDNUM) == sizeof id)
            item->getValue(VID_IDNUM, &id, sizeof id);
        if (id < SimGpsReceiver::kValueCount)
            if (const zarn::GuardedPtr<SetupChannel> values = setup.channelOfItem(item))
                gpsValues_.push_back({id, values});
    }
}

void SimDevice::refreshGpsValues()
{
    for (const GpsValue& entry : gpsValues_)
        if (const SetupChannel* channel = entry.channel.get())
            gps_.setValue(entry.index, simValueAsDouble(*channel));
}

void SimDevice::sendGpsOutput(SimMessageWriter& writer)
{
    if (gps_.output().empty())
        return;
    writer.sendPortData(gpsPort_, gps_.output().data(), gps_.output().size());
    gps_.clearOutput();
    gps_.finishFrame();
}

void SimDevice::sendInputs(SimMessageWriter& writer, const SimLayout& layout)
{
    bridge_.drainPorts();
    bridge_.sendFrames(writer);
    analogs_.sendValues(writer, layout);
    if (hasGpsValues()) {
        refreshGpsValues();
        gps_.tick();
    }
    sendGpsOutput(writer);
}

} // namespace simulator
