#include "qmr/program/LookupTable.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qmr {
namespace {

constexpr double kLookupNaN = std::numeric_limits<double>::quiet_NaN();

LookupAxis axisOf(std::vector<double> breakpoints)
{
    LookupAxis axis;
    axis.setBreakpoints(std::move(breakpoints));
    return axis;
}

LookupTable::Ptr tableOf(const std::vector<std::vector<double>>& axes, std::vector<double> values)
{
    LookupTable::Ptr table(new LookupTable);
    for (const auto& breakpoints : axes)
        table->axes.push_back(axisOf(breakpoints));
    table->values = std::move(values);
    return table;
}

void expectSame(double actual, double expected)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_DOUBLE_EQ(actual, expected);
}

struct AxisOrderCase {
    std::vector<double> breakpoints;
    double first;
    double last;
    bool ascending;
    bool descending;
};

TEST(LookupAxisTest, SetBreakpointsDerivesEdgesAndOrder)
{
    const AxisOrderCase cases[] = {
        {{}, 0, 0, true, false},
        {{3}, 3, 3, true, false},
        {{0, 10}, 0, 10, true, false},
        {{0, 0, 10}, 0, 10, true, false},
        {{5, 5}, 5, 5, true, false},
        {{10, 0}, 10, 0, false, true},
        {{10, 10, 0}, 10, 0, false, true},
        {{0, 5, 2}, 0, 2, false, false},
        {{5, 0, 2}, 5, 2, false, false},
        {{0, kLookupNaN, 2}, 0, 2, false, false},
        {{2, kLookupNaN, 0}, 2, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.breakpoints));
        const LookupAxis axis = axisOf(c.breakpoints);
        EXPECT_EQ(axis.breakpoints.size(), c.breakpoints.size());
        EXPECT_EQ(axis.first, c.first);
        EXPECT_EQ(axis.last, c.last);
        EXPECT_EQ(axis.ascending, c.ascending);
        EXPECT_EQ(axis.descending, c.descending);
    }
}

struct LocateCase {
    std::vector<double> breakpoints;
    double x;
    double lowerValue;
    double upperValue;
    double fraction;
    uint64_t lowerIndex;
    uint64_t upperIndex;
};

TEST(LookupAxisTest, LocatesCoordinates)
{
    const std::vector<double> up{0, 10, 20, 40};
    const std::vector<double> down{40, 20, 10, 0};
    const LocateCase cases[] = {
        // no breakpoint or one: always grid index 0
        {{}, 3, 0, 0, 0, 0, 0},
        {{7}, -100, 7, 7, 0, 0, 0},
        {{7}, 100, 7, 7, 0, 0, 0},
        {{7}, kLookupNaN, 7, 7, 0, 0, 0},
        // ascending
        {up, -1, 0, 0, 0, 0, 0},
        {up, 0, 0, 10, 0, 0, 1},
        {up, 5, 0, 10, 0.5, 0, 1},
        {up, 10, 10, 20, 0, 1, 2},
        {up, 30, 20, 40, 0.5, 2, 3},
        {up, 40, 40, 40, 0, 3, 3},
        {up, 50, 40, 40, 0, 3, 3},
        {up, kLookupNaN, 20, 40, kLookupNaN, 2, 3},
        // descending
        {down, 41, 40, 40, 0, 0, 0},
        {down, 40, 40, 20, 0, 0, 1},
        {down, 15, 20, 10, 0.5, 1, 2},
        {down, 5, 10, 0, 0.5, 2, 3},
        {down, 0, 0, 0, 0, 3, 3},
        {down, -5, 0, 0, 0, 3, 3},
        {down, kLookupNaN, 10, 0, kLookupNaN, 2, 3},
        // equal neighbours: fraction 0, no division by zero
        {{0, 5, 5}, kLookupNaN, 5, 5, 0, 1, 2},
        {{10, 0, 0}, kLookupNaN, 0, 0, 0, 1, 2},
        {{5, 5}, 5, 5, 5, 0, 1, 1},
        {{5, 5}, 4, 5, 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.breakpoints) + " at " + std::to_string(c.x));
        const LookupAxis::Location location = axisOf(c.breakpoints).locate(c.x);
        expectSame(location.lowerValue, c.lowerValue);
        expectSame(location.upperValue, c.upperValue);
        expectSame(location.fraction, c.fraction);
        EXPECT_EQ(location.lowerIndex, c.lowerIndex);
        EXPECT_EQ(location.upperIndex, c.upperIndex);
    }
}

TEST(LookupAxisTest, AxisInNeitherOrderLeavesTheLocationAsItWas)
{
    const LookupAxis axis = axisOf({0, 5, 2});
    LookupAxis::Location location{1, 2, 0.25, 7, 8};
    axis.locate(3, location);
    EXPECT_EQ(location.lowerValue, 1);
    EXPECT_EQ(location.upperValue, 2);
    EXPECT_EQ(location.fraction, 0.25);
    EXPECT_EQ(location.lowerIndex, 7u);
    EXPECT_EQ(location.upperIndex, 8u);

    const LookupAxis::Location fresh = axis.locate(3);
    EXPECT_EQ(fresh.lowerValue, 0);
    EXPECT_EQ(fresh.upperValue, 0);
    EXPECT_EQ(fresh.fraction, 0);
    EXPECT_EQ(fresh.lowerIndex, 0u);
    EXPECT_EQ(fresh.upperIndex, 0u);
}

