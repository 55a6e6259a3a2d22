/*
 * Paints rounded rectangles and ellipses pixel by pixel, and gradients in bands one pixel thick. A
 * shape is a yes-or-no test on a pixel, and paintWhere runs that test over the whole bounding
 * rectangle and paints where it holds. The draw methods first fill with fill_, then lay a ring of
 * outline_ over the edge, so colours and line width must be set before the call. Rectangles are
 * relative to origin_, which is added just before painting.
 */
#include <screens/gauges/GaugeRenderer.h>

#include <algorithm>
#include <cmath>

namespace {

// Pixel centres inside a rectangle of w x h with corners of radius r.
bool gaugeRendererInRounded(double px, double py, double w, double h, double r)
{
    if (px < 0 || py < 0 || px >= w || py >= h)
        return false;
    // A radius above half the shorter side is cut down, which also keeps the clamp ranges below
    // valid. A 10 x 4 box with radius 8 gets radius 2.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0)
        return true;
    // The nearest point of the box left after taking r off each side. Only in a corner do both
    // distances differ from zero, so straight edges pass unrounded.
    const double cx = std::clamp(px + 0.5, r, w - r);
    const double cy = std::clamp(py + 0.5, r, h - r);
    const double dx = px + 0.5 - cx;
    const double dy = py + 0.5 - cy;
    return dx * dx + dy * dy <= r * r;
}

bool gaugeRendererInEllipse(double px, double py, double w, double h)
{
    // A thick outline can shrink the inner ellipse to nothing. Answering no then makes the whole
    // outer ellipse count as outline.
    if (w <= 0 || h <= 0)
        return false;
    const double dx = (px + 0.5 - w / 2) / (w / 2);
    const double dy = (py + 0.5 - h / 2) / (h / 2);
    return dx * dx + dy * dy <= 1.0;
}

uint8_t gaugeRendererMix(uint8_t a, uint8_t b, double t)
{
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

} // namespace

void GaugeRenderer::setLineColour(zarn::Rgba colour, double width)
{
    outline_ = colour;
    // Zero turns the outline off. Other widths are truncated but stay at least 1, so 0.4 gives 1
    // and 2.9 gives 2. NaN is caught before the cast, which has no defined result for it.
    lineWidth_ = width == 0.0 ? 0 : std::max(1, static_cast<int32_t>(std::isnan(width) ? 1 : width));
}

template <class Inside>
void GaugeRenderer::paintWhere(const GaugeRect& rect, zarn::Rgba colour, Inside inside)
{
    if (rect.isEmpty() || colour.alpha == 0)
        return;
    for (int32_t y = 0; y < rect.height; ++y)
        for (int32_t x = 0; x < rect.width; ++x)
            if (inside(x, y))
                paint({rect.x + origin_.x + x, rect.y + origin_.y + y, 1, 1}, colour);
}

void GaugeRenderer::fillRoundedRectangle(const GaugeRect& rect, uint16_t radius)
{
    paintWhere(rect, fill_,
               [&](int32_t x, int32_t y) { return gaugeRendererInRounded(x, y, rect.width, rect.height, radius); });
}

void GaugeRenderer::drawRoundedRectangle(const GaugeRect& rect, uint16_t radius)
{
    fillRoundedRectangle(rect, radius);
    if (lineWidth_ == 0)
        return;
    const double lw = lineWidth_;
    paintWhere(rect, outline_, [&](int32_t x, int32_t y) {
        return gaugeRendererInRounded(x, y, rect.width, rect.height, radius) &&
               !gaugeRendererInRounded(x - lw, y - lw, rect.width - 2 * lw, rect.height - 2 * lw,
                                       std::max(0.0, radius - lw));
    });
}

void GaugeRenderer::fillEllipse(const GaugeRect& rect)
{
    paintWhere(rect, fill_,
               [&](int32_t x, int32_t y) { return gaugeRendererInEllipse(x, y, rect.width, rect.height); });
}

void GaugeRenderer::drawEllipse(const GaugeRect& rect)
{
    fillEllipse(rect);
    if (lineWidth_ == 0)
        return;
    const double lw = lineWidth_;
    paintWhere(rect, outline_, [&](int32_t x, int32_t y) {
        return gaugeRendererInEllipse(x, y, rect.width, rect.height) &&
               !gaugeRendererInEllipse(x - lw, y - lw, rect.width - 2 * lw, rect.height - 2 * lw);
    });
}

void GaugeRenderer::gradientFill(const GaugeRect& rect, zarn::Rgba from, zarn::Rgba to, int direction)
{
    if (rect.isEmpty())
        return;
    // Directions 2 and 3 run vertically, other values horizontally. The bands are opaque whatever
    // alpha the two colours carry.
    const bool vertical = direction == 2 || direction == 3;
    const int32_t steps = vertical ? rect.height : rect.width;
    for (int32_t i = 0; i < steps; ++i) {
        // Five steps give 0, 0.25, 0.5, 0.75 and 1. A single step would divide by zero, so it
        // takes 0.
        double t = steps > 1 ? static_cast<double>(i) / (steps - 1) : 0.0;
        // Left and up run from the far side.
        if (direction == 1 || direction == 2)
            t = 1.0 - t;
        const zarn::Rgba c{gaugeRendererMix(from.red, to.red, t), gaugeRendererMix(from.green, to.green, t),
                           gaugeRendererMix(from.blue, to.blue, t), 255};
        const GaugeRect band = vertical ? GaugeRect{rect.x + origin_.x, rect.y + origin_.y + i, rect.width, 1}
                                        : GaugeRect{rect.x + origin_.x + i, rect.y + origin_.y, 1, rect.height};
        paint(band, c);
    }
}
