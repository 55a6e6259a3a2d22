#pragma once
// The marching outline of a highlighted rectangle on the screen canvas: a
// solid dark border with a light broken line on top whose segments march
// round the rectangle. This is the headless part: the style, the phase and
// the polygon that lets the broken line start at the current phase; the
// canvas owns the pens and draws.

#include <screens/gauges/GaugeGeometry.h>

#include <array>
#include <cstdint>

struct OutlineColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const OutlineColour&, const OutlineColour&) = default;
};

struct MarchingOutlineStyle {
    // The solid border under the broken line.
    OutlineColour solid{102, 102, 102};
    // The broken line: one step drawn, one step left out.
    OutlineColour dashes{204, 204, 204};
    int32_t step = 4;
    // Milliseconds per `step` of travel; 0 stops the march.
    int32_t periodMs = 300;
    uint32_t modulus = 65536;

    // The phase at a steady-clock time in milliseconds.
    uint32_t phaseAt(int64_t milliseconds) const noexcept;
    // The phase now, from the steady clock.
    uint32_t phaseNow() const;
    // A rectangle whose width and height add up to 0 is not drawn.
    static bool shouldDraw(const GaugeRect& rect) noexcept { return rect.width + rect.height != 0; }
};

// The outline of one rectangle starting at a phase: the phase point, then
// the corners clockwise, then the phase point again when it lies inside a side.
class OutlinePolygon {
public:
    static constexpr int kMaxPoints = 6;

    OutlinePolygon(const GaugeRect& rect, uint32_t phase);

    // The side (0 top, 1 right, 2 bottom, 3 left) and offset of the phase point.
    int side() const noexcept { return side_; }
    int32_t offset() const noexcept { return offset_; }
    const std::array<GaugePoint, 4>& corners() const noexcept { return corners_; }
    // The point at an offset along a side, truncated toward the side's start corner.
    GaugePoint pointOnSide(int side, int32_t offset) const noexcept;

    int count() const noexcept { return count_; }
    const GaugePoint* points() const noexcept { return points_.data(); }
    const GaugePoint* begin() const noexcept { return points_.data(); }
    const GaugePoint* end() const noexcept { return points_.data() + count_; }

private:
    void add(const GaugePoint& point) noexcept;

    std::array<int32_t, 4> lengths_{};
    std::array<GaugePoint, 4> corners_{};
    int side_ = 0;
    int32_t offset_ = 0;
    std::array<GaugePoint, kMaxPoints> points_{};
    int count_ = 0;
};
