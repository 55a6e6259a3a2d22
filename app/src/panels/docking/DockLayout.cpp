/*
 * Reads, writes and bounds the size rules of a component. Reading an axis ends in sanitize(), so
 * extents taken from a file are limited before clampSize() uses them.
 */
#include "panels/docking/DockLayout.h"

#include <algorithm>
#include <cmath>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

int32_t within(int32_t value, int32_t low, int32_t high) noexcept
{
    return std::clamp(value, low, high);
}

double finiteOrZero(double value) noexcept
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

void DockAxisLayout::serialize(zarn::ArchiveXmlDoc& archive)
{
    if (archive.isReading()) {
        frac1 = 0.0;
        frac2 = 0.0;
    }
    zarn::serializeAttribute(archive, L"position", position);
    zarn::serializeAttribute(archive, L"size", size);
    zarn::serializeAttribute(archive, L"min", min);
    zarn::serializeAttribute(archive, L"max", max);
    zarn::serializeAttribute(archive, L"autohide", autohide);
    zarn::serializeAttribute(archive, L"best", best);
    zarn::serializeAttribute(archive, L"frac1", frac1);
    zarn::serializeAttribute(archive, L"frac2", frac2);
    zarn::serializeAttribute(archive, L"priority", priority);
    // The limits apply on reading only; values being written go out as they are.
    if (archive.isReading())
        sanitize();
}

// A size of 20000 becomes 16384 and an autohide of -500 becomes -1, which keeps its meaning of
// "none yet".
void DockAxisLayout::sanitize() noexcept
{
    position = within(position, -kDockExtentLimit, kDockExtentLimit);
    size = within(size, 0, kDockExtentLimit);
    min = within(min, 0, kDockExtentLimit);
    max = within(max, -1, kDockExtentLimit);
    autohide = within(autohide, -1, kDockExtentLimit);
    best = within(best, -1, kDockExtentLimit);
    frac1 = finiteOrZero(frac1);
    frac2 = finiteOrZero(frac2);
}

// The maximum is applied last and so wins over a larger minimum: width 10 with min 50 and max 40
// is raised to 50, then lowered to 40. A maximum of 2 or less sets no cap.
DockRect DockLayout::clampSize(const DockRect& rect) const noexcept
{
    DockRect out = rect;
    out.width = std::max({rect.width, horz.min, 2});
    if (horz.max > 2)
        out.width = std::min(out.width, horz.max);
    out.height = std::max({rect.height, vert.min, 2});
    if (vert.max > 2)
        out.height = std::min(out.height, vert.max);
    return out;
}

void DockLayout::serialize(zarn::ArchiveXmlDoc& archive)
{
    zarn::serializeAttribute(archive, L"priority", priority);
    if (zarn::ArchiveElementScope scope(archive, L"horz"); scope)
        horz.serialize(archive);
    if (zarn::ArchiveElementScope scope(archive, L"vert"); scope)
        vert.serialize(archive);
}

} // namespace vantic::panels
