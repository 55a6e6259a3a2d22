#include "devices/DriverFactory.h"

#include "devices/DriverInfo.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace Display {

DriverFactory::~DriverFactory() = default;

zarn::String DriverFactory::name() const { return checkInfo()->name; }

std::shared_ptr<const DriverInfo> DriverFactory::checkInfo() const
{
    auto info = driverInfo();
    if (!info)
        throw zarn::Exception(zarn::translate(u"Driver Info not valid").str());
    return info;
}

} // namespace Display
