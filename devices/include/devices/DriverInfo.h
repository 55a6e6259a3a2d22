#pragma once
// Display::DriverInfo: the immutable descriptor of one display model, shared
// through std::shared_ptr<const DriverInfo>. The model classes fill in the
// answers; this base carries the identity and the answers tasks ask for.

#include <cstdint>

#include "devices/DeviceInfo.h"
#include "devices/NumberPair.h"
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

    // Whether the setup export may embed vector fonts for this unit.
    virtual bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const = 0;
    // The maker family: 0 none (placeholder), 1 own, 2 Valdra, 3 Ovk,
    // 4 Brennick, 5 Pellam, 6 Tessaly, 7 Casmir.
    virtual int family() const = 0;
};

} // namespace Display
