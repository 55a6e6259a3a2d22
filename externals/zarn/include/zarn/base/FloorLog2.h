#pragma once
// zarn::floorLog2: the index of the highest set bit of a 64-bit value, 0 for
// the value 0. Finding a field's sign bit runs once per channel layout and
// the same test sits in sample loops, so it stays branch-free apart from the
// split into 32-bit halves.

#include <cstdint>

namespace zarn {

constexpr unsigned floorLog2(uint64_t value) noexcept
{
    constexpr unsigned char kPositions[32] = {0,  1,  28, 2,  29, 14, 24, 3,  30, 22, 20,
                                              15, 25, 17, 4,  8,  31, 27, 13, 23, 21, 19,
                                              16, 7,  26, 12, 18, 6,  11, 5,  10, 9};
    const bool upper = (value >> 32) != 0;
    uint32_t v = upper ? uint32_t(value >> 32) : uint32_t(value);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    // Only the highest bit is left; the de Bruijn product puts its index in the top five bits.
    const uint32_t highest = (v >> 1) + 1;
    return kPositions[uint32_t(highest * 0x077CB531u) >> 27] + (upper ? 32u : 0u);
}

} // namespace zarn
