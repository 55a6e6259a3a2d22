/*
 * Plain value types for positions, sizes and boxes, where a box spans from its origin up to but
 * not including its right and bottom edges, and union, overlap and containment are all worked out
 * from those edges.
 */
#pragma once
// Display-pixel geometry of gauges. Points, sizes and rectangles are 32-bit;
// the store keeps positions and sizes as 16-bit values.

#include <algorithm>
#include <cstdint>

struct GaugePoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const GaugePoint&, const GaugePoint&) = default;
};

struct GaugeSize {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const GaugeSize&, const GaugeSize&) = default;
};

struct GaugeRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    GaugeRect() = default;
    GaugeRect(int32_t x, int32_t y, int32_t width, int32_t height) : x(x), y(y), width(width), height(height) {}
    GaugeRect(GaugePoint origin, GaugeSize size) : x(origin.x), y(origin.y), width(size.width), height(size.height)
    {
    }

    GaugePoint origin() const noexcept { return {x, y}; }
    GaugeSize size() const noexcept { return {width, height}; }
    // One past the last column: x 10 and width 5 give 15. The sum must fit in 32 bits.
    int32_t right() const noexcept { return x + width; }
    int32_t bottom() const noexcept { return y + height; }
    bool isEmpty() const noexcept { return width <= 0 || height <= 0; }
    // Boxes that only share an edge do not meet: with x 0, width 10 against x 10, the test 10 < 10
    // fails.
    bool intersects(const GaugeRect& other) const noexcept
    {
        return !isEmpty() && !other.isEmpty() && x < other.right() && other.x < right() && y < other.bottom() &&
               other.y < bottom();
    }
    // Shared edges count as inside, so a box contains itself; emptiness is not checked.
    bool contains(const GaugeRect& other) const noexcept
    {
        return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
    }
    // The smallest rectangle holding both; an empty one counts for nothing.
    GaugeRect united(const GaugeRect& other) const noexcept
    {
        // Without these early returns, a default box at 0, 0 would stretch the union to the
        // origin.
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        const int32_t left = std::min(x, other.x);
        const int32_t top = std::min(y, other.y);
        return {left, top, std::max(right(), other.right()) - left, std::max(bottom(), other.bottom()) - top};
    }
    // The part inside both; empty (no size) when they do not overlap.
    GaugeRect intersected(const GaugeRect& other) const noexcept
    {
        const int32_t left = std::max(x, other.x);
        const int32_t top = std::max(y, other.y);
        const int32_t r = std::min(x + std::max(width, 0), other.right());
        const int32_t b = std::min(y + std::max(height, 0), other.bottom());
        // An empty result still has a position: spans 0 to 10 and 20 to 30 give x 20, width 0.
        return {left, top, std::max(r - left, 0), std::max(b - top, 0)};
    }

    friend bool operator==(const GaugeRect&, const GaugeRect&) = default;
};
