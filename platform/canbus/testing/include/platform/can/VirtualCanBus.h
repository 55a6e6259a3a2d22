#pragma once
// The in-process virtual CAN bus, for tests: every channel opened on it, and
// every probe, receives what the others send. Enabling it installs it as the
// interface source of platform/canbus (usually hiding the system's interfaces,
// so no test reaches real hardware); disabling it removes it again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/can/CanChannel.h"

namespace platform::can {

struct VirtualChannelSpec {
    std::string description;
    // Reported as a virtual channel (CANlib opens it only when asked to accept virtual channels).
    bool markedVirtual = false;
    // False: a reset of the channel is not supported and leaves it as it is.
    bool resettable = true;
};

struct VirtualBusConfig {
    std::vector<VirtualChannelSpec> channels;
    bool hideSystemInterfaces = false;
    size_t receiveCapacity = 1024;
};

class VirtualCanBus {
public:
    // Replaces the configuration and clears the bus conditions below; channels
    // that are open stay on the bus.
    static void enable(VirtualBusConfig config);
    static void disable();
    static bool isEnabled();
    static VirtualBusConfig config();

    // A node that is not listed as a channel: the test's view of the bus.
    static std::shared_ptr<Channel> attachProbe();

    // Every node sees the new state, with an error frame that reports it.
    static void setBusState(BusState state, uint8_t txErrors = 0, uint8_t rxErrors = 0);
    // Every node receives an error frame with these error bits.
    static void injectErrorFrame(uint32_t errorBits);
    // While blocked, sends report a full transmit buffer.
    static void setTransmitBlocked(bool blocked);
    // An absent channel stays listed but its sends fail as if unplugged.
    static void setChannelPresent(int index, bool present);
    // The rate the bus was opened at (0 while no open channel asked for one).
    static uint32_t bitRate();
};

// Scope for tests: enables the bus on construction, disables it on destruction.
class ScopedVirtualCanBus {
public:
    explicit ScopedVirtualCanBus(VirtualBusConfig config) { VirtualCanBus::enable(std::move(config)); }
    ~ScopedVirtualCanBus() { VirtualCanBus::disable(); }
    ScopedVirtualCanBus(const ScopedVirtualCanBus&) = delete;
    ScopedVirtualCanBus& operator=(const ScopedVirtualCanBus&) = delete;
};

} // namespace platform::can
