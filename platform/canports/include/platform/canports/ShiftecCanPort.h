#pragma once
// CAN port over a Shiftec USB-CAN adapter: fixed-length frames on the
// adapter's FTDI serial link, a configuration frame kept alive once a second
// and the bus state taken from the adapter's error counters.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/canports/CanPort.h"
#include "zarn/base/String.h"

namespace zarn {

class ShiftecCanPort : public CanPort {
public:
    struct Device {
        int index = 0;
        String description;
        std::string serialNumber;
    };

    // The FTDI devices whose description names both "Shiftec" and "CAN";
    // enumeration errors throw zarn::FtdiEnumException.
    static std::vector<Device> availableDevices();
    // (adapter code, rate) in descending rate order.
    static std::span<const CanBitRateRow> bitRateTable();

    // The clock drives the keep-alive timer and must outlive the port.
    explicit ShiftecCanPort(int deviceIndex, const TimerClock& clock = systemTimerClock());
    ~ShiftecCanPort() override;

    bool isOpen() const override;
    uint64_t nearestBitRate(uint64_t rate) const override;
    CanStatus open(uint64_t rate) override;
    void close() override;
    CanStatus reset() override;
    CanStatus status() override;
    CanStatus read(CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs) override;
    CanStatus write(const CanFrame& frame) override;
    CanStatus resync() override;
    void interruptRead() override;
    bool isAvailable() override;

private:
    struct State;
    void closeLocked();
    void keepAliveLocked();
    uint32_t sendConfigurationLocked(bool storeCheck);

    std::unique_ptr<State> state_;
};

} // namespace zarn
