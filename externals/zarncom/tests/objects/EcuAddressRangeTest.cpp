/*
 * Pins down how ECU address ranges intersect, what an empty one looks like, how one is built from
 * a page and offset, and which sizes are refused. The intersection rules run as a table of cases,
 * each tried in both directions because the result must not depend on the order. The last test
 * covers the growable array of ranges.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "zarn/base/Exception.h"
#include "zarncom/objects/EcuAddressRange.h"

namespace zarncom {
namespace {

// Empty is a marker and not a size of 0: a default range has address 0xFFFFFFFF and size 1, and
// hasAddress() is false for it.
const EcuAddressRange kEmpty;

struct IntersectCase {
    EcuAddressRange a;
    EcuAddressRange b;
    EcuAddressRange intersection;
    bool overlaps;
};

// std::hex stays set on the stream, so the extension is printed in hexadecimal too, although
// without 0x.
void PrintTo(const EcuAddressRange& r, std::ostream* out)
{
    *out << std::hex << "{0x" << r.address << ", 0x" << r.size << ", " << r.addressExtension << "}";
}

void PrintTo(const IntersectCase& c, std::ostream* out)
{
    PrintTo(c.a, out);
    *out << " and ";
    PrintTo(c.b, out);
}

class EcuAddressRangeIntersect : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(EcuAddressRangeIntersect, GivesTheCommonBytes)
{
    const IntersectCase& c = GetParam();
    EXPECT_EQ(c.a.intersect(c.b), c.intersection);
    EXPECT_EQ(c.b.intersect(c.a), c.intersection);
    EXPECT_EQ(c.a.overlaps(c.b), c.overlaps);
    EXPECT_EQ(c.b.overlaps(c.a), c.overlaps);
}

std::vector<IntersectCase> ecuAddressRangeIntersectCases()
{
    // Ends are exclusive. In the first row 0x100 + 0x20 = 0x120 and the other range starts at
    // 0x110, which leaves 0x10 common bytes. In the wrap row 0xFFFFFFF0 + 0x20 would be 0x10 in 32
    // bits and falsely meet the range at 0, so the end needs more than 32 bits or an equivalent
    // check.
    return {
        IntersectCase{{0x100, 0x20, 0}, {0x110, 0x40, 0}, {0x110, 0x10, 0}, true},
        // Touching is not enough.
        IntersectCase{{0x100, 0x10, 0}, {0x110, 0x10, 0}, kEmpty, false},
        IntersectCase{{0x100, 0x10, 0}, {0x10F, 0x10, 0}, {0x10F, 1, 0}, true},
        // Other address spaces share nothing.
        IntersectCase{{0x100, 0x10, 1}, {0x100, 0x10, 2}, kEmpty, false},
        // One address space: the common bytes stay in it.
        IntersectCase{{0x100, 0x10, 3}, {0x100, 0x10, 3}, {0x100, 0x10, 3}, true},
        IntersectCase{{0x100, 0x10, 0}, kEmpty, kEmpty, false},
        IntersectCase{{0x100, 0, 0}, {0x100, 0x10, 0}, kEmpty, false},
        // Ends at the top of the address space do not wrap round to 0.
        IntersectCase{{0xFFFFFFF0, 0x20, 0}, {0x0, 0x10, 0}, kEmpty, false},
        IntersectCase{{0xFFFFFFF0, 0x10, 0}, {0xFFFFFFF8, 0x4, 0}, {0xFFFFFFF8, 4, 0}, true}};
}

INSTANTIATE_TEST_SUITE_P(Cases, EcuAddressRangeIntersect, ::testing::ValuesIn(ecuAddressRangeIntersectCases()));

TEST(EcuAddressRangeTest, DefaultIsTheEmptyRange)
{
    const EcuAddressRange range;
    EXPECT_EQ(range.address, 0xFFFFFFFFu);
    EXPECT_EQ(range.size, 1u);
    EXPECT_EQ(range.addressExtension, 0);
    EXPECT_FALSE(range.hasAddress());
}

// The page is the high byte of the address, and the last argument is the size less one: 1 means 2
// bytes and 0xFF means 0x100.
TEST(EcuAddressRangeTest, FromPageOffset)
{
    EXPECT_EQ(EcuAddressRange::fromPageOffset(0x12, 0x34, 1), EcuAddressRange(0x1234, 2, 0));
    EXPECT_EQ(EcuAddressRange::fromPageOffset(0xFF, 0xFF, 0xFF), EcuAddressRange(0xFFFF, 0x100, 0));
}

// The constructor takes a size wider than 32 bits so that it can refuse 2^32 instead of cutting it
// to 0; 0xFFFFFFFF is the largest size accepted.
TEST(EcuAddressRangeTest, SizesBeyond32BitsAreRefused)
{
    EXPECT_THROW(EcuAddressRange(0, 0x100000000ull, 0), zarn::narrow_cast_error);
    try {
        EcuAddressRange(0x8000, 0x100000000ull, 2);
        FAIL() << "a size of 2^32 taken";
    } catch (const zarn::narrow_cast_error& e) {
        EXPECT_STREQ(e.what(), "The size of the ECU address range at 0x00008000 (extension 2) is 4294967296 bytes, "
                               "beyond its limit of 4294967295 bytes");
    }
    EXPECT_EQ(EcuAddressRange(0, 0xFFFFFFFFull, 0).size, 0xFFFFFFFFu);
}

// A smaller reserve never shrinks the array. Slots between count and capacity can be read and hold
// the empty range, as index 7 shows with 3 elements and capacity 10.
TEST(EcuAddressRangeTest, ArrayGrowsAndReservesEmptyRanges)
{
    EcuAddressRangeArray array;
    array.append({1, 2, 0});
    EXPECT_EQ(array.capacity(), 1u);
    array.append({3, 4, 0});
    array.append({5, 6, 0});
    EXPECT_EQ(array.capacity(), 4u);
    array.reserve(2);
    EXPECT_EQ(array.capacity(), 4u);
    array.reserve(10);
    EXPECT_EQ(array.capacity(), 10u);
    ASSERT_EQ(array.count(), 3u);
    EXPECT_EQ(array[2], EcuAddressRange(5, 6, 0));
    EXPECT_EQ(array[7], kEmpty);
    const EcuAddressRangeArray copy = array;
    EXPECT_EQ(copy.count(), 3u);
    EXPECT_EQ(copy[0], EcuAddressRange(1, 2, 0));
}

} // namespace
} // namespace zarncom
