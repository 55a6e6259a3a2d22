/*
 * Checks the conversion between a list of axis indexes and one linear offset, in both directions
 * and for both axis orders. Table rows feed toOffset through a small helper, and a round trip over
 * a whole cube ties it to offsetToAxes. The two kinds of bad input are kept apart: an index or
 * offset out of range gives -1 or leaves the output alone, while a wrong axis count, a short
 * output or an unknown mode throws. The remaining tests cover the element count and the limit of
 * four axes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarncom/values/Dimensions.h"

using zarncom::Dimensions;
using zarncom::IndexVector;

namespace {

constexpr int32_t kModeFirst = Dimensions::kFirstAxisFastest;
constexpr int32_t kModeLast = Dimensions::kLastAxisFastest;

// Takes indexes by value because IndexVector is given only a count and a pointer; the parameter
// keeps that memory alive until toOffset returns.
int32_t offsetOf(const Dimensions& dims, std::vector<uint32_t> indexes, int32_t mode)
{
    return Dimensions::toOffset(dims, IndexVector{static_cast<uint32_t>(indexes.size()), indexes.data()}, mode);
}

struct OffsetCase {
    Dimensions dims;
    std::vector<uint32_t> indexes;
    int32_t mode;
    int32_t expected;
};

// The message of the zarn::Exception that call throws; "" when it throws none.
template <typename Call>
std::string dimensionsError(Call call)
{
    // Only zarn::Exception is turned into text. Another exception type passes through and fails
    // the calling test, so an unexpected error can't look like an empty message.
    try {
        call();
    } catch (const zarn::Exception& error) {
        return zarn::toUtf8(error.message());
    }
    return {};
}

} // namespace

TEST(DimensionsTest, ToOffsetInBothIndexModes)
{
    // With the last axis fastest, {1, 2} in {3, 4} is 1 * 4 + 2 = 6; with the first axis fastest
    // it is 1 + 2 * 3 = 7. For {1, 0, 3} in {2, 3, 4} the results are (1 * 3 + 0) * 4 + 3 = 15 and
    // 1 + 0 * 2 + 3 * 6 = 19. The last element, {2, 3}, is 11 in both orders.
    const std::vector<OffsetCase> cases = {
        {{3, 4}, {1, 2}, kModeLast, 6},
        {{3, 4}, {1, 2}, kModeFirst, 7},
        {{3, 4}, {0, 0}, kModeLast, 0},
        {{3, 4}, {2, 3}, kModeLast, 11},
        {{3, 4}, {2, 3}, kModeFirst, 11},
        {{2, 3, 4}, {1, 0, 3}, kModeLast, 15},
        {{2, 3, 4}, {1, 0, 3}, kModeFirst, 19},
        {{5}, {4}, kModeLast, 4},
        // An index not below its axis size.
        {{3, 4}, {1, 4}, kModeLast, -1},
        {{3, 4}, {1, 4}, kModeFirst, -1},
        {{3, 4}, {3, 0}, kModeLast, -1},
        {{3, 0}, {0, 0}, kModeLast, -1},
    };
    for (const OffsetCase& c : cases)
        EXPECT_EQ(offsetOf(c.dims, c.indexes, c.mode), c.expected)
            << c.dims.count() << " axes, mode " << c.mode << ", first index " << c.indexes[0];
}

TEST(DimensionsTest, OffsetsBeyondTheSignedRangeAreMinusOne)
{
    constexpr uint32_t kHuge = std::numeric_limits<uint32_t>::max();
    // The first row is the largest offset that fits: 32767 * 65536 + 65535 = 2147483647. One
    // element further is 2147483648, which int32_t can't hold, so the answer is -1. The kHuge rows
    // show that a huge multiplier does no harm while its index is 0: {0, 0, 5} still gives 5.
    const std::vector<OffsetCase> cases = {
        {{65536, 65536}, {32767, 65535}, kModeLast, std::numeric_limits<int32_t>::max()},
        {{65536, 65536}, {32768, 0}, kModeLast, -1},
        {{4, 0x40000000}, {3, 0}, kModeLast, -1},
        // 32-bit multipliers would wrap to 0 here and alias element 0.
        {{2, 65536, 65536}, {1, 0, 0}, kModeLast, -1},
        {{65536, 65536, 2}, {0, 0, 1}, kModeFirst, -1},
        {{kHuge, kHuge, kHuge}, {0, 0, 5}, kModeLast, 5},
        {{kHuge, kHuge, kHuge}, {1, 0, 0}, kModeLast, -1},
        {{kHuge, kHuge, kHuge}, {5, 0, 0}, kModeFirst, 5},
        {{kHuge, kHuge, kHuge}, {0, 0, 1}, kModeFirst, -1},
        {{kHuge}, {kHuge - 1}, kModeLast, -1},
    };
    for (const OffsetCase& c : cases)
        EXPECT_EQ(offsetOf(c.dims, c.indexes, c.mode), c.expected)
            << c.dims.size(0) << " by " << c.dims.size(1) << ", mode " << c.mode;
}

TEST(DimensionsTest, ToOffsetWithoutAxesOrIndexData)
{
    // An object without axes has one position, offset 0, which agrees with its element count of 1.
    const Dimensions none;
    EXPECT_EQ(Dimensions::toOffset(none, IndexVector{}, kModeLast), 0);
    // No axes: neither the index count nor the mode is looked at.
    EXPECT_EQ(offsetOf(none, {1, 2}, 7), 0);
    // Indexes without data read as 0.
    EXPECT_EQ(Dimensions::toOffset(Dimensions{3, 4}, IndexVector{2, nullptr}, kModeLast), 0);
}

TEST(DimensionsTest, ToOffsetRefusesWrongCountsAndModes)
{
    // The count is compared before any index is used, so two indexes for one axis throw instead of
    // giving -1. An empty IndexVector throws as well once there are axes.
    EXPECT_EQ(dimensionsError([] { offsetOf(Dimensions{3}, {1, 2}, kModeLast); }),
              "Dimensions::toOffset axis count mismatch");
    EXPECT_EQ(dimensionsError([] { Dimensions::toOffset(Dimensions{3, 4}, IndexVector{}, kModeLast); }),
              "Dimensions::toOffset axis count mismatch");
    EXPECT_EQ(dimensionsError([] { offsetOf(Dimensions{3, 4}, {1, 2}, 2); }),
              "Dimensions::toOffset IndexMode not supported");
    EXPECT_EQ(dimensionsError([] { offsetOf(Dimensions{3, 4}, {1, 2}, -1); }),
              "Dimensions::toOffset IndexMode not supported");
}

TEST(DimensionsTest, OffsetToAxesGivesTheIndexesBack)
{
    // Offset 6 with the last axis fastest splits into 6 % 4 = 2 and 6 / 4 = 1. Offset 7 with the
    // first axis fastest splits into 7 % 3 = 1 and 7 / 3 = 2. The second call passes room for
    // three indexes, so an output larger than the axis count is accepted.
    std::array<uint32_t, 3> out{};
    Dimensions::offsetToAxes(Dimensions{3, 4}, 6, out.data(), 2, kModeLast);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 2u);
    Dimensions::offsetToAxes(Dimensions{3, 4}, 7, out.data(), 3, kModeFirst);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 2u);

    const Dimensions cube{2, 3, 4};
    for (int32_t mode : {kModeFirst, kModeLast}) {
        // 2 * 3 * 4 = 24, so the loop visits each element of the cube once in each mode.
        for (int32_t offset = 0; offset < 24; ++offset) {
            Dimensions::offsetToAxes(cube, offset, out.data(), 3, mode);
            EXPECT_EQ(Dimensions::toOffset(cube, IndexVector{3, out.data()}, mode), offset) << "mode " << mode;
        }
    }
}

TEST(DimensionsTest, OffsetToAxesWritesNothingForNegativeOffsetsOrEmptyAxes)
{
    struct QuietCase {
        Dimensions dims;
        int32_t offset;
        int32_t mode;
    };
    const std::vector<QuietCase> cases = {
        {{3, 4}, -1, kModeLast},
        {{3, 4}, std::numeric_limits<int32_t>::min(), kModeFirst},
        {{3, 0}, 0, kModeLast},
        {{0, 4}, 5, kModeFirst},
        {{2, 0, 4}, 1, kModeLast},
    };
    for (const QuietCase& c : cases) {
        // The 99s are sentinels: a write to any slot, even a 0, would show up in the comparison.
        std::array<uint32_t, 3> out{99, 99, 99};
        Dimensions::offsetToAxes(c.dims, c.offset, out.data(), 3, c.mode);
        EXPECT_EQ(out, (std::array<uint32_t, 3>{99, 99, 99})) << "offset " << c.offset << ", mode " << c.mode;
    }
}

TEST(DimensionsTest, OffsetToAxesRefusesSmallOutputsAndWrongModes)
{
    std::array<uint32_t, 2> out{};
    EXPECT_EQ(dimensionsError([&] { Dimensions::offsetToAxes(Dimensions{3, 4}, 6, out.data(), 1, kModeLast); }),
              "Dimensions::offsetToAxes output size too small");
    EXPECT_EQ(dimensionsError([&] { Dimensions::offsetToAxes(Dimensions{3, 4}, 6, out.data(), 2, 2); }),
              "Dimensions::offsetToAxes IndexMode not supported");
}

TEST(DimensionsTest, ElementCountIsTheProductOfTheSizes)
{
    constexpr uint32_t kHuge = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(Dimensions::elementCount(Dimensions{}), 1u);
    EXPECT_EQ(Dimensions::elementCount(Dimensions{3, 4}), 12u);
    EXPECT_EQ(Dimensions::elementCount(Dimensions{0, 5}), 0u);
    EXPECT_EQ(Dimensions::elementCount(Dimensions{65536, 65536}), uint64_t(1) << 32);
    // The true product is close to 2 to the 96th, so the count stops at the largest uint64_t
    // instead of wrapping. The row above, exactly 2 to the 32nd, shows that the count is wider
    // than 32 bits.
    EXPECT_EQ(Dimensions::elementCount(Dimensions{kHuge, kHuge, kHuge}), std::numeric_limits<uint64_t>::max());
}

TEST(DimensionsTest, HoldsAtMostFourAxes)
{
    // addAxis reports a full object by returning false and leaves the count at 4, whereas the
    // constructor throws when its list is too long. Asking for the size of an axis past the end
    // gives 0.
    Dimensions dims{1, 2, 3};
    EXPECT_TRUE(dims.addAxis(4));
    EXPECT_FALSE(dims.addAxis(5));
    EXPECT_EQ(dims.count(), 4u);
    EXPECT_EQ(dims.size(3), 4u);
    EXPECT_EQ(dims.size(4), 0u);
    EXPECT_THROW((Dimensions{1, 2, 3, 4, 5}), std::length_error);
}
