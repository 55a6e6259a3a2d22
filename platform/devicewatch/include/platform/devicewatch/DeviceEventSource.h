#pragma once
// Where a DeviceNotifier's events come from. The program's source watches
// udev for USB devices and the mount table for media on a thread of its own
// and hands every event to the GUI thread; tests feed a notifier by hand.

#include <memory>

namespace zarn {

class DeviceNotifier;

class DeviceEventSource {
public:
    virtual ~DeviceEventSource();
    // GUI thread: events reach the notifier on the GUI thread from now on,
    // until stop. The notifier must outlive stop.
    virtual void start(DeviceNotifier& notifier) = 0;
    // GUI thread; no event reaches the notifier afterwards. Idempotent.
    virtual void stop() = 0;
};

// USB devices from a udev monitor, media from /proc/self/mountinfo. Either
// half that cannot be set up is logged and left out.
std::unique_ptr<DeviceEventSource> makeSystemDeviceEventSource();

} // namespace zarn
