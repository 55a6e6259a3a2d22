#pragma once
// Draws gauges into a page picture: 24-bit pixels in blue, green, red order,
// rows top to bottom. Gauges draw relative to the origin the page sets for
// each of them, inside the clip rectangle.

#include <screens/gauges/GaugeGeometry.h>

#include "zarn/text/ColourText.h"

#include <cstdint>
#include <vector>

class GaugeRenderer {
public:
    // A black picture of the size; a non-positive dimension gives an empty one.
    GaugeRenderer(int32_t width, int32_t height);

    int32_t width() const noexcept { return width_; }
    int32_t height() const noexcept { return height_; }
    // Three bytes per pixel, no row padding.
    const std::vector<uint8_t>& pixels() const noexcept { return pixels_; }
    zarn::Rgba pixel(int32_t x, int32_t y) const;

    // Drawing coordinates are relative to the origin.
    void setOrigin(GaugePoint origin) noexcept { origin_ = origin; }
    GaugePoint origin() const noexcept { return origin_; }
    // In picture coordinates; always cut to the picture.
    void setClip(const GaugeRect& clip);
    void resetClip();
    GaugeRect clip() const noexcept { return clip_; }

    void setOutline(zarn::Rgba colour, int32_t lineWidth);
    void setFill(zarn::Rgba colour) noexcept { fill_ = colour; }
    zarn::Rgba outlineColour() const noexcept { return outline_; }
    int32_t lineWidth() const noexcept { return lineWidth_; }
    zarn::Rgba fillColour() const noexcept { return fill_; }

    // The whole picture in one colour, clip ignored.
    void clear(zarn::Rgba colour);
    // Line of the outline width drawn inside the rectangle.
    void drawRectangle(const GaugeRect& rect);
    void fillRectangle(const GaugeRect& rect);

    // Shapes of the gauge kinds. A line width of 0 draws no line; any other
    // is cut to whole pixels, at least one.
    void setLineColour(zarn::Rgba colour, double width);
    void setFillColour(zarn::Rgba colour) noexcept { fill_ = colour; }
    void drawRectangleOutline(const GaugeRect& rect) { drawRectangle(rect); }
    // Fill, then line.
    void drawRoundedRectangle(const GaugeRect& rect, uint16_t radius);
    void fillRoundedRectangle(const GaugeRect& rect, uint16_t radius);
    void drawEllipse(const GaugeRect& rect);
    void fillEllipse(const GaugeRect& rect);
    // From the first colour to the second: direction 1 towards the left,
    // 2 upwards, 3 downwards, any other towards the right.
    void gradientFill(const GaugeRect& rect, zarn::Rgba from, zarn::Rgba to, int direction);

private:
    // Paints the pixels of the rectangle for which inside(x, y) holds, x and
    // y relative to the rectangle's corner.
    template <class Inside>
    void paintWhere(const GaugeRect& rect, zarn::Rgba colour, Inside inside);
    // Pixels of the rectangle, in picture coordinates, that lie inside the clip.
    void paint(const GaugeRect& pictureRect, zarn::Rgba colour);

    int32_t width_;
    int32_t height_;
    std::vector<uint8_t> pixels_;
    GaugePoint origin_;
    GaugeRect clip_;
    zarn::Rgba outline_{255, 255, 255, 255};
    int32_t lineWidth_ = 1;
    zarn::Rgba fill_{0, 0, 0, 255};
};
