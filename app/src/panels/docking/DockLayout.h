#pragma once
// The place and size rules of one dock component: an axis record for the
// width and one for the height, and the priority that decides which child of
// a splitter takes a size change. Layout files store them as element "size".

#include <cstdint>

namespace zarn {
class ArchiveXmlDoc;
}

namespace vantic::panels {

struct DockPoint {
    int x = 0;
    int y = 0;
};

struct DockRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const DockRect&, const DockRect&) = default;
};

// The default largest extent of a component.
inline constexpr int32_t kDockDefaultMax = 3000;
// Extents and positions read from a layout file are held within this: a
// hostile or damaged file must not make the layout's sums overflow, and it is
// wider than any screen a layout was saved on.
inline constexpr int32_t kDockExtentLimit = 16384;

struct DockAxisLayout {
    int32_t position = 0;
    int32_t size = 0;
    // Position and far edge as fractions of the docking area; kept for the
    // automation interface, read by no layout operation.
    double frac1 = 0.0;
    double frac2 = 0.0;
    int32_t min = 0;
    int32_t max = kDockDefaultMax;
    // Extent of the auto-hide pop-up; negative: none yet.
    int32_t autohide = -1;
    // Preferred extent; negative: none.
    int32_t best = -1;
    int32_t priority = 0;

    // Attributes of the current element; absent ones keep their values,
    // absent fractions read as 0.
    void serialize(zarn::ArchiveXmlDoc& archive);
    // What a file may hold: every extent within the limit, fractions finite.
    void sanitize() noexcept;

    friend bool operator==(const DockAxisLayout&, const DockAxisLayout&) = default;
};

struct DockLayout {
    DockAxisLayout horz;
    DockAxisLayout vert;
    int32_t priority = 0;

    DockAxisLayout& axis(bool vertical) noexcept { return vertical ? vert : horz; }
    const DockAxisLayout& axis(bool vertical) const noexcept { return vertical ? vert : horz; }

    // Width and height raised to the minimums (at least 2) and, where a
    // maximum above 2 is set, lowered to it; the position stays.
    DockRect clampSize(const DockRect& rect) const noexcept;
    // The element "size" with "horz" and "vert" inside, entered by the caller.
    void serialize(zarn::ArchiveXmlDoc& archive);

    friend bool operator==(const DockLayout&, const DockLayout&) = default;
};

} // namespace vantic::panels
