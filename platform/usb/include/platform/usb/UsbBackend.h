#pragma once
// Where the USB port finds its devices: libusb-1.0, loaded when first used,
// or a backend that a test installs. Results follow libusb's: a byte count or
// 0 on success, a negative libusb error code on failure.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::usb {

class DeviceHandle {
public:
    virtual ~DeviceHandle() = default;  // closes the handle
    // The raw string descriptor (length, type 3, UTF-16LE text) into buffer.
    virtual int stringDescriptor(uint8_t index, uint16_t language, uint8_t* buffer, int size) = 0;
    virtual int configuration(int& value) = 0;
    virtual int setConfiguration(int value) = 0;
    virtual int claimInterface(int number) = 0;
    // The bytes moved, also when the transfer ended in an error after some.
    virtual int bulkTransfer(uint8_t endpoint, uint8_t* buffer, int size, unsigned timeoutMs, int& moved) = 0;
    virtual int clearHalt(uint8_t endpoint) = 0;
};

// One device of a bus scan.
class Device {
public:
    virtual ~Device() = default;
    virtual uint16_t vendorId() const = 0;
    virtual uint16_t productId() const = 0;
    virtual uint8_t manufacturerIndex() const = 0;
    virtual uint8_t productIndex() const = 0;
    virtual uint8_t serialIndex() const = 0;
    // The device's node, /dev/bus/usb/BBB/DDD.
    virtual std::string fileName() const = 0;
    virtual int open(std::unique_ptr<DeviceHandle>& out) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // The library can be loaded.
    virtual bool present() = 0;
    // The library started; false when it reports no working context.
    virtual bool start() = 0;
    virtual int scan(std::vector<std::shared_ptr<Device>>& out) = 0;
    virtual std::string errorText(int code) = 0;
};

// The system's library, loaded when first used.
inline constexpr const char* kLibUsbLibrary = "libusb-1.0.so.0";

// Installs a backend for every later call; null goes back to libusb-1.0.
void setBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> backend();
// Devices through the named library, loaded on first use; without it
// present() is false.
std::shared_ptr<Backend> libUsbBackend(const std::string& library = kLibUsbLibrary);

} // namespace platform::usb
