#pragma once
// Scripted USB devices for tests: descriptors and strings as a display would
// give them, bulk reads from a script, every bulk write kept.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usb/UsbBackend.h"

namespace platform::usb {

class FakeUsbDevice : public std::enable_shared_from_this<FakeUsbDevice> {
public:
    // One answer of a bulk read: bytes, then a result (0 or a libusb error).
    struct ReadStep {
        std::vector<uint8_t> bytes;
        int result = 0;
    };

    FakeUsbDevice(uint16_t vendorId, uint16_t productId);

    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint8_t manufacturerIndex = 1;
    uint8_t productIndex = 2;
    uint8_t serialIndex = 3;
    std::string fileName = "/dev/bus/usb/001/002";
    uint16_t language = 0x0409;
    int openResult = 0;
    int claimResult = 0;
    int activeConfiguration = 1;
    int writeResult = 0;         // with writeMoved: what a bulk write answers
    int writeMoved = -1;         // -1: all bytes
    // Once the script is spent, reads answer this many empty packets with
    // result 0 (as some devices do while they have nothing) before timing out.
    int emptyReadsWhenIdle = 0;

    // A string as a device sends it; raw descriptors stand as given.
    void setString(uint8_t index, const std::u16string& text);
    void setRawString(uint8_t index, std::vector<uint8_t> descriptor);

    void queueRead(std::vector<uint8_t> bytes, int result = 0);

    std::vector<std::vector<uint8_t>> writes() const;
    std::vector<int> configurationsSet() const;
    std::vector<uint8_t> haltsCleared() const;
    std::vector<uint8_t> endpointsUsed() const;
    // Empty packets answered from emptyReadsWhenIdle so far.
    int emptyReadsAnswered() const;
    bool isOpen() const;
    int opens() const;

    // Used by the fake handle.
    int stringDescriptor(uint8_t index, uint16_t language, uint8_t* buffer, int size);
    int bulkTransfer(uint8_t endpoint, uint8_t* buffer, int size, int& moved);
    void noteConfiguration(int value);
    void noteHalt(uint8_t endpoint);
    void noteOpen(bool open);

private:
    mutable std::mutex lock_;
    std::map<uint8_t, std::vector<uint8_t>> strings_;
    std::deque<ReadStep> reads_;
    std::vector<std::vector<uint8_t>> writes_;
    std::vector<int> configurations_;
    std::vector<uint8_t> halts_;
    std::vector<uint8_t> endpoints_;
    bool open_ = false;
    int opens_ = 0;
    int emptyReads_ = 0;
};

// Makes the USB calls see exactly these devices; present false stands for a
// system without the library, started false for one where it does not start.
void useFakeUsbDevices(std::vector<std::shared_ptr<FakeUsbDevice>> devices, bool present = true, bool started = true);
// Back to libusb-1.0.
void useSystemUsbDevices();

class ScopedFakeUsbDevices {
public:
    explicit ScopedFakeUsbDevices(std::vector<std::shared_ptr<FakeUsbDevice>> devices, bool present = true,
                                  bool started = true)
    {
        useFakeUsbDevices(std::move(devices), present, started);
    }
    ~ScopedFakeUsbDevices() { useSystemUsbDevices(); }
    ScopedFakeUsbDevices(const ScopedFakeUsbDevices&) = delete;
    ScopedFakeUsbDevices& operator=(const ScopedFakeUsbDevices&) = delete;
};

} // namespace platform::usb
