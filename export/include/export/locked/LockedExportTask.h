#pragma once
// The worker body of a locked-setup export: everything it needs comes in as
// values taken on the GUI thread when the export starts.

#include "export/locked/LockedSetupOptions.h"
#include "export/locked/LockedThumbnails.h"

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LockedSetup;

// Job results of the export tasks.
inline constexpr int kExportJobSucceeded = 3;
inline constexpr int kExportJobFailed = 4;

struct LockedExportValues {
    zarn::String sourceCopy; // the copy of the setup file: hashed or embedded
    uint16_t displayType = 0;
    std::string setupName; // UTF-8
    LockedSetupOptions options;
    zarn::String outputPath;
    // Draws the pages of sourceCopy; none are stored without it.
    LockedThumbnailRenderer thumbnails;
};

using ExportLog = std::function<void(int level, const zarn::String& text)>;

// Writes the binary's length into bytes 10 to 13 (inside its format tag) of a
// binary longer than 14 bytes; throws for a length past 32 bits.
void stampSetupBinaryLength(std::vector<uint8_t>& binary);

// The locked setup of a binary: the page pictures (when a renderer is
// given), display model, binary, name, then the source record the options
// ask for.
LockedSetup buildLockedSetup(const LockedExportValues& values, std::vector<uint8_t> binary, const ExportLog& log);

// buildLockedSetup, then saved to the output path; kExportJobSucceeded or
// kExportJobFailed (logged). Writer exceptions travel to the caller.
int exportLockedSetup(const LockedExportValues& values, std::vector<uint8_t> binary, const ExportLog& log);
