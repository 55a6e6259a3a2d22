#pragma once
// The program's embedded resources: icons, vector pictures and XML tables
// compiled into the executable, registered once at start-up in one index and
// found by type, name and display scale.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

struct ResourceEntry {
    std::string type;
    std::string name;
    // The display scale in per cent that the data was drawn for.
    int32_t scale = 100;
    // Not owned; lives as long as the process.
    const uint8_t* data = nullptr;
    size_t size = 0;
};

class ResourceIndex {
public:
    using EntryList = std::vector<ResourceEntry>;

    // One entry per scale: an entry of a scale already present replaces it.
    void add(const ResourceEntry& entry);
    // All scales of a resource, ascending; null when the type or name is unknown.
    const EntryList* find(std::string_view type, std::string_view name) const;
    // The smallest scale not below the one asked for, else the largest.
    const ResourceEntry* find(std::string_view type, std::string_view name, int32_t scale) const;
    const ResourceEntry* findScaled(std::string_view type, std::string_view name, int32_t scale) const
    {
        return find(type, name, scale);
    }

    bool empty() const noexcept { return types_.empty(); }

private:
    std::map<std::string, std::map<std::string, EntryList, std::less<>>, std::less<>> types_;
};

// The application's resource provider is its index.
using ResourceProvider = ResourceIndex;

// Bytes of one raw resource of the executable.
struct RawResourceData {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The executable's raw-data resources: generated tables of compiled-in files
// register their bytes here under their resource names (data not copied).
void registerRawResource(const String& name, const void* data, size_t size);
// False when no resource of that name was registered.
bool loadRawResource(const String& name, RawResourceData& out);

// One row of the start-up table: type, name and scale, and the raw resource
// that holds the bytes.
struct ResourceTableRow {
    const char* type;
    const char* name;
    int32_t scale;
    const char* resourceName;
};

// Loads every row's raw resource and adds it; rows whose resource is missing
// are skipped silently. Returns the number of entries added.
size_t addResourceTable(ResourceIndex& index, const ResourceTableRow* rows, size_t count);

} // namespace zarn
