#pragma once
// The CAN port contract that every CAN adapter port implements. Statuses are
// numbered as PCAN-Basic's, whichever adapter is behind the port.

#include <cstdint>
#include <span>

#include "platform/canports/CanFrame.h"
#include "platform/ports/MonitoredPort.h"

namespace zarn {

using CanStatus = uint32_t;

namespace canstatus {
inline constexpr CanStatus kOk = 0;
inline constexpr CanStatus kTransmitBufferFull = 0x1;
inline constexpr CanStatus kOverrun = 0x2;
inline constexpr CanStatus kBusWarning = 0x4;
inline constexpr CanStatus kBusPassive = 0x8;
inline constexpr CanStatus kBusOff = 0x10;
inline constexpr CanStatus kReceiveEmpty = 0x20;
inline constexpr CanStatus kReceiveOverrun = 0x40;
inline constexpr CanStatus kTransmitQueueFull = 0x80;
inline constexpr CanStatus kNoDriver = 0x200;
inline constexpr CanStatus kHardwareInUse = 0x400;
inline constexpr CanStatus kNetworkInUse = 0x800;
inline constexpr CanStatus kHardwareNotUsable = 0x1400;
inline constexpr CanStatus kNetworkNotUsable = 0x1800;
inline constexpr CanStatus kNoResources = 0x2000;
inline constexpr CanStatus kInvalidParameter = 0x8000;
inline constexpr CanStatus kUnknown = 0x10000;
inline constexpr CanStatus kCaution = 0x2000000;
inline constexpr CanStatus kInitialize = 0x4000000;
} // namespace canstatus

// One row of an adapter's bit-rate table: the adapter's own code and the rate.
struct CanBitRateRow {
    int64_t code;
    uint64_t rate;
};

// The row nearest to the requested rate, the table in descending rate order;
// a request exactly between two rows takes the lower one.
const CanBitRateRow& nearestCanBitRateRow(std::span<const CanBitRateRow> table, uint64_t rate);

class CanPort : public MonitoredPort {
public:
    explicit CanPort(const TimerClock& clock = systemTimerClock()) : MonitoredPort(clock) {}
    ~CanPort() override;

    virtual bool isOpen() const = 0;
    virtual uint64_t nearestBitRate(uint64_t rate) const = 0;
    // Opens at the supported rate nearest to the request.
    virtual CanStatus open(uint64_t rate) = 0;
    virtual void close() = 0;
    // Drops pending frames.
    virtual CanStatus reset() = 0;
    virtual CanStatus status() = 0;
    // Receives one frame, waiting up to timeoutMs (0: not at all); the
    // timestamp is in microseconds. Either output may be null.
    virtual CanStatus read(CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs) = 0;
    virtual CanStatus write(const CanFrame& frame) = 0;
    virtual CanStatus resync() { return canstatus::kOk; }
    // Makes a waiting read return early; callable from another thread.
    virtual void interruptRead() = 0;
    virtual bool isAvailable() { return isOpen(); }
};

} // namespace zarn
