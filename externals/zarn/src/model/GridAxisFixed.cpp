/*
 * Lays out items of one common, possibly fractional size, so positions come from multiplication
 * and no per-item data is kept. Setting any item's size changes them all.
 */
#include "zarn/model/GridAxisFixed.h"

#include <algorithm>

namespace zarn::gui {

float GridAxisFixed::itemSize(int i) const
{
    // The difference of two truncated edges, so items meet without gaps: size 10.5 gives edges 0,
    // 10, 21, 31 and sizes 10, 11, 10.
    const double end = toInt((static_cast<double>(i) + 1.0) * size_);
    return static_cast<float>(end - itemStart(i));
}

int GridAxisFixed::itemStart(int i) const
{
    return toInt(static_cast<double>(i) * size_);
}

int GridAxisFixed::indexAt(int pos) const
{
    if (pos < 0)
        return -1;
    if (pos >= totalSize())
        return count_;
    // pos < totalSize implies a positive size here.
    return std::min(toInt(pos / static_cast<double>(size_)), count_);
}

int GridAxisFixed::offsetToEnd(int pos) const
{
    const int total = totalSize();
    if (pos > total)
        return pos - total;
    const int i = indexAt(pos);
    return toInt(toInt((static_cast<double>(i) + 1.0) * size_) - static_cast<double>(pos));
}

bool GridAxisFixed::setItemSize(int, float size)
{
    size_ = std::max(size, minSize_);
    return true;
}

bool GridAxisFixed::setItemSizes(std::span<const int> values)
{
    // Only the first value counts; an empty list changes nothing.
    if (!values.empty())
        size_ = std::max(static_cast<float>(values[0]), minSize_);
    return true;
}

float GridAxisFixed::relativeSize(int i) const
{
    const int total = totalSize();
    return total == 0 ? 0.0f : itemSize(i) / static_cast<float>(total);
}

bool GridAxisFixed::isOnLine(int pos) const
{
    return static_cast<float>(offsetToEnd(pos)) >= itemSize(indexAt(pos));
}

void GridAxisFixed::setAvailableExtent(int extent)
{
    if (!stretch_ || count_ == 0)
        return;
    // The clamped extent is shared out evenly: 101 over 4 items gives 25.25 each. If the limits
    // conflict, maxExtent_ wins.
    size_ = static_cast<float>(std::min(std::max(extent, minExtent_), maxExtent_)) / static_cast<float>(count_);
}

} // namespace zarn::gui