struct TableLookupCase {
    const char* name;
    std::vector<std::vector<double>> axes;
    std::vector<double> values;
    std::vector<double> coordinates;
    double expected;
};

TEST(LookupTableTest, InterpolatesBetweenGridPoints)
{
    const std::vector<std::vector<double>> square{{0, 1}, {0, 1}};
    const TableLookupCase cases[] = {
        {"ascending inside", {{0, 10}}, {0, 100}, {5}, 50},
        {"ascending below", {{0, 10}}, {0, 100}, {-1}, 0},
        {"ascending above", {{0, 10}}, {0, 100}, {20}, 100},
        {"ascending at the end", {{0, 10}}, {0, 100}, {10}, 100},
        {"descending at the start", {{10, 0}}, {100, 0}, {10}, 100},
        {"descending at the end", {{10, 0}}, {100, 0}, {0}, 0},
        {"descending inside", {{10, 0}}, {100, 0}, {2.5}, 25},
        {"square centre", square, {0, 1, 2, 3}, {0.5, 0.5}, 1.5},
        {"square first axis", square, {0, 1, 2, 3}, {1, 0}, 1},
        {"square second axis", square, {0, 1, 2, 3}, {0, 1}, 2},
        {"square clamped", square, {0, 1, 2, 3}, {-4, 9}, 2},
        {"one breakpoint below", {{3}}, {42}, {-10}, 42},
        {"one breakpoint above", {{3}}, {42}, {10}, 42},
        {"one breakpoint second axis", {{0, 10}, {7}}, {0, 100}, {5, 99}, 50},
        {"empty axis", {{}}, {9}, {4}, 9},
        {"dimensions past the axes", {{0, 10}}, {0, 100}, {5, 123, -4}, 50},
        {"no dimension", {{0, 10}}, {6, 100}, {}, 6},
        {"no axis", {}, {6}, {1, 2}, 6},
        {"no values", {{0, 10}}, {}, {5}, 0},
        {"no values nor dimension", {}, {}, {}, 0},
        {"missing value read as 0", square, {0, 1, 2}, {0.5, 1}, 1},
        {"missing corner read as 0", square, {0, 1, 2}, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LookupTable::Ptr table = tableOf(c.axes, c.values);
        LookupTable::Scratch scratch;
        EXPECT_DOUBLE_EQ(table->lookup(c.coordinates.data(), c.coordinates.size(), scratch), c.expected);
    }
}

TEST(LookupTableTest, NaNCoordinateGivesNaN)
{
    LookupTable::Scratch scratch;
    const double one[] = {kLookupNaN};
    EXPECT_TRUE(std::isnan(tableOf({{0, 10}}, {0, 100})->lookup(one, 1, scratch)));
    EXPECT_TRUE(std::isnan(tableOf({{10, 0}}, {100, 0})->lookup(one, 1, scratch)));
    const double two[] = {0.5, kLookupNaN};
    EXPECT_TRUE(std::isnan(tableOf({{0, 1}, {0, 1}}, {0, 1, 2, 3})->lookup(two, 2, scratch)));
    // On one breakpoint the coordinate is not looked at.
    EXPECT_EQ(tableOf({{3}}, {42})->lookup(one, 1, scratch), 42);
}

// Where x falls on breakpoints b, found by a plain scan: the two grid
// indexes and the weight of the second, clamped at the ends.
struct Cell {
    size_t lower;
    size_t upper;
    double weight;
};

Cell cellOf(const std::vector<double>& b, double x)
{
    const double sign = b.front() <= b.back() ? 1 : -1;
    x *= sign;
    if (x <= sign * b.front())
        return {0, 0, 0};
    if (x >= sign * b.back())
        return {b.size() - 1, b.size() - 1, 0};
    size_t i = 0;
    while (!(x < sign * b[i + 1]))
        ++i;
    return {i, i + 1, (x - sign * b[i]) / (sign * b[i + 1] - sign * b[i])};
}

class LookupTable3D : public ::testing::Test {
protected:
    const std::vector<double> xs{0, 1, 3};
    const std::vector<double> ys{10, 5, 0};
    const std::vector<double> zs{-2, 0, 2, 4};

    static double valueOf(size_t i, size_t j, size_t k)
    {
        const double x = double(i), y = double(j), z = double(k);
        return 1 + 3.5 * x - 1.25 * y * y + 0.75 * z + 0.5 * x * y * z;
    }

    LookupTable::Ptr table() const
    {
        std::vector<double> values;
        for (size_t k = 0; k < zs.size(); ++k)
            for (size_t j = 0; j < ys.size(); ++j)
                for (size_t i = 0; i < xs.size(); ++i)
                    values.push_back(valueOf(i, j, k));
        return tableOf({xs, ys, zs}, values);
    }

    double trilinear(double x, double y, double z) const
    {
        const Cell cx = cellOf(xs, x), cy = cellOf(ys, y), cz = cellOf(zs, z);
        double sum = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const bool ux = corner & 1, uy = corner & 2, uz = corner & 4;
            const double w = (ux ? cx.weight : 1 - cx.weight) * (uy ? cy.weight : 1 - cy.weight)
                * (uz ? cz.weight : 1 - cz.weight);
            sum += w * valueOf(ux ? cx.upper : cx.lower, uy ? cy.upper : cy.lower, uz ? cz.upper : cz.lower);
        }
        return sum;
    }

    std::vector<std::vector<double>> points() const
    {
        std::vector<std::vector<double>> result;
        for (double x : {-1.0, 0.0, 0.5, 1.0, 2.25, 3.0, 4.0})
            for (double y : {12.0, 10.0, 7.5, 5.0, 1.0, 0.0, -3.0})
                for (double z : {-3.0, -2.0, -1.0, 0.0, 1.5, 2.0, 3.75, 4.0, 5.0})
                    result.push_back({x, y, z});
        return result;
    }
};

