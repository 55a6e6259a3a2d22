#pragma once
// The per-axis indexes that address one element of an ECU object. No indexes
// address the object as a whole or its first element.

#include <cstdint>

namespace zarncom {

struct IndexVector {
    uint32_t count = 0;
    // Null reads as every index 0.
    const uint32_t* data = nullptr;
};

} // namespace zarncom
