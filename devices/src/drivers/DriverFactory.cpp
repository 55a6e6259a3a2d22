/*
 * Answers name, description and icon from the driver info. Each goes through checkInfo(), which
 * throws when there is none, so callers must be ready for the exception. The serial number is
 * added to the description only when it is not empty.
 */
#include "devices/drivers/DriverFactory.h"

#include "devices/drivers/DriverInfo.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace Display {

DriverFactory::~DriverFactory() = default;

zarn::String DriverFactory::name() const { return checkInfo()->name; }

zarn::String DriverFactory::description() const
{
    zarn::String text = checkInfo()->description();
    const zarn::String serial = serialNumber();
    if (serial.empty())
        return text;
    return zarn::translate(u"%0, serial: %1").arg(text).arg(serial).str();
}

zarn::String DriverFactory::icon() const { return checkInfo()->icon(); }

std::shared_ptr<const DriverInfo> DriverFactory::checkInfo() const
{
    auto info = driverInfo();
    if (!info)
        throw zarn::Exception(zarn::translate(u"Driver Info not valid").str());
    return info;
}

} // namespace Display
