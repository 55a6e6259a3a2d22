#pragma once
// Turns the system's device-change events into signals. The events come from
// the caller (a udev monitor, or a test); the notifier keeps the interface
// classes it was asked to watch and announces arrivals and removals of
// interfaces of those classes, and of storage volumes. On Linux a volume is
// a mount point: the mount signals stand for the drive-letter ones. The
// system's hidden notification window has no counterpart here; the caller's
// event source takes its place.

#include <cstdint>
#include <map>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"

namespace zarn {

class DeviceNotifier {
public:
    // What registering an interface class gave back; kept to undo it.
    using NotificationHandle = uint64_t;
    // Byte-wise order of the 16 bytes, first byte most significant.
    using ClassMap = std::map<Uuid, NotificationHandle, UuidLess>;

    // The removal-complete argument for anything that is not a handle.
    static void* const kNotAHandle;

    // An interface that came or went; the ids when its path carried them.
    struct InterfaceEvent {
        String devicePath;
        Uuid interfaceClass;
        bool hasUsbIds = false;
        uint16_t vendorId = 0;
        uint16_t productId = 0;
    };

    Signal<> nodesChanged;
    Signal<> arrivalHandled;
    Signal<unsigned short, unsigned short, const String&, Uuid> interfaceArrived;
    Signal<> removalPending;
    Signal<void*> removalComplete;
    Signal<unsigned short, unsigned short, const String&, Uuid> interfaceRemoved;
    Signal<char> volumeArrived;
    Signal<char> volumeRemoved;
    Signal<const String&> mountArrived;
    Signal<const String&> mountRemoved;

    // Keeps the class with its handle unless it is there already (the nil
    // class stands for every class); true when it was added.
    bool registerInterfaceClass(const Uuid& interfaceClass, NotificationHandle handle);
    bool isWatched(const Uuid& interfaceClass) const;
    const ClassMap& interfaceClasses() const { return classes_; }

    // Events, in the order the system delivers them.
    void handleNodesChanged();
    void handleInterfaceArrival(const InterfaceEvent& event);
    // A volume arrival: unitMask holds one bit per drive, bit 0 for A.
    void handleVolumeArrival(uint32_t unitMask, bool networkVolume);
    void handleRemovalPending();
    void handleRemovalComplete(void* handle);
    void handleInterfaceRemoval(const InterfaceEvent& event);
    void handleVolumeRemoval(uint32_t unitMask, bool networkVolume);
    // A file system mounted or unmounted at mountPoint.
    void handleMountArrival(const String& mountPoint);
    void handleMountRemoval(const String& mountPoint);

    // The drive letter of the lowest bit of a unit mask; 0 for none.
    static char driveLetter(uint32_t unitMask);

private:
    ClassMap classes_;
};

} // namespace zarn
