#pragma once
// Files embedded resource tables with a resource index: each file becomes a
// raw resource and a row of the index. Header only: this leaf library needs
// nothing, and its users already bring the resource index.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "vantic/resources/EmbeddedResource.h"
#include "zarn/resource/ResourceIndex.h"

namespace vantic::resources {

// The number of rows filed: fewer than given when some could not be.
inline std::size_t fileResources(zarn::ResourceIndex& index,
                                 std::initializer_list<std::span<const EmbeddedResource>> tables,
                                 std::size_t* given = nullptr)
{
    std::vector<zarn::ResourceTableRow> rows;
    for (const auto table : tables) {
        for (const auto& resource : table) {
            zarn::registerRawResource(zarn::fromUtf8(resource.resourceName), resource.data, resource.size);
            rows.push_back({resource.type, resource.name, resource.scale, resource.resourceName});
        }
    }
    if (given != nullptr)
        *given = rows.size();
    return zarn::addResourceTable(index, rows.data(), rows.size());
}

} // namespace vantic::resources
