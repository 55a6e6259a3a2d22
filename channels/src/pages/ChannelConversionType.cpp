/*
 * Tells which kind of conversion a channel uses. The tests run in a fixed order and the first
 * match wins: a channel with a library sensor counts as SensorLibrary whatever its sensor item is.
 */
#include <channels/pages/ChannelConversionType.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

namespace channels {

ChannelSensorType channelConversionType(const Channel& channel)
{
    if (channel.hasLibrarySensor())
        return ChannelSensorType::SensorLibrary;
    if (const zarn::RCPtr<SetupItem> sensor = channel.sensor()) {
        const ChannelSensorType type = channelSensorTypeOfTid(sensor->tid());
        // An item type without a match decides nothing; the tests below still follow.
        if (type != ChannelSensorType::None)
            return type;
    }
    const uint32_t flags = channel.kindFlags();
    if (flags & ChannelKind::TextOutput)
        return ChannelSensorType::Text;
    if (channel.isFunctionSensor())
        return ChannelSensorType::Function;
    if (channel.isScalarSensor())
        return ChannelSensorType::Linear;
    if (flags & ChannelKind::Filter)
        return ChannelSensorType::Filter;
    return ChannelSensorType::None;
}

} // namespace channels
