#pragma once
// What the chart of a linear conversion shows over an input range: the input
// and output ranges of its axes and the sampling step. A reciprocal
// conversion has a pole at 0, so its output range comes from the values
// beside the pole (a range that reaches 0) or from the offset it tends to.

class ChannelScaling;

namespace channels {

struct LinearChartRange {
    // Ascending whichever order the bounds came in.
    double inputMin = 0.0;
    double inputMax = 0.0;
    double outputMin = 0.0;
    double outputMax = 0.0;
    double step = 1.0;

    // chartWidth in pixels: a straight line is sampled at steps of 1, a
    // reciprocal curve once a pixel, over a chart narrower than a pixel in
    // one step.
    static LinearChartRange of(const ChannelScaling& scaling, double min, double max, int chartWidth);
};

} // namespace channels
