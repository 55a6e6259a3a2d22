#pragma once
// Display::DriverFactoryEthernet: a display that answered the Ethernet
// discovery, reached over TCP at the address and port of its reply.

#include <memory>

#include "devices/drivers/DriverFactory.h"
#include "zarn/net/EthernetPresenceInfo.h"

namespace Display {

class DriverFactoryEthernet final : public DriverFactory {
public:
    DriverFactoryEthernet(zarn::EthernetPresenceInfo presence, std::shared_ptr<const DriverInfo> driverInfo);

    const zarn::EthernetPresenceInfo& presence() const noexcept { return presence_; }

    OpenResult open() override;
    std::shared_ptr<const DriverInfo> driverInfo() const override { return driverInfo_; }
    // The same presence reply from the same sender.
    bool isSameDevice(const DriverFactory& other) const override;
    // "%0: %1": the model's description and the reply's.
    zarn::String description() const override;
    zarn::String serialNumber() const override;

private:
    zarn::EthernetPresenceInfo presence_;
    std::shared_ptr<const DriverInfo> driverInfo_;
};

} // namespace Display
