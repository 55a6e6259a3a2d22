/*
 * Supplies common answers for driver models: an empty info file, one icon, and a description that
 * depends on isLogger().
 */
#include "devices/drivers/DriverInfo.h"

#include "zarn/base/Format.h"

namespace Display {

DriverInfo::~DriverInfo() = default;

DeviceInfoFile DriverInfo::deviceInfoFile() const { return {}; }

zarn::String DriverInfo::description() const
{
    return isLogger() ? zarn::translate(u"Display Logger").str() : zarn::translate(u"Display").str();
}

zarn::String DriverInfo::icon() const { return u"display.48x48.png"; }

} // namespace Display
