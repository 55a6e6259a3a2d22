/*
 * Compares byteOrderMap with a table of expected eight-slot maps, one row for each pair of mode
 * and size.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "zarncom/values/ByteOrderMap.h"

using zarncom::byteOrderMap;
using Map = std::array<uint8_t, 8>;

namespace {
// Fills the slots at or past the value's size, which name no byte.
constexpr uint8_t X = 0xFF;
}

TEST(ByteOrderMapTest, ModesAndSizes)
{
    struct Case {
        uint32_t mode, size;
        Map expected;
    };
    // Mode 2 reverses the bytes, mode 3 swaps the two bytes of each pair, mode 4 reverses the
    // order of the pairs. With size 3 in mode 3 the unpaired last byte still maps to its partner's
    // index 3. Size 12 gives the same map as size 8.
    const std::vector<Case> cases = {
        {2, 2, {1, 0, X, X, X, X, X, X}},
        {2, 4, {3, 2, 1, 0, X, X, X, X}},
        {2, 8, {7, 6, 5, 4, 3, 2, 1, 0}},
        {2, 1, {0, X, X, X, X, X, X, X}},
        {3, 4, {1, 0, 3, 2, X, X, X, X}},
        {3, 8, {1, 0, 3, 2, 5, 4, 7, 6}},
        {3, 3, {1, 0, 3, X, X, X, X, X}},
        {4, 4, {2, 3, 0, 1, X, X, X, X}},
        {4, 8, {6, 7, 4, 5, 2, 3, 0, 1}},
        {4, 2, {0, 1, X, X, X, X, X, X}},
        {1, 3, {0, 1, 2, X, X, X, X, X}},
        {0, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {9, 2, {0, 1, X, X, X, X, X, X}},
        {2, 0, {X, X, X, X, X, X, X, X}},
        {2, 12, {7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(byteOrderMap(c.mode, c.size), c.expected) << "mode " << c.mode << " size " << c.size;
}
