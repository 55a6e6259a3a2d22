/*
 * Checks the statistics that suggest how many decimals a set of values needs and that keep a
 * running mean and deviation. The decimals tests are driven by a table, one test per row, while
 * the moment tests feed values whose results are known exactly.
 */
#include "qmr/channels/LimitsStatistics.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace qmr {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct DecimalsCase {
    const char* what;
    std::vector<double> values;
    // The largest number of places any of the values needs, or -1 when no fixed number is enough.
    int32_t expected;
};

class LimitsDecimalsTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<DecimalsCase>& cases();
    // Usable only while a test is running, because GetParam has no value before that. The table
    // itself is also read earlier, to count its rows.
    static const DecimalsCase& row() { return cases()[GetParam()]; }
};

TEST_P(LimitsDecimalsTest, CountsThePlacesTheValuesNeed)
{
    LimitsStatistics statistics;
    for (double value : row().values)
        statistics.feedDecimals(value);
    EXPECT_EQ(statistics.decimalPlaces(), row().expected) << row().what;
}

const std::vector<DecimalsCase>& LimitsDecimalsTest::cases()
{
    // A local static is built on first use, so the table is ready when the suite below asks for
    // its size.
    static const std::vector<DecimalsCase> cases{
        DecimalsCase{"halves and quarters", {1.5, 2.25, 3.0}, 2},
        DecimalsCase{"quarter and half", {1.25, 2.5}, 2},
        DecimalsCase{"integers", {1.0, -7.0, 300.0}, 0},
        DecimalsCase{"no values", {}, 0},
        DecimalsCase{"negative tenths", {-0.1, -2.3}, 1},
        DecimalsCase{"binary fractions just below a tenth", {0.7, 1.1, 4.35}, 2},
        DecimalsCase{"a tiny value", {5e-10}, -1},
        // Once settled, later values are not divided by a divisor of 0.
        DecimalsCase{"after a tiny value", {5e-10, 1.5, 2.125}, -1},
        DecimalsCase{"a third has no fixed places", {1.0 / 3.0}, -1},
        DecimalsCase{"infinities tell nothing", {kInf, -kInf, 1.5}, 1},
        DecimalsCase{"NaN tells nothing", {kNaN, 0.25}, 2},
        DecimalsCase{"repeats count once", {0.5, 0.5, 0.5}, 1}};
    return cases;
}

// The end of the range is exclusive, so the size gives exactly the valid indices and a new row
// gets its own test without a change here.
INSTANTIATE_TEST_SUITE_P(Values, LimitsDecimalsTest,
                         ::testing::Range<std::size_t>(0, LimitsDecimalsTest::cases().size()));

TEST(LimitsStatisticsTest, WelfordGivesMeanAndPopulationDeviation)
{
    LimitsStatistics statistics;
    for (double value : {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0})
        statistics.add(value);
    // The squared distances from the mean 5 add up to 32. Divided by all 8 values that is 4, so
    // the deviation is 2; dividing by 7 would give about 2.14.
    EXPECT_EQ(statistics.count, 8);
    EXPECT_DOUBLE_EQ(statistics.mean, 5.0);
    EXPECT_DOUBLE_EQ(statistics.standardDeviation(), 2.0);

    statistics.resetMoments();
    EXPECT_EQ(statistics.count, 0);
    // With no values the deviation is 0, not the NaN of a division by zero.
    EXPECT_EQ(statistics.standardDeviation(), 0.0);
}

TEST(LimitsStatisticsTest, StaysAccurateFarFromZero)
{
    // A naive sum of squares loses everything here; Welford keeps it.
    LimitsStatistics statistics;
    // Half the values lie 1 above 1e9 and half 1 below, so the deviation is 1. Their squares are
    // near 1e18, where neighbouring doubles are 128 apart.
    for (int i = 0; i < 1000; ++i)
        statistics.add(1e9 + (i % 2 == 0 ? 1.0 : -1.0));
    EXPECT_DOUBLE_EQ(statistics.mean, 1e9);
    EXPECT_NEAR(statistics.standardDeviation(), 1.0, 1e-6);
}

} // namespace
} // namespace qmr
