/*
 * Answers general questions about a channel from its name, units, sensor item and sources. The
 * sensor's TID drives the classification, with the channel's kind flags and sensor tests as
 * fallback.
 */
#include <setup/channels/Channel.h>

#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

Channel::~Channel() = default;

const zarn::String& Channel::getDisplayName()
{
    // An empty cache means not built yet. Once filled, the text is returned as it is until the
    // cache is emptied, so a change of name or units shows only after that.
    if (displayNameCache_.empty()) {
        const zarn::String qualifier = displayQualifier();
        displayNameCache_ = qualifier.empty() ? name() : name() + u" [" + qualifier + u"]";
    }
    return displayNameCache_;
}

zarn::String Channel::displayQualifier() const
{
    const SetupModel* model = setup();
    return model ? model->unitLabel(effectiveUnits()) : zarn::String();
}

ChannelSensorType Channel::sensorType() const
{
    // The order decides: a library sensor is reported as such whatever its TID, and a text output
    // is Text even if it is also a function or scalar sensor.
    if (hasLibrarySensor())
        return ChannelSensorType::SensorLibrary;
    if (const uint16_t tid = getTid(); tid != 0) {
        const ChannelSensorType type = channelSensorTypeOfTid(tid);
        if (type != ChannelSensorType::None)
            return type;
    }
    const uint32_t flags = kindFlags();
    if (flags & ChannelKind::TextOutput)
        return ChannelSensorType::Text;
    if (isFunctionSensor())
        return ChannelSensorType::Function;
    if (isScalarSensor())
        return ChannelSensorType::Linear;
    if (flags & ChannelKind::Filter)
        return ChannelSensorType::Filter;
    return ChannelSensorType::None;
}

// 0 stands for no sensor or one no longer valid; sensorType then skips the TID lookup.
uint16_t Channel::getTid() const
{
    const zarn::RCPtr<SetupItem> item = sensor();
    return item && item->isValid() ? item->tid() : 0;
}

zarn::GuardedPtr<Channel> Channel::primaryInput() const
{
    return zarn::GuardedPtr<Channel>(source(ChannelRid::Source));
}

zarn::GuardedPtr<UnifiedChannel> Channel::inputUnifiedChannel(uint16_t n) const
{
    const zarn::GuardedPtr<SetupChannel> input = source(n);
    return input ? input->unifiedChannel() : zarn::GuardedPtr<UnifiedChannel>();
}

void Channel::setPrimaryInput(const zarn::GuardedPtr<Channel>& channel)
{
    setSource(ChannelRid::Source, channel);
}
