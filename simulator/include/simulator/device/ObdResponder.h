#pragma once
// Plays the engine control unit for a simulated port whose setup reads its
// channels by OBD-II PID requests: the display's mode 01 requests are
// answered from the channels' simulation values, and supported-PIDs queries
// from the PIDs the setup reads.

#include <cstdint>
#include <map>
#include <vector>

#include <opalite/CanSource.h>

#include "simulator/link/SimCanFrame.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"

class SetupChannel;
class SetupItem;
class SetupModel;

namespace simulator {

// The reply identifier: an 11-bit request + 8; a 29-bit one with its two low
// bytes swapped. Bits 30 and 31 are clear.
uint32_t obdResponseId(uint32_t identifier) noexcept;
// 0x7DF (11-bit) and 0x18DB33F1 (29-bit).
bool isObdFunctionalId(uint32_t identifier) noexcept;
// A multiple of 32.
bool isObdSupportedPidsPid(uint8_t pid) noexcept;
// Data bytes of a mode 01 PID, 0 past the table.
uint8_t obdPidDataLength(uint8_t pid) noexcept;

class ObdResponder {
public:
    struct Signal {
        CanSignalSource layout;
        zarn::GuardedPtr<SetupChannel> channel;
    };
    struct Entry {
        uint8_t pid = 0;
        uint32_t requestId = 0;
        std::vector<Signal> signals;
    };

    // Adds the receive channel item when its CAN source is a PID request.
    void addChannel(const SetupModel& setup, const zarn::RCPtr<SetupItem>& item);
    // The same with the source read already (tests and the bridge).
    void addSource(const CanSource& source, const zarn::GuardedPtr<SetupChannel>& channel);
    // Queues the answers to a frame the simulated display sent.
    void handleRequest(const SimCanFrame& request);

    SimCanFrameQueue& replies() noexcept { return replies_; }
    const std::multimap<uint8_t, Entry>& entries() const noexcept { return entries_; }
    const std::vector<uint32_t>& identifiers() const noexcept { return identifiers_; }

private:
    void supportedPidsReply(uint8_t port, uint8_t base, uint32_t identifier);
    void dataReply(uint8_t port, uint8_t pid, const Entry& entry);

    std::multimap<uint8_t, Entry> entries_;
    std::vector<uint32_t> identifiers_;
    SimCanFrameQueue replies_;
};

} // namespace simulator
