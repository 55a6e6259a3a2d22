#pragma once
// A scripted FTDI device for tests: the test feeds the bytes the device sends,
// marks where a read runs out of time, and inspects every write.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vendor/ftd2xx.h"

namespace platform::ftdi {

class FakeFtdiDevice {
public:
    struct Settings {
        bool open = false;
        uint32_t baudRate = 0;
        uint8_t wordLength = 0;
        uint8_t stopBits = 0;
        uint8_t parity = 0;
        uint16_t flowControl = 0xFFFF;
        uint32_t readTimeoutMs = 0;
        uint32_t writeTimeoutMs = 0;
        uint8_t latencyMs = 16;
        uint32_t usbInSize = 0;
    };
    // Line calls in order: "dtr+", "dtr-", "rts+", "rts-", "break+", "break-".
    struct Lines {
        bool dtr = false;
        bool rts = false;
        bool breakOn = false;
        std::vector<std::string> calls;
    };
    using WriteHandler = std::function<void(FakeFtdiDevice& device, const std::vector<uint8_t>& bytes)>;

    FakeFtdiDevice(std::string description, std::string serialNumber);

    const std::string& description() const { return description_; }
    const std::string& serialNumber() const { return serialNumber_; }

    // Bytes the device will send.
    void feed(const std::vector<uint8_t>& bytes);
    // A read that reaches this point returns what it has, as if its time ran
    // out; the bytes behind it arrive later, so a purge right then keeps them.
    void feedGap();
    size_t pendingBytes() const;
    // Reads and queue queries so far: a test waits on it to know that a
    // reader is looking for bytes.
    size_t lookups() const;

    // Every FT_Write, one entry per call.
    std::vector<std::vector<uint8_t>> writes() const;
    void clearWrites();
    // Called after each successful write, outside the device's lock.
    void setWriteHandler(WriteHandler handler);

    void setOpenStatus(FT_STATUS status);
    void setWriteStatus(FT_STATUS status);
    void setReadStatus(FT_STATUS status);
    Settings settings() const;
    Lines lines() const;
    // Refuse every later call of their kind.
    void setBaudRateStatus(FT_STATUS status);
    void setLineStatus(FT_STATUS status);
    void setModemStatus(uint32_t bits, FT_STATUS status = FT_OK);
    // Refuses the queue and device status queries.
    void setDeviceStatus(FT_STATUS status);

    // Used by the fake backend.
    FT_STATUS open();
    void close();
    FT_STATUS setBaudRate(uint32_t rate);
    FT_STATUS setDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity);
    FT_STATUS setFlowControl(uint16_t flow);
    FT_STATUS setTimeouts(uint32_t readMs, uint32_t writeMs);
    FT_STATUS read(uint8_t* buffer, uint32_t count, uint32_t& received);
    FT_STATUS write(const uint8_t* bytes, uint32_t count, uint32_t& written);
    FT_STATUS queueStatus(uint32_t& waiting);
    FT_STATUS purge(uint32_t mask);
    FT_STATUS setDtr(bool on);
    FT_STATUS setRts(bool on);
    FT_STATUS setBreak(bool on);
    FT_STATUS modemStatus(uint32_t& bits);
    FT_STATUS setLatencyTimer(uint8_t ms);
    FT_STATUS setUsbParameters(uint32_t inSize, uint32_t outSize);

private:
    FT_STATUS lineCall(const char* name, bool& line, bool on);

    static constexpr int kGap = -1;

    std::string description_;
    std::string serialNumber_;
    mutable std::mutex lock_;
    std::deque<int> incoming_;
    std::vector<std::vector<uint8_t>> writes_;
    WriteHandler handler_;
    FT_STATUS openStatus_ = FT_OK;
    FT_STATUS writeStatus_ = FT_OK;
    FT_STATUS readStatus_ = FT_OK;
    FT_STATUS baudRateStatus_ = FT_OK;
    FT_STATUS lineStatus_ = FT_OK;
    FT_STATUS modemCallStatus_ = FT_OK;
    FT_STATUS deviceStatus_ = FT_OK;
    uint32_t modemBits_ = 0;
    Settings settings_;
    Lines lines_;
    bool lastReadHitGap_ = false;
    size_t lookups_ = 0;
};

// Makes the D2XX calls see exactly these devices, in this order.
void useFakeFtdiDevices(std::vector<std::shared_ptr<FakeFtdiDevice>> devices);
// Back to the system's devices through libftdi1.
void useSystemFtdiDevices();

class ScopedFakeFtdiDevices {
public:
    explicit ScopedFakeFtdiDevices(std::vector<std::shared_ptr<FakeFtdiDevice>> devices)
    {
        useFakeFtdiDevices(std::move(devices));
    }
    ~ScopedFakeFtdiDevices() { useSystemFtdiDevices(); }
    ScopedFakeFtdiDevices(const ScopedFakeFtdiDevices&) = delete;
    ScopedFakeFtdiDevices& operator=(const ScopedFakeFtdiDevices&) = delete;
};

} // namespace platform::ftdi
