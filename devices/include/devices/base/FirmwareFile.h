#pragma once
// Display::FirmwareFile: one installed firmware file: its name, its version,
// two counters of the driver layer and its path. An empty record has separator
// 0 in its version.

#include <cstdint>
#include <string>

#include "devices/base/NumberPair.h"
#include "zarn/base/String.h"

// The model name and version text that a firmware file's name carries:
// "VX24_01V05.bin" gives VX24 and 01V05. Both are empty for a name that is not
// "<model><separators><5-character version>.bin"; the version is kept only
// when it reads as digits, one separator character, digits.
struct FirmwareFileName {
    std::string model;
    std::string version;

    static FirmwareFileName parse(const zarn::String& path);
};

namespace Display {

struct FirmwareFile {
    std::string name;
    NumberPair version;
    zarn::String path;
    // Filled by the driver layer; zero in a fresh record.
    std::int64_t firstCounter = 0;
    std::int64_t secondCounter = 0;

    // "<name><separators><5-character version>.bin" (extension "bin" exactly):
    // the name less its trailing separators and the version, kept only when it
    // reads as digits, one separator character, digits. A file name of nine
    // characters or fewer keeps the whole file name; any other path gives an
    // empty name. A record without a version has an invalid pair (both -1).
    static FirmwareFile fromPath(const zarn::String& path);
};

} // namespace Display

using Display::FirmwareFile;

// Whether firmware version a is older than b: by the first numbers, then the
// second ones; at equal numbers a version with separator 'X' or 'x' is the
// newer one. Other separators do not order.
bool isOlderFirmware(const NumberPair& a, const NumberPair& b) noexcept;
