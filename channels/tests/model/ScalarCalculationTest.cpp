// Two points to a linear conversion: the plain and the reciprocal form, the
// points that define none (the offset kept, the result invalid) and the
// text shown for each.

#include <channels/model/ScalarCalculation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using channels::ScalarCalculation;
using channels::ScalarPoints;

// One row of the table below: the two points to convert, then the gain, the offset and the exact
// text that calculate() must leave behind.
struct FormCase {
    const char* what;
    bool reciprocal;
    ScalarPoints points;
    double gain;
    double offset;
    const char16_t* text;
};

TEST(ScalarCalculationTest, TwoPointsGiveGainAndOffsetOfTheirForm)
{
    const FormCase cases[] = {
        {"plain through (0, 10) and (10, 30)", false, {0, 10, 10, 30}, 2.0, 10.0, u"Y = (2 * X) + 10"},
        {"plain through (0, 10) and (1, 30)", false, {0, 10, 1, 30}, 20.0, 10.0, u"Y = (20 * X) + 10"},
        {"plain identity", false, {0, 0, 1, 1}, 1.0, 0.0, u"Y = (1 * X) + 0"},
        {"plain falling", false, {2, 1, 4, -3}, -2.0, 5.0, u"Y = (-2 * X) + 5"},
        {"plain fraction", false, {0, 0, 3, 1}, 1.0 / 3.0, 0.0, u"Y = (0.333333 * X) + 0"},
        {"reciprocal through (1, 3) and (2, 2)", true, {1, 3, 2, 2}, 2.0, 1.0, u"Y = (2 / X) + 1"},
        {"reciprocal through (2, 5) and (4, 3)", true, {2, 5, 4, 3}, 8.0, 1.0, u"Y = (8 / X) + 1"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both fields start at 7, a value no row expects, so a field that calculate() leaves
        // unwritten fails its row.
        ScalarCalculation calculation{7.0, 7.0, c.reciprocal};
        calculation.calculate(c.points);
        // A tolerance is needed because results such as 1/3 have no exact double.
        EXPECT_NEAR(calculation.gain, c.gain, 1e-12);
        EXPECT_NEAR(calculation.offset, c.offset, 1e-12);
        EXPECT_TRUE(calculation.isValid());
        // The text is compared exactly, so the fraction row also fixes the rounding: a gain of 1/3
        // reads 0.333333.
        EXPECT_EQ(calculation.text(), c.text);
        // The reciprocal result goes back through both points.
        const auto y = [&](double x) { return c.reciprocal ? calculation.gain / x + calculation.offset
                                                           : calculation.gain * x + calculation.offset; };
        // For the points (2, 5) and (4, 3) the gain is 8 and the offset 1: 8 / 2 + 1 gives 5 and 8
        // / 4 + 1 gives 3.
        EXPECT_NEAR(y(c.points.inputA), c.points.outputA, 1e-12);
        EXPECT_NEAR(y(c.points.inputB), c.points.outputB, 1e-12);
    }
}

TEST(ScalarCalculationTest, PointsThatDefineNoConversionZeroTheGainKeepTheOffsetAndAreInvalid)
{
    const struct {
        const char* what;
        bool reciprocal;
        ScalarPoints points;
    } cases[] = {
        {"equal outputs", false, {0, 5, 100, 5}},
        {"equal inputs", false, {3, 1, 3, 2}},
        {"the same point twice", false, {1, 1, 1, 1}},
        {"reciprocal, equal outputs", true, {1, 4, 2, 4}},
        {"reciprocal, equal inputs", true, {2, 1, 2, 3}},
        // Input B of 0: the offset comes out as output A, so the gain is 0 though the points differ.
        {"reciprocal, input B of 0", true, {1, 3, 0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The gain starts away from 0, so reading 0 afterwards proves that calculate() wrote it,
        // while -4 shows an offset left as it was.
        ScalarCalculation calculation{2.5, -4.0, c.reciprocal};
        calculation.calculate(c.points);
        EXPECT_EQ(calculation.gain, 0.0);
        // Only the last row has an input B of 0; its expected offset of 3 is its output A. The
        // other rows must still hold the starting -4.
        EXPECT_EQ(calculation.offset, c.points.inputB == 0.0 ? 3.0 : -4.0) << "the offset keeps its value";
        EXPECT_FALSE(calculation.isValid());
        EXPECT_EQ(calculation.text(), u"Invalid Scaling");
    }
}

TEST(ScalarCalculationTest, ANaNGainCountsAsValid)
{
    // The fields are set directly, without calculate(). NaN compares unequal to 0, and the test
    // pins that such a gain is still shown as a formula rather than as invalid.
    ScalarCalculation calculation{std::numeric_limits<double>::quiet_NaN(), 1.0, false};
    EXPECT_TRUE(calculation.isValid());
    EXPECT_NE(calculation.text(), u"Invalid Scaling");
}

} // namespace
