#pragma once
// Display::DriverFactoryLibUsb: one display on the USB bus.

#include <memory>

#include "devices/drivers/DriverFactory.h"
#include "platform/usb/LibUsbPort.h"

namespace Display {

class DriverFactoryLibUsb final : public DriverFactory {
public:
    DriverFactoryLibUsb(zarn::LibUsbDevice device, std::shared_ptr<const DriverInfo> driverInfo);

    const zarn::LibUsbDevice& device() const noexcept { return device_; }

    OpenResult open() override;
    std::shared_ptr<const DriverInfo> driverInfo() const override { return driverInfo_; }
    // Equal vendor, product, serial and device file.
    bool isSameDevice(const DriverFactory& other) const override;
    zarn::String serialNumber() const override;

private:
    zarn::LibUsbDevice device_;
    std::shared_ptr<const DriverInfo> driverInfo_;
};

} // namespace Display
