#include <channels/model/LinearChartRange.h>

#include <setup/channels/ChannelScaling.h>

#include <algorithm>

namespace channels {

LinearChartRange LinearChartRange::of(const ChannelScaling& scaling, double min, double max, int chartWidth)
{
    LinearChartRange r;
    r.inputMin = std::min(min, max);
    r.inputMax = std::max(min, max);
    const double y0 = scaling.toOutput(r.inputMin);
    const double y1 = scaling.toOutput(r.inputMax);
    r.outputMin = std::min(y0, y1);
    r.outputMax = std::max(y0, y1);
    if (!scaling.reciprocal)
        return r;
    // A sample per pixel; a chart narrower than a pixel counts as one pixel wide.
    r.step = (r.inputMax - r.inputMin) / std::max(chartWidth, 1);
    // A zero-width range still needs a positive step to be sampled.
    if (!(r.step > 0.0))
        r.step = 1.0;
    if (r.inputMin <= 0.0) {
        const double a = scaling.toOutput(1.0);
        const double b = scaling.toOutput(-1.0);
        r.outputMin = std::min(a, b);
        r.outputMax = std::max(a, b);
    } else {
        // The curve tends to the offset from above with a positive scale and
        // from below with a negative one: the range reaches the offset either way.
        r.outputMin = std::min(r.outputMin, scaling.offset);
        r.outputMax = std::max(r.outputMax, scaling.offset);
    }
    return r;
}

} // namespace channels
