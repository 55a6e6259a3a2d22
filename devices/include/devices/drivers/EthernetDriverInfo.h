#pragma once
// Display::EthernetDriverInfo: a display that answered the Ethernet
// discovery. It answers as the model named in the reply and describes itself
// with the reply's texts.

#include <memory>

#include "devices/drivers/DriverInfo.h"
#include "zarn/net/EthernetPresenceInfo.h"

namespace Display {

class EthernetDriverInfo final : public DriverInfo {
public:
    // Throws zarn::Exception "Driver Info not valid" without a model.
    EthernetDriverInfo(zarn::EthernetPresenceInfo presence, std::shared_ptr<const DriverInfo> model);

    const zarn::EthernetPresenceInfo presence;
    const std::shared_ptr<const DriverInfo> model;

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
    // "%0 %1": the model's description and the reply's description.
    zarn::String description() const override;
    zarn::String icon() const override;
    int family() const override;
};

} // namespace Display
