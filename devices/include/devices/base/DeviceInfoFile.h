#pragma once
// Display::DeviceInfoFile: the "zvs.nfo" record that a display keeps in the
// root folder of its removable medium. The first line is the unit's name; each
// later "key: value" line sets one field.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zarn/base/String.h"

namespace Display {

struct DeviceInfoFile {
    zarn::String name;
    zarn::String version;
    zarn::String serial;
    zarn::String boot;
    uint32_t loggingVersion = 0;
    uint32_t pageSize = 0;
    uint32_t eccSize = 0;
    uint32_t lifeTimer = 0;
    double odometer = 0.0;
    bool vectorFont = false;
    // Whether the file said anything about vector fonts.
    bool vectorFontKnown = false;
    zarn::String oemSerial;

    friend bool operator==(const DeviceInfoFile&, const DeviceInfoFile&) = default;
};

// The file sits on a medium anyone can write; a real one is a few hundred
// bytes, so only this much is read.
inline constexpr std::size_t kDeviceInfoFileMaxSize = 64 * 1024;

// Reads the record from the file's bytes; lines that do not fit are ignored
// and bytes that are not UTF-8 become U+FFFD. Never throws for any input.
DeviceInfoFile parseDeviceInfoFile(std::string_view bytes);

// The record of the file at path; a file that cannot be read (missing, not a
// regular file, a read error) gives the empty record. Past
// kDeviceInfoFileMaxSize only the complete lines before that point count.
DeviceInfoFile readDeviceInfoFile(const zarn::String& path);

} // namespace Display