TEST_F(LookupTable3D, MatchesTheTrilinearFormula)
{
    const LookupTable::Ptr t = table();
    LookupTable::Scratch scratch;
    for (const auto& p : points()) {
        SCOPED_TRACE(::testing::PrintToString(p));
        EXPECT_NEAR(t->lookup(p.data(), 3, scratch), trilinear(p[0], p[1], p[2]), 1e-12);
    }
}

TEST_F(LookupTable3D, ReusedScratchGivesTheSameResultsWithoutGrowing)
{
    const LookupTable::Ptr t = table();
    LookupTable::Scratch kept;
    const double start[] = {0.5, 7.5, 1.5};
    const double first = t->lookup(start, 3, kept);
    LookupTable::Scratch fresh;
    EXPECT_EQ(first, t->lookup(start, 3, fresh));

    const auto* locations = kept.locations.data();
    const auto* coordinates = kept.coordinates.data();
    const size_t locationCapacity = kept.locations.capacity();
    const size_t coordinateCapacity = kept.coordinates.capacity();
    for (const auto& p : points()) {
        SCOPED_TRACE(::testing::PrintToString(p));
        LookupTable::Scratch once;
        EXPECT_EQ(t->lookup(p.data(), 3, kept), t->lookup(p.data(), 3, once));
        // Fewer dimensions shrink nothing and allocate nothing either.
        LookupTable::Scratch onceShort;
        EXPECT_EQ(t->lookup(p.data(), 2, kept), t->lookup(p.data(), 2, onceShort));
        EXPECT_EQ(kept.locations.data(), locations);
        EXPECT_EQ(kept.coordinates.data(), coordinates);
        EXPECT_EQ(kept.locations.capacity(), locationCapacity);
        EXPECT_EQ(kept.coordinates.capacity(), coordinateCapacity);
    }
}

TEST(LookupTableTest, AxisInNeitherOrderKeepsTheScratchLocation)
{
    const LookupTable::Ptr table = tableOf({{0, 5, 2}}, {10, 20, 30});
    const double x[] = {3};
    LookupTable::Scratch scratch;
    // A scratch that has just grown holds the zero location.
    EXPECT_EQ(table->lookup(x, 1, scratch), 10);
    scratch.locations[0].lowerIndex = 1;
    scratch.locations[0].fraction = 0.5;
    EXPECT_EQ(table->lookup(x, 1, scratch), 25);
    EXPECT_EQ(table->lookup(x, 1, scratch), 25);
    // A kept index past the axis is clamped to its last breakpoint.
    scratch.locations[0].lowerIndex = UINT64_MAX;
    EXPECT_EQ(table->lookup(x, 1, scratch), 30);
}

struct ValueAtCase {
    std::vector<uint64_t> coordinates;
    double expected;
};

TEST(LookupTableTest, ValueAtReadsTheFlatIndexAndGivesZeroBeyondTheValues)
{
    const LookupTable::Ptr table = tableOf({{0, 1}, {0, 1}}, {5, 6, 7, 8});
    const ValueAtCase cases[] = {
        {{0, 0}, 5},
        {{1, 0}, 6},
        {{0, 1}, 7},
        {{1, 1}, 8},
        {{}, 5},
        {{3}, 8},
        {{4}, 0},
        {{2, 1}, 0},
        {{0, 2}, 0},
        {{1, 1, 0}, 8},
        {{0, 0, 1}, 0},
        {{UINT64_MAX, 0}, 0},
        {{0, UINT64_MAX}, 0},
        // 2 + 2^63 * 2 wraps to 2 in 64 bits: still beyond.
        {{2, uint64_t{1} << 63}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.coordinates));
        EXPECT_EQ(table->valueAt(c.coordinates.data(), c.coordinates.size()), c.expected);
    }
    const uint64_t origin[] = {0};
    EXPECT_EQ(tableOf({{0, 1}}, {})->valueAt(origin, 1), 0);
}

} // namespace
} // namespace qmr
