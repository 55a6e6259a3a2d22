#pragma once
// CAN port over Kvaser's CANlib. No CANlib call is made unless CANlib was
// found at start-up (loadCanlib).

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/canports/CanPort.h"
#include "zarn/base/String.h"

namespace zarn {

// Runs once from a static initialiser; later calls retry when it found
// nothing. Returns whether CANlib is present.
bool loadCanlib();
// Releases CANlib (at exit); no CANlib call is made afterwards.
void unloadCanlib();
bool isCanlibPresent();

class KvaserCanPort : public CanPort {
public:
    using ChannelList = std::vector<std::pair<int, String>>;

    static ChannelList availableChannels();
    // The device description, or the translated "Kvaser CAN Port %0" with the index + 1.
    static String channelName(int index);
    static bool isVirtualChannel(int index);
    // (CANlib bus parameter code, rate) in descending rate order.
    static std::span<const CanBitRateRow> bitRateTable();
    // A CANlib result in the common status numbering.
    static CanStatus mapCanlibStatus(int result);

    // Keeps the low byte of the index.
    explicit KvaserCanPort(int channel, const TimerClock& clock = systemTimerClock());
    ~KvaserCanPort() override;

    bool isOpen() const override;
    uint64_t nearestBitRate(uint64_t rate) const override;
    CanStatus open(uint64_t rate) override;
    void close() override;
    CanStatus reset() override;
    CanStatus status() override;
    CanStatus read(CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs) override;
    CanStatus write(const CanFrame& frame) override;
    void interruptRead() override;
    bool isAvailable() override;

    bool busOffRecovery() const;
    void setBusOffRecovery(bool on);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zarn
