// What the linear conversion's chart spans: ascending inputs, the outputs at
// their ends, and for a reciprocal conversion the values beside the pole or
// the offset it tends to, sampled once a pixel.

#include <channels/model/LinearChartRange.h>

#include <setup/channels/ChannelScaling.h>

#include <gtest/gtest.h>

namespace linearchartrange_test {

using channels::LinearChartRange;

// The conversion gives scale * x + offset, or scale / x + offset when reciprocal.
ChannelScaling scalingOf(double scale, double offset, bool reciprocal)
{
    ChannelScaling scaling;
    scaling.scale = scale;
    scaling.offset = offset;
    scaling.reciprocal = reciprocal;
    return scaling;
}

// The width is in pixels. It affects the step of a reciprocal conversion only; a straight line has
// step 1 at any width in the table.
struct RangeCase {
    const char* what;
    double scale;
    double offset;
    bool reciprocal;
    double min;
    double max;
    int width;
    LinearChartRange expected;
};

TEST(LinearChartRangeTest, TheChartSpansWhatTheConversionGivesOverTheInputRange)
{
    // For scale 2 and offset 1, a range holding the pole at 0 takes the values at -1 and 1: -2 + 1
    // = -1 and 2 + 1 = 3. From 2 on, the curve falls from 2 / 2 + 1 = 2 towards the offset 1. The
    // step is the range over the width, 5 / 100 = 0.05; a width below 1 counts as one pixel,
    // giving 5, and an empty range gives 1.
    const RangeCase cases[] = {
        {"a straight line at steps of 1", 0.1, -40.0, false, 0.0, 2000.0, 300, {0.0, 2000.0, -40.0, 160.0, 1.0}},
        {"bounds typed the wrong way round", 0.1, -40.0, false, 2000.0, 0.0, 300, {0.0, 2000.0, -40.0, 160.0, 1.0}},
        {"a falling line", -2.0, 0.0, false, 0.0, 5.0, 300, {0.0, 5.0, -10.0, 0.0, 1.0}},
        {"reciprocal over 0: the values at 1 and -1", 2.0, 1.0, true, 0.0, 5.0, 100, {0.0, 5.0, -1.0, 3.0, 0.05}},
        {"reciprocal from 2: the offset up to the value at 2", 2.0, 1.0, true, 2.0, 5.0, 300,
         {2.0, 5.0, 1.0, 2.0, 0.01}},
        {"reciprocal from 2 with a negative scale: the curve up to the offset", -2.0, 3.0, true, 2.0, 5.0, 300,
         {2.0, 5.0, 2.0, 3.0, 0.01}},
        {"reciprocal on a chart narrower than a pixel: one step", 2.0, 1.0, true, 0.0, 5.0, 0,
         {0.0, 5.0, -1.0, 3.0, 5.0}},
        {"reciprocal on a negative width: one step", 2.0, 1.0, true, 0.0, 5.0, -4, {0.0, 5.0, -1.0, 3.0, 5.0}},
        {"reciprocal over an empty range: still a positive step", 2.0, 1.0, true, 4.0, 4.0, 300,
         {4.0, 4.0, 1.0, 1.5, 1.0}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LinearChartRange r = LinearChartRange::of(scalingOf(c.scale, c.offset, c.reciprocal), c.min, c.max, c.width);
        // Compared within a few units in the last place, since values such as 0.1 have no exact
        // binary form.
        EXPECT_DOUBLE_EQ(r.inputMin, c.expected.inputMin);
        EXPECT_DOUBLE_EQ(r.inputMax, c.expected.inputMax);
        EXPECT_DOUBLE_EQ(r.outputMin, c.expected.outputMin);
        EXPECT_DOUBLE_EQ(r.outputMax, c.expected.outputMax);
        EXPECT_DOUBLE_EQ(r.step, c.expected.step);
    }
}

} // namespace linearchartrange_test
