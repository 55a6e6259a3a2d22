#pragma once
// An axis of equal items (the grid's default row axis); with stretch on, the
// item size follows the available extent.

#include <climits>

#include "zarn/model/GridAxis.h"

namespace zarn::gui {

class GridAxisFixed : public GridAxis {
public:
    bool isUniform() const override { return true; }
    float size() const override { return size_; }
    void setSize(float size) override { size_ = size; }
    int totalSize() const override { return itemStart(count_); }
    float defaultSize() const override { return size_; }
    float itemSize(int i) const override;
    int itemStart(int i) const override;
    int indexAt(int pos) const override;
    int offsetToEnd(int pos) const override;
    int count() const override { return count_; }
    void setCount(int n) override { count_ = n < 0 ? 0 : n; }
    void setDefaultSize(float size) override { size_ = size; }
    bool setItemSize(int i, float size) override;
    bool setRelativeSizes(std::span<const float>) override { return false; }
    bool setItemSizes(std::span<const int> values) override;
    bool isResizable(int) const override { return resizable_; }
    void setResizable(int, bool resizable) override { resizable_ = resizable; }
    float relativeSize(int i) const override;
    float storedValue(int i) const override { return relativeSize(i); }
    bool isOnLine(int pos) const override;
    void setAvailableExtent(int extent) override;
    void setMinExtent(int extent) override { minExtent_ = extent; }
    void setMaxExtent(int extent) override { maxExtent_ = extent; }
    void setStretch(bool stretch) override { stretch_ = stretch; }
    int minExtent() const override { return minExtent_; }
    int maxExtent() const override { return maxExtent_; }

    bool stretch() const noexcept { return stretch_; }

private:
    int count_ = 0;
    float size_ = 16.0f;
    bool resizable_ = false;
    int maxExtent_ = INT_MAX;
    int minExtent_ = 0;
    bool stretch_ = false;
};

} // namespace zarn::gui
