/*
 * Checks floorLog2 against a table of edge values, then at each of the 64 bit positions, and once
 * at compile time. Zero, which has no set bit, gives 0, the same as 1.
 */
#include "zarn/base/FloorLog2.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zarn {
namespace {

TEST(FloorLog2Test, IndexOfTheHighestSetBit)
{
    struct Case {
        uint64_t value;
        unsigned index;
    };
    const Case cases[] = {
        {0, 0},
        {1, 0},
        {2, 1},
        {3, 1},
        {0x80, 7},
        {0xFF, 7},
        {0x800, 11},
        {0xFFFF, 15},
        {0x80000000u, 31},
        {0xFFFFFFFFu, 31},
        {0x100000000ull, 32},
        {0x1FFFFFFFFull, 32},
        {0x0000800000000001ull, 47},
        {0x8000000000000000ull, 63},
        {~uint64_t(0), 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floorLog2(c.value), c.index) << std::hex << c.value;
}

TEST(FloorLog2Test, EverySingleBitAndTheBitsBelowIt)
{
    for (unsigned bit = 0; bit < 64; ++bit) {
        const uint64_t single = uint64_t(1) << bit;
        EXPECT_EQ(floorLog2(single), bit);
        EXPECT_EQ(floorLog2(single | (single - 1)), bit);
        // For bit 3, single - 1 is 7 and gives 2. Bit 0 is left out, as bit - 1 would wrap around.
        if (bit > 0) {
            EXPECT_EQ(floorLog2(single - 1), bit - 1);
        }
    }
}

// Fails the build if floorLog2 stops being constexpr.
static_assert(floorLog2(0x100000000ull) == 32);

} // namespace
} // namespace zarn
