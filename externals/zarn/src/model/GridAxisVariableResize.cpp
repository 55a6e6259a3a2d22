/*
 * Stores each item's end position in ends_, so a size is the difference of two neighbours and a
 * lookup is a search for the first end after a position. ends_ can be longer than count_:
 * shrinking keeps the old entries, and growing again brings them back. Each method that changes
 * ends_ finishes with noteOrder, which decides how lookups may search.
 */
#include "zarn/model/GridAxisVariableResize.h"

#include <algorithm>
#include <cstddef>

namespace zarn::gui {

namespace {

bool nonDecreasing(const std::vector<int>& ends)
{
    return std::is_sorted(ends.begin(), ends.end());
}

} // namespace

void GridAxisVariableResize::noteOrder()
{
    // A negative size makes an end fall below the one before it, and a binary search would then
    // give wrong answers.
    ordered_ = nonDecreasing(ends_);
}

void GridAxisVariableResize::setSize(float size)
{
    defaultSize_ = size;
    double sum = 0.0;
    for (int& end : ends_) {
        // The running sum stays fractional: size 10.5 gives ends 10, 21, 31.
        sum += size;
        end = toInt(sum);
    }
    noteOrder();
}

float GridAxisVariableResize::itemSize(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= ends_.size())
        return 0.0f;
    const long long previous = i == 0 ? 0 : ends_[static_cast<std::size_t>(i) - 1];
    return static_cast<float>(ends_[static_cast<std::size_t>(i)] - previous);
}

int GridAxisVariableResize::itemStart(int i) const
{
    if (i < 1 || ends_.empty())
        return 0;
    const std::size_t last = std::min(static_cast<std::size_t>(i), ends_.size());
    return ends_[last - 1];
}

int GridAxisVariableResize::firstEndAfter(int pos) const
{
    const auto first = ends_.begin();
    const auto last = first + count_;
    // With ends 10, 30, 60, pos 10 gives item 1, because an end belongs to the next item; pos 60
    // gives count_.
    if (ordered_)
        return static_cast<int>(std::upper_bound(first, last, pos) - first);
    return static_cast<int>(std::find_if(first, last, [pos](int end) { return pos < end; }) - first);
}

int GridAxisVariableResize::indexAt(int pos) const
{
    return pos < 0 ? -1 : firstEndAfter(pos);
}

int GridAxisVariableResize::offsetToEnd(int pos) const
{
    const int i = firstEndAfter(pos);
    // Past the last item the distance is taken from the final end. With ends 10, 30, 60, pos 25
    // gives -5 and pos 70 gives 10.
    const long long end = i < count_ ? ends_[static_cast<std::size_t>(i)] : itemStart(count_);
    return toInt(static_cast<double>(pos - end));
}

void GridAxisVariableResize::setCount(int n)
{
    if (n < 0)
        n = 0;
    if (n == count_)
        return;
    const std::size_t stored = ends_.size();
    if (stored < static_cast<std::size_t>(n)) {
        ends_.resize(static_cast<std::size_t>(n));
        // New items follow the last stored end: ends 10, 30 with default size 20 grow to 10, 30,
        // 50, 70.
        double x = stored == 0 ? 0.0 : ends_[stored - 1];
        for (std::size_t i = stored; i < ends_.size(); ++i) {
            x += defaultSize_;
            ends_[i] = toInt(x);
        }
        noteOrder();
    }
    count_ = n;
}

bool GridAxisVariableResize::setItemSize(int i, float size)
{
    if (i < 0 || i >= count_)
        return false;
    const std::size_t at = static_cast<std::size_t>(i);
    const int end = toInt(static_cast<double>(itemStart(i)) + size);
    // Setting item 1 of ends 10, 30, 60 to 25 moves its end to 35, and the delta of 5 takes 60 to
    // 65. Entries beyond count_ shift as well.
    const long long delta = static_cast<long long>(end) - ends_[at];
    ends_[at] = end;
    // Later items keep their sizes.
    for (std::size_t j = at + 1; j < ends_.size(); ++j)
        ends_[j] = toInt(static_cast<double>(ends_[j] + delta));
    noteOrder();
    return true;
}

bool GridAxisVariableResize::setRelativeSizes(std::span<const float> values)
{
    const double total = std::max(referenceExtent_, minExtent());
    const std::size_t n = std::min(values.size(), static_cast<std::size_t>(count_));
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Values are fractions of total: 0.25 and 0.5 of 200 give ends 50 and 150.
        sum += total * values[i];
        ends_[i] = toInt(sum);
    }
    noteOrder();
    return true;
}

bool GridAxisVariableResize::setItemSizes(std::span<const int> values)
{
    const std::size_t n = std::min(values.size(), static_cast<std::size_t>(count_));
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += values[i];
        ends_[i] = toInt(sum);
    }
    noteOrder();
    return true;
}

float GridAxisVariableResize::relativeSize(int i) const
{
    const int total = totalSize();
    return total == 0 ? 0.0f : itemSize(i) / static_cast<float>(total);
}

float GridAxisVariableResize::storedValue(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= ends_.size())
        return 0.0f;
    // This is the end position, not the size.
    return static_cast<float>(ends_[static_cast<std::size_t>(i)]);
}

bool GridAxisVariableResize::isOnLine(int pos) const
{
    if (pos < 0 || pos >= totalSize())
        return false;
    const int i = firstEndAfter(pos);
    if (i >= count_)
        return false;
    // The line takes the last lineWidth_ positions of an item: with end 30 and width 1, only 29 is
    // on it.
    return static_cast<long long>(pos) >= static_cast<long long>(ends_[static_cast<std::size_t>(i)]) - lineWidth_;
}

} // namespace zarn::gui
