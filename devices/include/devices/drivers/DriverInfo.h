#pragma once
// Display::DriverInfo: the immutable descriptor of one display model, shared
// through std::shared_ptr<const DriverInfo>. The model classes
// (devices/DriverInfoImpl.h) fill in the answers that drivers, tasks, the
// setup export and the device list ask before they act.

#include <cstdint>
#include <vector>

#include "devices/drivers/DeviceInfo.h"
#include "devices/base/DeviceInfoFile.h"
#include "devices/base/NumberPair.h"
#include "zarn/base/String.h"

namespace Display {

class DriverInfo {
public:
    DriverInfo(uint16_t vendorId, uint16_t productId, zarn::String modelName)
        : usbVendorId(vendorId), usbProductId(productId), name(std::move(modelName))
    {
    }
    virtual ~DriverInfo();
    DriverInfo(const DriverInfo&) = delete;
    DriverInfo& operator=(const DriverInfo&) = delete;

    const uint16_t usbVendorId;
    const uint16_t usbProductId;
    // Matched exactly against the medium's information file and discovery replies.
    const zarn::String name;

    // The medium's information file; a default record for every other descriptor.
    virtual DeviceInfoFile deviceInfoFile() const;
    // The version-1 driver writes the byte count of a setup upload into the first block.
    virtual bool setupSizeInHeader() const = 0;
    virtual bool modelFlag3() const = 0;
    // The unit keeps a data log.
    virtual bool isLogger() const = 0;
    // The setup export builds its record table and logger setup in their second form.
    virtual bool usesSecondRecordTable(const DeviceInfo& device) const = 0;
    virtual bool isAutoSelectable() const = 0;
    // Beginnings of the names of the model's firmware and OBD-II applet files;
    // empty when the model takes none.
    virtual std::vector<zarn::String> firmwarePrefixes() const = 0;
    virtual std::vector<zarn::String> obdAppletPrefixes() const = 0;
    // The unit answers the device-information request.
    virtual bool hasDeviceInfo() const = 0;
    // The display type code; several models share one.
    virtual uint16_t type() const = 0;
    // Whether the setup export may embed vector fonts for this unit.
    virtual bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const = 0;
    // The track-database format the unit takes; separator 0 when it has none.
    virtual NumberPair trackDbVersion(const DeviceInfo& device) const = 0;
    // "Display Logger" or "Display", translated.
    virtual zarn::String description() const;
    // The name of the image resource, for zarn::findThemedResource in the view layer.
    virtual zarn::String icon() const;
    // The maker family: 0 none (placeholder), 1 own, 2 Valdra, 3 Ovk,
    // 4 Brennick, 5 Pellam, 6 Tessaly, 7 Casmir.
    virtual int family() const = 0;
};

} // namespace Display
