/*
 * Checks a byte container that keeps up to eight bytes inside itself and longer contents
 * elsewhere. Each test builds arrays from a literal buffer and follows size, storage form and
 * contents through copying, moving, resizing and assigning. Contents are read through begin() and
 * end(), so both storage forms meet the same checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zarn/value/SmallByteArray.h"

namespace zarn {
namespace {

std::vector<uint8_t> contentOf(const SmallByteArray& a) { return {a.begin(), a.end()}; }

TEST(SmallByteArrayTest, UpToEightBytesStayInline)
{
    const uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        size_t length;
        bool isInline;
    } cases[] = {{0, true}, {1, true}, {8, true}, {9, false}};
    for (const auto& c : cases) {
        SmallByteArray a(bytes, c.length);
        EXPECT_EQ(a.size(), c.length);
        EXPECT_EQ(a.isInline(), c.isInline) << c.length;
        EXPECT_EQ(contentOf(a), std::vector<uint8_t>(bytes, bytes + c.length));
    }
}

TEST(SmallByteArrayTest, CopiesOwnTheirBytesAndMovesEmptyTheSource)
{
    const uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Three bytes stay inline and twelve do not, so both storage forms are covered.
    for (size_t length : {size_t(3), size_t(12)}) {
        SmallByteArray a(bytes, length);
        SmallByteArray copy = a;
        copy[0] = 0xEE;
        EXPECT_EQ(a[0], 1);
        SmallByteArray moved = std::move(a);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(moved.size(), length);
        EXPECT_EQ(moved[length - 1], bytes[length - 1]);
        a = moved;
        EXPECT_EQ(a, moved);
    }
}

TEST(SmallByteArrayTest, ResizeKeepsTheBytesAndZeroesNewOnes)
{
    const uint8_t bytes[3] = {7, 8, 9};
    SmallByteArray a(bytes, 3);
    a.resize(10);
    EXPECT_FALSE(a.isInline());
    EXPECT_EQ(contentOf(a), (std::vector<uint8_t>{7, 8, 9, 0, 0, 0, 0, 0, 0, 0}));
    a.resize(2);
    EXPECT_TRUE(a.isInline());
    EXPECT_EQ(contentOf(a), (std::vector<uint8_t>{7, 8}));
    // The source points into the array's own storage, so assign must keep the 8 readable until it
    // is stored: {7, 8} becomes {8}.
    a.assign(a.data() + 1, 1);
    EXPECT_EQ(contentOf(a), (std::vector<uint8_t>{8}));
    a.clear();
    EXPECT_TRUE(a.empty());
}

} // namespace
} // namespace zarn
