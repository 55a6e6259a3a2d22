#pragma once
// A virtual bus set-up that hides the system's interfaces so no test reaches
// real hardware, and the recording traffic monitor.

#include <mutex>
#include <string>
#include <vector>

#include "platform/can/VirtualCanBus.h"
#include "platform/ports/RecordingMonitor.h"

namespace platform_test {

inline platform::can::VirtualBusConfig virtualChannels(std::vector<platform::can::VirtualChannelSpec> channels,
                                                       size_t receiveCapacity = 1024)
{
    platform::can::VirtualBusConfig config;
    config.channels = std::move(channels);
    config.hideSystemInterfaces = true;
    config.receiveCapacity = receiveCapacity;
    return config;
}

} // namespace platform_test
