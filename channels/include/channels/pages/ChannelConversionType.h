#pragma once
// The conversion type of a channel, which picks the editor page that shows it.

#include <setup/channels/ChannelSensorType.h>

class Channel;

namespace channels {

// A library sensor is SensorLibrary; otherwise the type of the sensor's TID;
// when that is None or there is no sensor: Text for text channels, Function
// or Linear for a function-table or scalar sensor, Filter for filter
// channels, else None.
ChannelSensorType channelConversionType(const Channel& channel);

} // namespace channels
