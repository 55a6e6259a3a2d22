#include "qmr/limits/WidenEmptyRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qmr {
namespace {

struct WidenCase {
    double minimum;
    double maximum;
    double widenedMinimum;
    double widenedMaximum;
};

class WidenEmptyRangeTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<WidenCase>& cases();
    static const WidenCase& row() { return cases()[GetParam()]; }
};

TEST_P(WidenEmptyRangeTest, WidensOnlyEmptyRanges)
{
    const WidenCase c = row();
    double minimum = c.minimum;
    double maximum = c.maximum;
    widenEmptyRange(minimum, maximum);
    EXPECT_EQ(minimum, c.widenedMinimum);
    EXPECT_EQ(maximum, c.widenedMaximum);
}

const std::vector<WidenCase>& WidenEmptyRangeTest::cases()
{
    static const std::vector<WidenCase> cases{
        WidenCase{5, 5, 4, 6},          // at or beyond 1: one each side
        WidenCase{-3, -7, -6, -4},      // inverted: the bounds swap
        WidenCase{1, 1, 0, 2},          // 1 itself widens both ways
        WidenCase{-1, -1, -2, 0},       // as does -1
        WidenCase{0.5, 0.5, 0, 1.5},    // within 1 above 0: down to 0
        WidenCase{0, 0, 0, 1},
        WidenCase{-0.5, -0.5, -1.5, 0}, // within 1 below 0: up to 0
        WidenCase{0.5, -3, -2, 0},      // M + 1 below 0 swaps with 0
        WidenCase{1, 2, 1, 2},          // not empty: unchanged
        WidenCase{-2, -1.5, -2, -1.5}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, WidenEmptyRangeTest,
                         ::testing::Range<std::size_t>(0, WidenEmptyRangeTest::cases().size()));

TEST(WidenEmptyRangeNaNTest, ANaNBoundLeavesTheRangeAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double minimum = nan;
    double maximum = 3;
    widenEmptyRange(minimum, maximum);
    EXPECT_TRUE(std::isnan(minimum));
    EXPECT_EQ(maximum, 3);
    minimum = 3;
    maximum = nan;
    widenEmptyRange(minimum, maximum);
    EXPECT_EQ(minimum, 3);
    EXPECT_TRUE(std::isnan(maximum));
}

} // namespace
} // namespace qmr
