#pragma once
// Where the D2XX calls find their devices: libftdi1 by default, or a backend
// that a test installs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vendor/ftd2xx.h"

namespace platform::ftdi {

struct DeviceInfo {
    uint32_t flags = 0;
    uint32_t type = 0;
    uint32_t id = 0;
    uint32_t locId = 0;
    std::string serialNumber;
    std::string description;
};

class Device {
public:
    virtual ~Device() = default;
    virtual FT_STATUS setBaudRate(uint32_t rate) = 0;
    virtual FT_STATUS setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) = 0;
    virtual FT_STATUS setFlowControl(uint16_t flow) = 0;
    virtual FT_STATUS setTimeouts(uint32_t readMs, uint32_t writeMs) = 0;
    virtual FT_STATUS read(uint8_t* buffer, uint32_t count, uint32_t& received) = 0;
    virtual FT_STATUS write(const uint8_t* bytes, uint32_t count, uint32_t& written) = 0;
    virtual FT_STATUS queueStatus(uint32_t& waiting) = 0;
    virtual FT_STATUS purge(uint32_t mask) = 0;
    virtual FT_STATUS setDtr(bool on) = 0;
    virtual FT_STATUS setRts(bool on) = 0;
    virtual FT_STATUS setBreak(bool on) = 0;
    virtual FT_STATUS modemStatus(uint32_t& status) = 0;
    virtual FT_STATUS setLatencyTimer(uint8_t ms) = 0;
    virtual FT_STATUS setUsbParameters(uint32_t inSize, uint32_t outSize) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool present() = 0;
    virtual FT_STATUS list(std::vector<DeviceInfo>& out) = 0;
    virtual FT_STATUS open(int index, std::unique_ptr<Device>& out) = 0;
};

// The system's library, loaded when first used.
inline constexpr const char* kLibFtdiLibrary = "libftdi1.so.2";

// Installs a backend for every later call; null goes back to libftdi1.
void setBackend(std::shared_ptr<Backend> backend);
// Devices through the named library (and the libusb it brings), loaded on
// first use; without it present() is false and nothing is listed or opened.
std::shared_ptr<Backend> libFtdiBackend(const std::string& library = kLibFtdiLibrary);

} // namespace platform::ftdi
