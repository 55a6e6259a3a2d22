#pragma once
// Display::DeviceInfo: what an attached unit reports about itself. A default
// record has all numbers 0, both texts empty, both flags false and no model.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "devices/base/NumberPair.h"
#include "zarn/base/String.h"

namespace Display {

class DriverInfo;

struct DeviceInfo {
    uint32_t loggingVersion = 0;
    uint32_t serialNumber = 0;
    // Given by the equipment maker; 0 when none.
    uint32_t oemSerialNumber = 0;
    uint32_t pageSize = 0;
    uint32_t eccSize = 0;
    uint32_t lifeTimer = 0;
    double odometer = 0.0;
    // Five characters from the version-1 protocol (digits, separator, digits).
    std::string firmwareVersion;
    // Model code (8 characters) and version; the medium gives name and version.
    std::string identity;
    bool vectorFontKnown = false;
    bool vectorFont = false;
    // The model descriptor of the driver that produced the record.
    std::shared_ptr<const DriverInfo> driverInfo;

    // The version after the 8-character model code of the identity text, or
    // the 5-character firmware version when that part has no separator.
    // Returned whether valid or not.
    NumberPair effectiveFirmwareVersion() const;
    // The first 8 characters of the identity text (all of it when shorter),
    // white space and NULs trimmed from both ends.
    std::string modelCode() const;
    // The identity still carries the 'N' the version-1 driver writes before
    // the display answers: an old boot loader reported no identity.
    bool lacksIdentity() const;
    // The display type code of driverInfo; 0 without one.
    uint16_t modelType() const;
};

// A text a display reported, as the log and the user are shown it: UTF-8,
// white space and NULs trimmed from both ends (a display without device
// information fills its fields with NULs), other control characters as \xNN.
zarn::String deviceText(std::string_view raw);

} // namespace Display
