#include "devices/factories/DriverFactoryLibUsb.h"

#include "devices/drivers/DriverV1.h"

namespace Display {

DriverFactoryLibUsb::DriverFactoryLibUsb(zarn::LibUsbDevice device, std::shared_ptr<const DriverInfo> driverInfo)
    : device_(std::move(device)), driverInfo_(std::move(driverInfo))
{
}

OpenResult DriverFactoryLibUsb::open()
{
    return DriverV1::openUsb(device_, driverInfo_);
}

bool DriverFactoryLibUsb::isSameDevice(const DriverFactory& other) const
{
    const auto* usb = dynamic_cast<const DriverFactoryLibUsb*>(&other);
    return usb && usb->device_.vendorId == device_.vendorId && usb->device_.productId == device_.productId &&
           usb->device_.serial == device_.serial && usb->device_.deviceFile == device_.deviceFile;
}

zarn::String DriverFactoryLibUsb::serialNumber() const
{
    return device_.serial;
}

} // namespace Display
