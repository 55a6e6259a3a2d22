#pragma once
// Display::Detector: notices that a display may have come or gone and names
// its model. USB devices and media come from the device notifier (fed by the
// program's udev and mount-table source, or a test's), displays on the
// network from the discovery service. Everything runs on the GUI thread.

#include <map>
#include <memory>
#include <string>

#include "devices/drivers/DriverInfo.h"
#include "platform/devicewatch/DeviceEventSource.h"
#include "platform/devicewatch/DeviceNotifier.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/net/EthernetPresenceInfo.h"

namespace zarn {
class EthernetDiscoveryService;
}

namespace Display {

class EthernetDriverInfo;
class MediaDriverInfo;

class Detector : public zarn::GuardedObject {
public:
    // Starts the source (none: only the notifier's own calls) and, when one
    // is given, the discovery service, which must outlive the detector.
    Detector(std::unique_ptr<zarn::DeviceEventSource> source, zarn::EthernetDiscoveryService* discovery);
    ~Detector() override;
    // The program's: udev and the mount table, and the process's discovery
    // service. GUI thread.
    static std::unique_ptr<Detector> createForProgram();
    Detector(const Detector&) = delete;
    Detector& operator=(const Detector&) = delete;

    zarn::Signal<std::shared_ptr<const DriverInfo>> deviceArrived;
    zarn::Signal<std::shared_ptr<const DriverInfo>> deviceRemoved;
    zarn::Signal<const zarn::String&> discoveryError;

    zarn::DeviceNotifier& notifier() noexcept { return notifier_; }
    // New discovery rounds; nothing without a discovery service.
    void requestDiscovery();

    // The handlers, public for the sources that call them.
    void onUsbArrived(unsigned short vendorId, unsigned short productId);
    void onUsbRemoved(unsigned short vendorId, unsigned short productId);
    void onMountArrived(const zarn::String& mountPoint);
    void onMountRemoved(const zarn::String& mountPoint);
    void onDisplayFound(const zarn::EthernetPresenceInfo& presence);
    void onDisplayLost(const zarn::EthernetPresenceInfo& presence);
    void onDisplayChanged(const zarn::EthernetPresenceInfo& presence);

private:
    zarn::DeviceNotifier notifier_;
    std::unique_ptr<zarn::DeviceEventSource> source_;
    zarn::EthernetDiscoveryService* discovery_ = nullptr;
    // By mount point, which stands for the drive letter.
    std::map<zarn::String, std::shared_ptr<const MediaDriverInfo>> media_;
    // By the presence record's serial text.
    std::map<std::string, std::shared_ptr<const EthernetDriverInfo>> network_;
};

} // namespace Display
