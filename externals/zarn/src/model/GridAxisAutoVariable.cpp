/*
 * Lays out items that share one extent in proportion to their weights: a size is extent_ * weight
 * / weightSum_. weights_ and resizable_ only grow, so entries past count_ keep their values for a
 * later, larger count. Lookups turn a position into weight units with weightAt and walk the
 * running sum.
 */
#include "zarn/model/GridAxisAutoVariable.h"

#include <algorithm>
#include <cstddef>

namespace zarn::gui {

float GridAxisAutoVariable::itemSize(int i) const
{
    if (!proportional() || i < 0 || static_cast<std::size_t>(i) >= weights_.size())
        return 0.0f;
    // With extent 300 and weights 1, 1, 2 the sum is 4, so the items get 75, 75 and 150.
    return static_cast<float>(extent_ * weights_[static_cast<std::size_t>(i)] / weightSum_);
}

int GridAxisAutoVariable::itemStart(int i) const
{
    if (!proportional() || i < 1)
        return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(i), weights_.size());
    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j)
        sum += weights_[j];
    // Converted once, after summing, so lost fractions do not pile up. In the same layout item 2
    // starts at 2 * 300 / 4 = 150.
    return toInt(sum * extent_ / weightSum_);
}

int GridAxisAutoVariable::indexAt(int pos) const
{
    if (pos < 0)
        return -1;
    if (!proportional())
        return count_;
    double sum = 0.0;
    return firstSumAbove(weightAt(pos), sum);
}

int GridAxisAutoVariable::firstSumAbove(double x, double& sum) const noexcept
{
    sum = 0.0;
    for (int i = 0; i < count_; ++i) {
        sum += weights_[static_cast<std::size_t>(i)];
        // Strictly above, so an exact boundary belongs to the next item: with running sums 1, 2,
        // 4, x = 1 gives item 1. Without a match, sum keeps the full total.
        if (sum > x)
            return i;
    }
    return count_;
}

int GridAxisAutoVariable::offsetToEnd(int pos) const
{
    if (!proportional())
        return 0;
    // The running sum through the item at pos (all of them past the end).
    double sum = 0.0;
    if (pos >= 0)
        firstSumAbove(weightAt(pos), sum);
    // Negative inside an item: pos 100 in an item that ends at 150 gives -50. A negative pos
    // leaves sum at 0 and comes back unchanged.
    return toInt(static_cast<double>(pos) - toInt(extent_ * sum / weightSum_));
}

void GridAxisAutoVariable::setCount(int n)
{
    if (n < 0)
        n = 0;
    if (n == count_)
        return;
    const std::size_t wanted = static_cast<std::size_t>(n);
    if (resizable_.size() < wanted)
        resizable_.resize(wanted, false);
    count_ = n;
    weightSum_ = 0.0;
    if (n == 0)
        return;
    // Only new slots start at 1.0; weights 1, 1, 2 grown to four items sum to 5.
    if (weights_.size() < wanted)
        weights_.resize(wanted, 1.0);
    for (std::size_t i = 0; i < wanted; ++i)
        weightSum_ += weights_[i];
}

bool GridAxisAutoVariable::setItemSize(int i, float size)
{
    // A boundary move between item i and the next: the total never changes,
    // and the next item never shrinks below the minimum size.
    if (i < 0 || i + 1 >= count_ || !proportional())
        return false;
    double& item = weights_[static_cast<std::size_t>(i)];
    double& next = weights_[static_cast<std::size_t>(i) + 1];
    const double minWeight = minSize_ * weightSum_ / extent_;
    const double wanted = size * weightSum_ / extent_ - item;
    // Limits growth to what the next item can give. With extent 300, weights 1, 1, 2 and minimum
    // 20, asking 200 for item 0 stops at 130 and leaves item 1 at 20.
    const double delta = std::min(std::max(0.0, next - minWeight), wanted);
    item += delta;
    next -= delta;
    return true;
}

template <typename T>
void GridAxisAutoVariable::assignWeights(std::span<const T> values)
{
    // Only stored weights count toward the sum, so the sum always matches
    // what the items show.
    const std::size_t n = std::min(values.size(), static_cast<std::size_t>(count_));
    weightSum_ = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        weights_[i] = static_cast<double>(values[i]);
        weightSum_ += weights_[i];
    }
}

bool GridAxisAutoVariable::setRelativeSizes(std::span<const float> values)
{
    assignWeights(values);
    return true;
}

bool GridAxisAutoVariable::setItemSizes(std::span<const int> values)
{
    // The sizes act as weights: 100 and 200 for two items on an extent of 600 show as 200 and 400.
    assignWeights(values);
    return true;
}

bool GridAxisAutoVariable::isResizable(int i) const
{
    // The count is tested too, because flags outlive a shrinking count.
    return i >= 0 && i < count_ && static_cast<std::size_t>(i) < resizable_.size() &&
           resizable_[static_cast<std::size_t>(i)];
}

void GridAxisAutoVariable::setResizable(int i, bool resizable)
{
    if (i >= 0 && static_cast<std::size_t>(i) < resizable_.size())
        resizable_[static_cast<std::size_t>(i)] = resizable;
}

float GridAxisAutoVariable::relativeSize(int i) const
{
    if (weightSum_ == 0.0 || i < 0 || static_cast<std::size_t>(i) >= weights_.size())
        return 0.0f;
    return static_cast<float>(weights_[static_cast<std::size_t>(i)] / weightSum_);
}

float GridAxisAutoVariable::storedValue(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= weights_.size())
        return 0.0f;
    return static_cast<float>(weights_[static_cast<std::size_t>(i)]);
}

bool GridAxisAutoVariable::isOnLine(int pos) const
{
    if (pos < 0 || pos >= totalSize() || !proportional())
        return false;
    // lineWidth counts in weight units on this axis.
    const double x = weightAt(pos);
    double sum = 0.0;
    return firstSumAbove(x, sum) < count_ && x >= sum - lineWidth_;
}

} // namespace zarn::gui
