#pragma once
// FirmwareFile: one installed firmware file: its name, its version and its
// path. An empty record has separator 0 in its version.

#include <string>

#include "devices/NumberPair.h"
#include "zarn/base/String.h"

struct FirmwareFile {
    std::string name;
    NumberPair version;
    zarn::String path;
};
