#pragma once
// A proportional axis: items carry weights and always share the available
// extent exactly in proportion to them (columns that fill a window's width).
// With no items, zero weights or a zero extent every size and position is 0.

#include <vector>

#include "zarn/model/GridAxis.h"

namespace zarn::gui {

class GridAxisAutoVariable : public GridAxis {
public:
    bool isUniform() const override { return false; }
    float size() const override { return defaultSize_; }
    void setSize(float) override {}
    int totalSize() const override { return toInt(extent_); }
    float defaultSize() const override { return defaultSize_; }
    float itemSize(int i) const override;
    int itemStart(int i) const override;
    int indexAt(int pos) const override;
    int offsetToEnd(int pos) const override;
    int count() const override { return count_; }
    void setCount(int n) override;
    void setDefaultSize(float size) override { defaultSize_ = size; }
    bool setItemSize(int i, float size) override;
    bool setRelativeSizes(std::span<const float> values) override;
    bool setItemSizes(std::span<const int> values) override;
    bool isResizable(int i) const override;
    void setResizable(int i, bool resizable) override;
    float relativeSize(int i) const override;
    float storedValue(int i) const override;
    bool isOnLine(int pos) const override;
    void setAvailableExtent(int extent) override { extent_ = extent; }

    double extent() const noexcept { return extent_; }
    double weightSum() const noexcept { return weightSum_; }

private:
    // Whether sizes can be computed at all; otherwise every answer is 0.
    bool proportional() const noexcept { return extent_ != 0.0 && weightSum_ != 0.0; }
    // The weight at pos; undefined unless proportional().
    double weightAt(int pos) const noexcept { return pos * weightSum_ / extent_; }
    // The first item whose running weight sum exceeds x, and that sum;
    // count when none does.
    int firstSumAbove(double x, double& sum) const noexcept;
    template <typename T>
    void assignWeights(std::span<const T> values);

    std::vector<double> weights_;
    std::vector<bool> resizable_;
    double extent_ = 20.0;
    float defaultSize_ = 20.0f;
    int count_ = 0;
    double weightSum_ = 0.0;
};

} // namespace zarn::gui
