/*
 * Turns a curve given by functions of a parameter t into pixel points and strokes them inside the
 * plot. Each draw samples afresh and stores the scale and offset of both axes. valueAt uses the
 * stored x pair to turn a pixel back into axis values, so it answers for the plot last sampled.
 */
#include "zarn/gui/wx/chart/ChartLayer2D.h"

#include <algorithm>
#include <cmath>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/chart/Chart2D.h"
#include "zarn/gui/wx/chart/ChartRenderer.h"

namespace zarn::gui::wx {

namespace {

// Far beyond any plot, yet within what the drawing back end's fixed-point
// coordinates hold.
constexpr double kPixelLimit = 4.0e6;

double spanOf(const std::pair<double, double>& range)
{
    // An empty range counts as one unit wide, since the scales divide by the span.
    const double span = range.second - range.first;
    return span == 0.0 ? 1.0 : span;
}

} // namespace

void ChartLayer2DLine::sample(const wxRect& plot)
{
    points.clear();
    if (!dataSet)
        return;
    const ChartDataColumn* x = dataSet->xColumn();
    const ChartDataColumn* y = dataSet->yColumn();
    if (x == nullptr || y == nullptr)
        return;

    const auto& xRange = x->axis->rangeInForce();
    const auto& yRange = y->axis->rangeInForce();
    const double xSpan = spanOf(xRange);
    const double ySpan = spanOf(yRange);
    // A pixel is offset + value * scale. With plot.x 50, width 200 and a range of 10 to 20, the
    // scale is 20 and the offset -150, so 10 lands on 50 and 20 on 250.
    xScale = plot.width / xSpan;
    xOffset = plot.x - xRange.first * xScale;
    // Pixels grow downwards, hence the negative scale: the low end of the range lands on the
    // bottom edge of the plot.
    yScale = -plot.height / ySpan;
    yOffset = plot.y + plot.height + yRange.first * plot.height / ySpan;

    if (!x->value || !y->value)
        throw Exception(String(u"A curve of the chart has no value function."));
    const double tStart = dataSet->tStart;
    const double tEnd = dataSet->tEnd;
    double step = dataSet->tStep;
    // The negated comparison also catches NaN, which a plain step <= 0.0 would let through.
    if (!(step > 0.0) || !std::isfinite(step))
        throw Exception(String(u"The sampling step of a chart curve must be a positive number."));
    if (!std::isfinite(tStart) || !std::isfinite(tEnd))
        throw Exception(String(u"The sampling range of a chart curve must be finite."));

    const auto add = [&](double t) {
        const double px = xOffset + x->value(t) * xScale;
        const double py = yOffset + y->value(t) * yScale;
        // A point without a place (log of a negative, division by zero) is left out.
        if (!std::isfinite(px) || !std::isfinite(py))
            return;
        const wxPoint2DDouble point(std::clamp(px, -kPixelLimit, kPixelLimit),
                                    std::clamp(py, -kPixelLimit, kPixelLimit));
        // In step mode a corner at the new x and the old y comes first, so the curve runs flat and
        // then jumps.
        if (!straightLines && !points.empty())
            points.emplace_back(point.m_x, points.back().m_y);
        points.push_back(point);
    };

    // Samples are counted rather than accumulated, so that a step lost in
    // t's rounding cannot stall the walk; a step that would give too many
    // samples grows until it gives kMaxSamples.
    const double length = tEnd - tStart;
    if (length / step > kMaxSamples)
        step = length / kMaxSamples;
    for (double k = 0.0; k <= kMaxSamples; k += 1.0) {
        const double t = tStart + k * step;
        // The end is left to the call after the loop, so the curve finishes exactly there: 0 to 1
        // by 0.3 gives 0, 0.3, 0.6, 0.9 and 1. If tStart is not below tEnd, only tEnd is sampled.
        if (!(t < tEnd))
            break;
        add(t);
    }
    add(tEnd);
}

void ChartLayer2DLine::draw(Chart2D& chart, ChartRenderer& renderer)
{
    sample(chart.plot);
    if (points.empty())
        return;
    renderer.setClip(chart.plot);
    renderer.setPen(dataSet->colour, lineWidth);
    renderer.strokePolyline(points.data(), points.size());
    renderer.setClip(chart.area);
}

std::pair<double, double> ChartLayer2DLine::valueAt(int pixelX) const
{
    const double scale = xScale == 0.0 ? 1.0 : xScale;
    const double v = (pixelX - xOffset) / scale;
    const ChartDataColumn* x = dataSet ? dataSet->xColumn() : nullptr;
    if (x == nullptr)
        return {v, v};

    // Rounded to a resolution a thousandth of the axis range.
    const auto& range = x->axis->rangeInForce();
    double span = range.second - range.first;
    if (!(span > 0.0) || !std::isfinite(span))
        span = 1.0;
    // A range of 50 gives log10 1.7, less 3 is -1.3, truncated to -1: one decimal place, so 12.345
    // becomes 12.3. Ranges of a thousand or more round to whole numbers.
    const double k = std::trunc(std::log10(span) - 3.0);
    const int places = k < 1.0 ? static_cast<int>(std::min(-k, 15.0)) : 0;
    const double factor = std::pow(10.0, places);
    const double rounded = std::round(v * factor) / factor;
    const double xValue = std::isfinite(rounded) ? rounded : v;

    double yValue = xValue;
    const ChartDataColumn* y = dataSet->yColumn();
    // The inverse leads from x back to t, and the y function from t to y. Without an inverse or a
    // y column, y repeats the x value.
    if (y != nullptr && x->inverse) {
        yValue = x->inverse(xValue);
        if (y->value)
            yValue = y->value(yValue);
    }
    return {xValue, yValue};
}

} // namespace zarn::gui::wx
