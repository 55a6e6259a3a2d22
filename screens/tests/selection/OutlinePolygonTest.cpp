/*
 * Checks the closed outline that is drawn round a rectangle starting from a moving phase, and the
 * style that turns elapsed milliseconds into that phase. The polygon tests compare side, offset
 * and points for given phases; the style tests cover when to draw and how the phase advances and
 * wraps.
 */
#include <screens/selection/OutlinePolygon.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<GaugePoint> outlinePoints(const OutlinePolygon& polygon)
{
    return {polygon.begin(), polygon.end()};
}

struct OutlineCase {
    const char* name;
    uint32_t phase;
    int side;
    int32_t offset;
    std::vector<GaugePoint> points;
};

} // namespace

// A rectangle at (10, 20), 30 x 40: corners (10,20) (39,20) (39,59) (10,59).
TEST(OutlinePolygonTest, ThePolygonStartsAtThePhasePoint)
{
    const GaugeRect rect{10, 20, 30, 40};
    // The way round is 2 * (30 + 40) = 140 steps. Phase 45 uses up the 30 of the top side and lies
    // 15 into the right side, at y = 20 + 15 - 1 = 34. Phase 139 is 39 into the left side, which
    // runs upwards: 59 - 39 + 1 = 21.
    const std::vector<OutlineCase> cases{
        {"phase 0: top-left, corners clockwise, no closing point", 0, 0, 0,
         {{10, 20}, {39, 20}, {39, 59}, {10, 59}, {10, 20}}},
        {"phase = width: exactly the top-right corner", 30, 1, 0, {{39, 20}, {39, 59}, {10, 59}, {10, 20}, {39, 20}}},
        {"inside the right side: closed by the phase point", 45, 1, 15,
         {{39, 34}, {39, 59}, {10, 59}, {10, 20}, {39, 20}, {39, 34}}},
        {"inside the top side", 7, 0, 7, {{16, 20}, {39, 20}, {39, 59}, {10, 59}, {10, 20}, {16, 20}}},
        {"last side", 139, 3, 39, {{10, 21}, {10, 20}, {39, 20}, {39, 59}, {10, 59}, {10, 21}}},
        {"a full turn later is the same", 45 + 140, 1, 15,
         {{39, 34}, {39, 59}, {10, 59}, {10, 20}, {39, 20}, {39, 34}}},
    };
    for (const OutlineCase& c : cases) {
        const OutlinePolygon polygon(rect, c.phase);
        EXPECT_EQ(polygon.side(), c.side) << c.name;
        EXPECT_EQ(polygon.offset(), c.offset) << c.name;
        EXPECT_EQ(outlinePoints(polygon), c.points) << c.name;
        // A start at a corner needs five points, a start within a side six.
        EXPECT_LE(polygon.count(), OutlinePolygon::kMaxPoints) << c.name;
    }
}

TEST(OutlinePolygonTest, AnEmptyRectangleIsNotDrawnAndBuildsSafely)
{
    EXPECT_FALSE(MarchingOutlineStyle::shouldDraw({5, 5, 0, 0}));
    // One side longer than zero is enough to be drawn; only a rectangle with neither is skipped.
    EXPECT_TRUE(MarchingOutlineStyle::shouldDraw({5, 5, 1, 0}));
    // Built anyway, it neither divides by zero nor overruns.
    const OutlinePolygon polygon({5, 5, 0, 0}, 1234);
    EXPECT_EQ(polygon.offset(), 0);
    EXPECT_EQ(polygon.count(), 5);
}

TEST(OutlinePolygonTest, ThePhaseMarchesOneStepPerQuarterPeriod)
{
    const MarchingOutlineStyle style;
    EXPECT_EQ(style.solid, (OutlineColour{102, 102, 102}));
    EXPECT_EQ(style.dashes, (OutlineColour{204, 204, 204}));
    // A step lasts 75 ms, so a period of 300 ms makes 4. After 16384 periods the count reaches
    // 65536 and starts again at 0.
    const std::vector<std::pair<int64_t, uint32_t>> cases{
        {0, 0}, {74, 0}, {75, 1}, {300, 4}, {600, 8}, {int64_t{300} * 16384, 0}, {int64_t{300} * 16384 + 75, 1}};
    for (const auto& [ms, phase] : cases)
        EXPECT_EQ(style.phaseAt(ms), phase) << ms;
    MarchingOutlineStyle still = style;
    // A period of 0 stops the march and must not be divided by.
    still.periodMs = 0;
    EXPECT_EQ(still.phaseAt(123456), 0u);
}
