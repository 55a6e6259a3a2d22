/*
 * Describes a display known from the information file on its medium, joined with the model it
 * belongs to. Most questions go to the model; the file supplies the name and version, and can
 * overrule the model on vector fonts.
 */
#include "devices/drivers/MediaDriverInfo.h"

#include "devices/drivers/UsbIds.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace Display {

// The base class takes the name before the file information is moved into its member, so the move
// must not come earlier.
MediaDriverInfo::MediaDriverInfo(DeviceInfoFile fileInfo, std::shared_ptr<const DriverInfo> fileModel)
    : DriverInfo(kMakerUsbVendorId, 0, fileInfo.name), info(std::move(fileInfo)), model(std::move(fileModel))
{
    // The methods below rely on this check and use the model without testing it.
    if (!model)
        throw zarn::Exception(zarn::translate(u"Driver Info not valid").str());
}

DeviceInfoFile MediaDriverInfo::deviceInfoFile() const { return info; }
bool MediaDriverInfo::setupSizeInHeader() const { return model->setupSizeInHeader(); }
bool MediaDriverInfo::modelFlag3() const { return model->modelFlag3(); }
bool MediaDriverInfo::isLogger() const { return model->isLogger(); }
bool MediaDriverInfo::usesSecondRecordTable(const DeviceInfo& device) const
{
    return model->usesSecondRecordTable(device);
}
bool MediaDriverInfo::isAutoSelectable() const { return model->isAutoSelectable(); }
std::vector<zarn::String> MediaDriverInfo::firmwarePrefixes() const { return model->firmwarePrefixes(); }
std::vector<zarn::String> MediaDriverInfo::obdAppletPrefixes() const { return model->obdAppletPrefixes(); }
bool MediaDriverInfo::hasDeviceInfo() const { return model->hasDeviceInfo(); }
uint16_t MediaDriverInfo::type() const { return model->type(); }

bool MediaDriverInfo::supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const
{
    // What the unit wrote on its medium outranks what its model may do.
    if (info.vectorFontKnown)
        return info.vectorFont;
    return model->supportsVectorFonts(device, std::move(bootCodeVersion));
}

NumberPair MediaDriverInfo::trackDbVersion(const DeviceInfo& device) const { return model->trackDbVersion(device); }

zarn::String MediaDriverInfo::description() const
{
    // Model, unit name and version are joined with spaces, in that order.
    return zarn::format(u"%0 %1 %2").arg(model->description()).arg(info.name).arg(info.version).str();
}

zarn::String MediaDriverInfo::icon() const { return model->icon(); }
int MediaDriverInfo::family() const { return model->family(); }

} // namespace Display
