#pragma once
// What the library keeps of one setup file in the disk cache: its pages with
// their names, tags and flags, and the keys of their pictures. Stored as the
// XML document "VanticSetupCacheData".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <screens/library/ScreenLibraryPageEntry.h>

#include "zarn/base/String.h"

namespace zarn {
class Archive;
}

struct ScreenLibraryCacheData {
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const Size&) const = default;
    };

    zarn::String path;
    // File time of the setup file when the data was made.
    uint64_t modified = 0;
    // Content key of the setup file.
    std::string hash;
    zarn::String notes;
    Size screen_size;
    std::vector<ScreenLibraryPageEntry> pages;

    // The top element and everything in it; reading throws zarn::Exception
    // "Invalid screen_size in cache file" for a zero width or height.
    void serialize(zarn::Archive& archive);

    bool operator==(const ScreenLibraryCacheData&) const = default;
};

// Throws zarn::Exception when the file cannot be read or is no cache data.
std::shared_ptr<ScreenLibraryCacheData> readScreenLibraryCacheData(const zarn::String& path);
// The same over the bytes of such a file.
std::shared_ptr<ScreenLibraryCacheData> readScreenLibraryCacheDataFromBytes(const void* bytes, size_t size);
// Throws zarn::Exception when the file cannot be written.
void writeScreenLibraryCacheData(const zarn::String& path, const ScreenLibraryCacheData& data);
