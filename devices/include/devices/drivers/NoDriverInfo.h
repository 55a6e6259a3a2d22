#pragma once
// Display::NoDriverInfo: the placeholder model shown when no display is
// connected. It takes no files, no fonts and no track database.

#include "devices/drivers/DriverInfo.h"

namespace Display {

class NoDriverInfo final : public DriverInfo {
public:
    // The maker's vendor, product 0 and "No Displays Connected".
    NoDriverInfo();

    bool setupSizeInHeader() const override { return false; }
    bool modelFlag3() const override { return false; }
    bool isLogger() const override { return false; }
    bool usesSecondRecordTable(const DeviceInfo&) const override { return false; }
    bool isAutoSelectable() const override { return false; }
    std::vector<zarn::String> firmwarePrefixes() const override { return {}; }
    std::vector<zarn::String> obdAppletPrefixes() const override { return {}; }
    bool hasDeviceInfo() const override { return false; }
    uint16_t type() const override { return 0; }
    bool supportsVectorFonts(const DeviceInfo&, NumberPair) const override { return false; }
    NumberPair trackDbVersion(const DeviceInfo&) const override { return {}; }
    zarn::String description() const override { return {}; }
    zarn::String icon() const override;
    int family() const override { return 0; }
};

} // namespace Display
