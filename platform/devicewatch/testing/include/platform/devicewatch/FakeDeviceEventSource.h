#pragma once
// A device event source for tests: what the test plugs in or mounts reaches
// the notifier at once, on the calling thread, as the system's source would
// deliver it on the GUI thread.

#include <cstdint>

#include "platform/devicewatch/DeviceEventSource.h"
#include "platform/devicewatch/DeviceNotifier.h"
#include "zarn/crypto/Uuid.h"

namespace zarn {

class FakeDeviceEventSource final : public DeviceEventSource {
public:
    void start(DeviceNotifier& notifier) override { notifier_ = &notifier; }
    void stop() override { notifier_ = nullptr; }
    bool isStarted() const { return notifier_ != nullptr; }

    void plugUsb(uint16_t vendorId, uint16_t productId, const String& path = u"/dev/bus/usb/001/002")
    {
        if (notifier_ != nullptr)
            notifier_->handleInterfaceArrival(usbEvent(vendorId, productId, path));
    }
    void unplugUsb(uint16_t vendorId, uint16_t productId, const String& path = u"/dev/bus/usb/001/002")
    {
        if (notifier_ != nullptr)
            notifier_->handleInterfaceRemoval(usbEvent(vendorId, productId, path));
    }
    void mount(const String& mountPoint)
    {
        if (notifier_ != nullptr)
            notifier_->handleMountArrival(mountPoint);
    }
    void unmount(const String& mountPoint)
    {
        if (notifier_ != nullptr)
            notifier_->handleMountRemoval(mountPoint);
    }

private:
    static DeviceNotifier::InterfaceEvent usbEvent(uint16_t vendorId, uint16_t productId, const String& path)
    {
        DeviceNotifier::InterfaceEvent event;
        event.devicePath = path;
        event.interfaceClass = uuidFromString("a5dcbf10-6530-11d2-901f-00c04fb951ed");
        event.hasUsbIds = true;
        event.vendorId = vendorId;
        event.productId = productId;
        return event;
    }

    DeviceNotifier* notifier_ = nullptr;
};

} // namespace zarn
