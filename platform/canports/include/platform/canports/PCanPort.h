#pragma once
// CAN port over PEAK's PCAN-Basic library.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/canports/CanPort.h"
#include "zarn/base/String.h"

namespace zarn {

class PCanPort : public CanPort {
public:
    using ChannelList = std::vector<std::pair<int, String>>;

    // The channels that are present, with the hardware's name (or the fallback name).
    static ChannelList availableChannels();
    // The translated fallback name of a handle; empty for unknown handles.
    static String channelName(int handle);
    static bool isIsaChannel(int handle) { return handle >= 0x21 && handle <= 0x28; }
    static bool isDongleChannel(int handle) { return handle == 0x31; }
    // (BTR0/BTR1 code, rate) in descending rate order.
    static std::span<const CanBitRateRow> bitRateTable();

    // Keeps the low byte of the handle.
    explicit PCanPort(int channel, const TimerClock& clock = systemTimerClock());
    ~PCanPort() override;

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

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zarn
