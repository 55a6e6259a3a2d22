#pragma once
// The byte-port contract, trimmed to what the CAN adapter ports use: open
// test, reads with a run checker and writes, each transfer under the port's
// own lock.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/canports/MonitoredPort.h"

namespace zarn {

// Status bits of byte-port operations (0 is success).
namespace commserror {
inline constexpr uint32_t kTimeout = 0x01000000;
inline constexpr uint32_t kUnsupportedSettings = 0x02000000;
inline constexpr uint32_t kConfigureFailed = 0x04000000;
inline constexpr uint32_t kSetTimeoutFailed = 0x08000000;
inline constexpr uint32_t kNotOpen = 0x10000000;
inline constexpr uint32_t kOpenFailed = 0x20000000;
inline constexpr uint32_t kIoFailure = 0x40000000;
inline constexpr uint32_t kPartial = 0x80000000;
} // namespace commserror

// Asked by a long read whether it may go on.
class PortCanRunChecker {
public:
    virtual ~PortCanRunChecker() = default;
    virtual bool canRun() = 0;
};

class PortCanRunCheckerAlways : public PortCanRunChecker {
public:
    bool canRun() override { return true; }
};

class PortBase : public MonitoredPort {
public:
    using MonitoredPort::MonitoredPort;
    ~PortBase() override;

    virtual bool isOpen() const = 0;
    // Reads up to count bytes within the read time-out.
    virtual uint32_t read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker) = 0;
    virtual uint32_t write(const uint8_t* bytes, size_t count, size_t& written) = 0;

    // read under the port's lock: 0 when all bytes came, kTimeout for a short
    // read (with kPartial when some came), plus kIoFailure for a driver failure.
    uint32_t transfer(uint8_t* destination, size_t count, size_t& received, PortCanRunChecker& checker);
    // Writes exactly 19 bytes under the port's lock; kPartial when fewer went out.
    uint32_t writeFrameLocked(const uint8_t (&frame)[19]);

protected:
    std::recursive_mutex portLock_;
};

struct SerialPortSettings {
    uint32_t baudRate = 0;
    uint32_t dataBits = 3;  // 3: 8 bits, 2: 7 bits
    uint32_t parity = 0;    // 0: none
    uint32_t stopBits = 0;  // 0: one, 2: two
    uint32_t flowControl = 0;
    uint32_t readTimeoutMs = 40;
    uint32_t readTimeoutPerByteMs = 3;
    uint32_t writeTimeoutMs = 40;
    uint32_t writeTimeoutPerByteMs = 3;
    uint32_t pulseRtsAfterWrite = 0;
};

class SerialPortBase : public PortBase {
public:
    explicit SerialPortBase(const SerialPortSettings& settings) : settings_(settings) {}
    const SerialPortSettings& settings() const { return settings_; }

protected:
    SerialPortSettings settings_;
};

} // namespace zarn
