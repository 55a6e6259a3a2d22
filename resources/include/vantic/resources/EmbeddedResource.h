#pragma once
// A file compiled into the program: where the start-up table files it (type,
// name, display scale) and the raw resource holding its bytes.

#include <cstddef>

namespace vantic::resources {

struct EmbeddedResource {
    const char* type;
    const char* name;
    int scale;
    // The raw resource name: the file's path below its resource folder.
    const char* resourceName;
    const unsigned char* data;
    std::size_t size;
};

} // namespace vantic::resources
