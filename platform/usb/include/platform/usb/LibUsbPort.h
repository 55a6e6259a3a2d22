#pragma once
// The byte port over a display's USB bulk pipe, and the list of USB devices
// that may be displays. libusb-1.0 is loaded when first used; without it the
// list says so and every other transport goes on working.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ports/PortBase.h"
#include "platform/usb/UsbBackend.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

namespace zarn {

// The maker's USB vendor id: a build setting (VANTIC_MAKER_USB_VENDOR_ID).
extern const uint16_t kLibUsbMakerVendorId;

// The device list could not be made: the library is missing or did not start.
class LibUsbEnumException : public Exception {
public:
    explicit LibUsbEnumException(const String& message) : Exception(message) {}
};

// One listed device; the device object stays valid for as long as a record
// holds it, though a later scan may list it again as a new one.
struct LibUsbDevice {
    std::shared_ptr<platform::usb::Device> device;
    String product;
    String deviceFile;
    String serial;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};
using LibUsbDeviceInfo = LibUsbDevice;

class LibUsbPort : public PortBase {
public:
    static constexpr uint32_t kDefaultTimeoutMs = 100;
    static constexpr uint8_t kDefaultReadEndpoint = 0x81;
    static constexpr uint8_t kDefaultWriteEndpoint = 0x02;

    LibUsbPort();
    ~LibUsbPort() override;

    static bool isLibraryInstalled();
    // Devices whose vendor id is the maker's, or whose manufacturer string is
    // "ZARN Ltd."; throws LibUsbEnumException when the library is missing or
    // does not start.
    static std::vector<LibUsbDevice> listDevices();

    // OpenFailed when the device cannot be opened, IoFailure when its
    // interface cannot be claimed.
    CommsStatus open(const std::shared_ptr<platform::usb::Device>& device);
    void close();
    void setReadEndpoint(uint8_t endpoint);
    void setWriteEndpoint(uint8_t endpoint);

    bool isOpen() const override;
    CommsStatus status() override;
    // Always 0 bytes available: a bulk pipe has no queue to ask.
    CommsStatus pollStatus(size_t& available) override;
    void purgeInput() override {}
    CommsStatus read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker) override;
    CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) override;
    double msPerCharacter() const override { return 5.0; }
    CommsStatus setTimeout(uint32_t ms) override;
    uint32_t timeout() const override { return timeoutMs_; }

private:
    String libUsbWriteFailure(int result) const;

    std::shared_ptr<platform::usb::Backend> backend_;
    std::unique_ptr<platform::usb::DeviceHandle> handle_;
    uint32_t timeoutMs_ = kDefaultTimeoutMs;
    uint8_t readEndpoint_ = kDefaultReadEndpoint;
    uint8_t writeEndpoint_ = kDefaultWriteEndpoint;
};

} // namespace zarn
