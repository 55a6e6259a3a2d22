#pragma once
// The driver enumerator lists the displays reachable now, transport by
// transport: USB, removable media, Ethernet. The program installs one
// process-wide; callers reach it through driverEnumerator().

#include <functional>
#include <memory>
#include <vector>

#include "devices/drivers/DriverFactory.h"
#include "zarn/base/String.h"
#include "zarn/net/EthernetDiscoveryService.h"
#include "zarn/net/EthernetPresenceInfo.h"
#include "platform/usb/LibUsbPort.h"

namespace Display {

class DriverEnumerator {
public:
    struct Result {
        // Never empty; the factories in enumeration order.
        std::shared_ptr<std::vector<std::shared_ptr<DriverFactory>>> factories =
            std::make_shared<std::vector<std::shared_ptr<DriverFactory>>>();
        // One text per transport whose listing failed.
        std::vector<zarn::String> errors;
    };

    virtual ~DriverEnumerator();
    virtual Result enumerate() = 0;
};

class DefaultDriverEnumerator final : public DriverEnumerator {
public:
    // Where each transport's displays come from; the program's are the USB
    // library, the removable-media mount folders and the discovery service.
    struct Sources {
        // Throws zarn::LibUsbEnumException when the bus cannot be listed.
        std::function<std::vector<zarn::LibUsbDevice>()> usbDevices;
        std::function<std::vector<zarn::String>()> mountFolders;
        // A copy of the discovery service's list, taken under its lock.
        std::function<std::vector<zarn::EthernetPresenceInfo>()> ethernetDisplays;
        // The model help generation shows: the open setup's or the default one.
        std::function<std::shared_ptr<const DriverInfo>()> helpModel;
    };

    explicit DefaultDriverEnumerator(Sources sources);

    // The program's: the USB library and the removable-media mount folders,
    // with the discovery service's displays when one runs.
    static Sources programSources(std::function<std::vector<zarn::EthernetPresenceInfo>()> ethernetDisplays = {});
    // An Ethernet source over a discovery service: callable from any thread,
    // it starts the service's worker on first use and copies its list.
    static std::function<std::vector<zarn::EthernetPresenceInfo>()> discoveredDisplays(
        zarn::EthernetDiscoveryService& service);

    Result enumerate() override;

private:
    Sources sources_;
};

// The process-wide enumerator; empty until the program installs one.
std::shared_ptr<DriverEnumerator> driverEnumerator();
void setDriverEnumerator(std::shared_ptr<DriverEnumerator> enumerator);
// Start-up: the program's enumerator (programSources with the displays the
// discovery service hears) becomes the process-wide one; the previous one is
// released.
void installDefaultDriverEnumerator(zarn::EthernetDiscoveryService& discovery);

} // namespace Display
