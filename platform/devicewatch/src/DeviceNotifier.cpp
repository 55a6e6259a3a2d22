/*
 * Filters device events and passes them on as signals; the only state is the table of watched
 * classes. Arrival handlers emit the specific signal if the event passes the filter and then
 * arrivalHandled in either case. Interface, volume and mount removals work the other way round,
 * with removalComplete first.
 */
#include "platform/devicewatch/DeviceNotifier.h"

#include <bit>

namespace zarn {

// All bits set, so it differs from null.
void* const DeviceNotifier::kNotAHandle = reinterpret_cast<void*>(~uintptr_t(0));

bool DeviceNotifier::registerInterfaceClass(const Uuid& interfaceClass, NotificationHandle handle)
{
    // emplace leaves an existing entry alone: on false the table keeps the first handle, and the
    // new one is not stored.
    return classes_.emplace(interfaceClass, handle).second;
}

bool DeviceNotifier::isWatched(const Uuid& interfaceClass) const
{
    return classes_.count(interfaceClass) != 0 || classes_.count(uuidNil()) != 0;
}

char DeviceNotifier::driveLetter(uint32_t unitMask)
{
    if (unitMask == 0)
        return 0;
    // Only the lowest set bit counts: mask 0b1100 has two trailing zeros and gives 'C', and D goes
    // unreported.
    return static_cast<char>('A' + std::countr_zero(unitMask));
}

void DeviceNotifier::handleNodesChanged()
{
    nodesChanged.emit();
}

void DeviceNotifier::handleInterfaceArrival(const InterfaceEvent& event)
{
    if (event.hasUsbIds && isWatched(event.interfaceClass))
        interfaceArrived.emit(event.vendorId, event.productId, event.devicePath, event.interfaceClass);
    arrivalHandled.emit();
}

void DeviceNotifier::handleVolumeArrival(uint32_t unitMask, bool networkVolume)
{
    if (!networkVolume && unitMask != 0)
        volumeArrived.emit(driveLetter(unitMask));
    arrivalHandled.emit();
}

void DeviceNotifier::handleRemovalPending()
{
    removalPending.emit();
}

void DeviceNotifier::handleRemovalComplete(void* handle)
{
    removalComplete.emit(handle);
}

void DeviceNotifier::handleInterfaceRemoval(const InterfaceEvent& event)
{
    removalComplete.emit(kNotAHandle);
    if (event.hasUsbIds && isWatched(event.interfaceClass))
        interfaceRemoved.emit(event.vendorId, event.productId, event.devicePath, event.interfaceClass);
}

void DeviceNotifier::handleVolumeRemoval(uint32_t unitMask, bool networkVolume)
{
    removalComplete.emit(kNotAHandle);
    if (!networkVolume && unitMask != 0)
        volumeRemoved.emit(driveLetter(unitMask));
}

void DeviceNotifier::handleMountArrival(const String& mountPoint)
{
    mountArrived.emit(mountPoint);
    arrivalHandled.emit();
}

void DeviceNotifier::handleMountRemoval(const String& mountPoint)
{
    removalComplete.emit(kNotAHandle);
    mountRemoved.emit(mountPoint);
}

} // namespace zarn
