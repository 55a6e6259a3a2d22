#pragma once
// Display::MediaDriverInfo: a display found on a removable medium. It answers
// as the model named in the medium's "zvs.nfo", except that the file's own
// vector-font answer wins and the record itself is kept.

#include <memory>

#include "devices/drivers/DriverInfo.h"

namespace Display {

class MediaDriverInfo final : public DriverInfo {
public:
    // Throws zarn::Exception "Driver Info not valid" without a model.
    MediaDriverInfo(DeviceInfoFile info, std::shared_ptr<const DriverInfo> model);

    const DeviceInfoFile info;
    const std::shared_ptr<const DriverInfo> model;

    DeviceInfoFile deviceInfoFile() const override;
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    // "%0 %1 %2": the model's description, the file's model name and version.
    zarn::String description() const override;
    zarn::String icon() const override;
    int family() const override;
};

} // namespace Display
