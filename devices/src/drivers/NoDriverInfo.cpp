/*
 * Describes the state of having no display, with a fixed name and a warning icon.
 */
#include "devices/drivers/NoDriverInfo.h"

#include "devices/drivers/UsbIds.h"

namespace Display {

NoDriverInfo::NoDriverInfo() : DriverInfo(kMakerUsbVendorId, 0, u"No Displays Connected") {}

zarn::String NoDriverInfo::icon() const { return u"warning.48x48.png"; }

} // namespace Display
