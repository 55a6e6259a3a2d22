// The function-table chart's index axis: positions to inputs and back, the
// margins past the ends, the curve interpolated or in steps, and tables
// without a span (empty, one row, equal inputs) that must not fail.

#include <channels/model/FunctionTableCurve.h>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace functiontablecurve_test {

using channels::FunctionTableCurve;
using zarncom::ScalarValue;

FunctionTable tableOf(const std::vector<std::pair<double, double>>& points, bool interpolate = true)
{
    FunctionTable table;
    for (const auto& [in, out] : points)
        table.entries().push_back({ScalarValue::fromDouble(in), ScalarValue::fromDouble(out)});
    table.setInterpolate(interpolate);
    table.updateBounds();
    return table;
}

// Five uneven points: margin 20.
const std::vector<std::pair<double, double>> kUneven{{0, 100}, {10, 80}, {50, 40}, {60, 35}, {200, 10}};

TEST(FunctionTableCurveTest, PositionsAndInputsMapBothWaysAcrossTheRowsAndTheMargins)
{
    const FunctionTableCurve curve(tableOf(kUneven));
    EXPECT_EQ(curve.size(), 5u);
    EXPECT_DOUBLE_EQ(curve.minInput(), 0.0);
    EXPECT_DOUBLE_EQ(curve.maxInput(), 200.0);
    EXPECT_DOUBLE_EQ(curve.margin(), 20.0);
    EXPECT_DOUBLE_EQ(curve.minOutput(), 10.0);
    EXPECT_DOUBLE_EQ(curve.maxOutput(), 100.0);
    EXPECT_EQ(curve.positionRange(), (std::pair<double, double>{-1.0, 5.0}));

    const std::pair<double, double> cases[] = {
        {-1.0, -20.0}, {-0.5, -10.0}, {0.0, 0.0},   {1.0, 10.0},  {1.5, 30.0},
        {2.25, 52.5},  {3.0, 60.0},   {3.5, 130.0}, {4.0, 200.0}, {5.0, 220.0},
    };
    for (const auto& [position, input] : cases) {
        SCOPED_TRACE(position);
        EXPECT_DOUBLE_EQ(curve.inputAt(position), input);
        EXPECT_DOUBLE_EQ(curve.positionOf(input), position);
    }
}

TEST(FunctionTableCurveTest, TheCurveInterpolatesOrStepsToTheNearestRow)
{
    const FunctionTableCurve smooth(tableOf(kUneven, true));
    EXPECT_TRUE(smooth.interpolates());
    EXPECT_DOUBLE_EQ(smooth.outputAt(1.5), 60.0) << "input 30, halfway from 80 to 40";
    EXPECT_DOUBLE_EQ(smooth.outputAt(3.0), 35.0);
    EXPECT_DOUBLE_EQ(smooth.outputAt(-1.0), 100.0) << "the table holds its first output before it";
    EXPECT_DOUBLE_EQ(smooth.outputAt(5.0), 10.0);

    const FunctionTableCurve steps(tableOf(kUneven, false));
    EXPECT_FALSE(steps.interpolates());
    const std::pair<double, double> cases[] = {
        {2.5, 35.0}, {2.4, 40.0}, {0.5, 80.0}, {-1.0, 100.0}, {-0.5, 100.0}, {4.6, 10.0}, {5.0, 10.0},
    };
    for (const auto& [position, output] : cases) {
        SCOPED_TRACE(position);
        EXPECT_DOUBLE_EQ(steps.outputAt(position), output);
    }
}

TEST(FunctionTableCurveTest, TablesWithoutASpanHaveNoMarginAndDoNotFail)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        std::pair<double, double> positions;
        double input;
    };
    const Case cases[] = {
        {"empty", {}, {-1.0, 1.0}, 0.0},
        {"one row", {{7.0, 3.0}}, {-1.0, 1.0}, 7.0},
        {"equal inputs", {{5.0, 1.0}, {5.0, 2.0}}, {-1.0, 2.0}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool interpolate : {true, false}) {
            const FunctionTableCurve curve(tableOf(c.points, interpolate));
            EXPECT_DOUBLE_EQ(curve.margin(), 0.0);
            EXPECT_EQ(curve.positionRange(), c.positions);
            // Off the table every position stands for the row's input.
            for (const double position : {-1.0, -0.5, 0.0, 0.5, c.positions.second})
                EXPECT_DOUBLE_EQ(curve.inputAt(position), c.input) << position;
            for (const double input : {c.input - 1.0, c.input, c.input + 1.0}) {
                const double position = curve.positionOf(input);
                EXPECT_TRUE(std::isfinite(position)) << input;
                EXPECT_GE(position, c.positions.first);
                EXPECT_LE(position, c.positions.second);
            }
            if (c.points.empty())
                EXPECT_TRUE(std::isnan(curve.outputAt(0.0))) << "an empty table draws nothing";
            else
                EXPECT_TRUE(std::isfinite(curve.outputAt(0.5)));
        }
    }
}

} // namespace functiontablecurve_test
