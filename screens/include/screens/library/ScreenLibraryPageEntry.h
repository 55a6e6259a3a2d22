#pragma once
// What the screen library knows of one page without opening its setup: the
// record of every library item and of each page listed in a cache-data file.

#include <cstdint>
#include <string>

#include "zarn/base/String.h"

namespace zarn {
class Archive;
}

struct ScreenLibraryPageEntry {
    uint16_t page = 0;
    // Disk-cache key of the page picture; empty for pages of open documents.
    std::string image_hash;
    zarn::String name;
    zarn::String comment;
    // ";"-separated.
    zarn::String tags;
    bool favourite = false;
    bool used = false;
    // The page holds only the page-number text of a new page.
    bool is_default = false;
    bool has_events = false;
    bool enabled = true;

    // One "item" of a cache-data file's "pages".
    void serialize(zarn::Archive& archive);

    bool operator==(const ScreenLibraryPageEntry&) const = default;
};
