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
    };
    using WriteHandler = std::function<void(FakeFtdiDevice& device, const std::vector<uint8_t>& bytes)>;

    FakeFtdiDevice(std::string description, std::string serialNumber);

    const std::string& description() const { return description_; }
    const std::string& serialNumber() const { return serialNumber_; }

    // Bytes the device will send.
    void feed(const std::vector<uint8_t>& bytes);
    // A read that reaches this point returns what it has, as if its time ran out.
    void feedGap();
    size_t pendingBytes() const;

    // Every FT_Write, one entry per call.
    std::vector<std::vector<uint8_t>> writes() const;
    void clearWrites();
    // Called after each successful write, outside the device's lock.
    void setWriteHandler(WriteHandler handler);

    void setOpenStatus(FT_STATUS status);
    void setWriteStatus(FT_STATUS status);
    void setReadStatus(FT_STATUS status);
    Settings settings() const;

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

private:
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
    Settings settings_;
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
