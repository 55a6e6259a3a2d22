#include "devices/factories/DriverFactoryEthernet.h"

#include "devices/drivers/DriverInfo.h"
#include "devices/drivers/DriverV1.h"
#include "zarn/base/Format.h"

namespace Display {

DriverFactoryEthernet::DriverFactoryEthernet(zarn::EthernetPresenceInfo presence,
                                             std::shared_ptr<const DriverInfo> driverInfo)
    : presence_(std::move(presence)), driverInfo_(std::move(driverInfo))
{
}

OpenResult DriverFactoryEthernet::open()
{
    return DriverV1::openEthernet(presence_, driverInfo_);
}

bool DriverFactoryEthernet::isSameDevice(const DriverFactory& other) const
{
    const auto* ethernet = dynamic_cast<const DriverFactoryEthernet*>(&other);
    return ethernet && ethernet->presence_ == presence_;
}

zarn::String DriverFactoryEthernet::description() const
{
    const zarn::String text = checkInfo()->description();
    if (serialNumber().empty())
        return text;
    return zarn::translate(u"%0: %1").arg(text).arg(presence_.describe()).str();
}

zarn::String DriverFactoryEthernet::serialNumber() const
{
    return zarn::fromUtf8(std::string_view(presence_.serialText()));
}

} // namespace Display
