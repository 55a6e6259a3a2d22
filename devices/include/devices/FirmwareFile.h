#pragma once
// FirmwareFile: one installed firmware file: its name, its version and its
// path. An empty record has separator 0 in its version.

#include <string>

#include "devices/NumberPair.h"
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

struct FirmwareFile {
    std::string name;
    NumberPair version;
    zarn::String path;
};
