/*
 * Holds the one backend that the whole process uses, behind a mutex.
 */
#include "platform/usb/UsbBackend.h"

#include <mutex>

namespace platform::usb {
namespace {

struct UsbBackendSlot {
    std::mutex lock;
    std::shared_ptr<Backend> backend;
};

// Never destroyed: ports may close during static destruction.
UsbBackendSlot& usbBackendSlot()
{
    static UsbBackendSlot* slot = new UsbBackendSlot;
    return *slot;
}

} // namespace

void setBackend(std::shared_ptr<Backend> b)
{
    UsbBackendSlot& slot = usbBackendSlot();
    std::lock_guard guard(slot.lock);
    slot.backend = std::move(b);
}

std::shared_ptr<Backend> backend()
{
    UsbBackendSlot& slot = usbBackendSlot();
    std::lock_guard guard(slot.lock);
    // Created on demand, so a test that installs its backend first never touches the system's
    // library, and a null from setBackend brings libusb-1.0 back here.
    if (!slot.backend)
        slot.backend = libUsbBackend();
    return slot.backend;
}

} // namespace platform::usb
