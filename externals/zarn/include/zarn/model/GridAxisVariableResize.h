#pragma once
// An axis whose items each have their own size, kept as cumulative ends; every
// item may be resized. The stored ends may outlive a smaller count, so items
// that come back within the stored length keep their sizes.

#include <vector>

#include "zarn/model/GridAxis.h"

namespace zarn::gui {

class GridAxisVariableResize : public GridAxis {
public:
    bool isUniform() const override { return false; }
    float size() const override { return defaultSize_; }
    void setSize(float size) override;
    int totalSize() const override { return itemStart(count_); }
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
    bool isResizable(int) const override { return true; }
    void setResizable(int, bool) override {}
    float relativeSize(int i) const override;
    float storedValue(int i) const override;
    bool isOnLine(int pos) const override;
    void setAvailableExtent(int extent) override { referenceExtent_ = extent; }

    int referenceExtent() const noexcept { return referenceExtent_; }

private:
    // The first of the first count ends beyond pos; count when none.
    int firstEndAfter(int pos) const;
    void noteOrder();

    std::vector<int> ends_;
    float defaultSize_ = 120.0f;
    int count_ = 0;
    int referenceExtent_ = 200;
    // Ends never decrease, so positions are found by binary search; negative
    // sizes (from code or persisted text) fall back to a scan.
    bool ordered_ = true;
};

} // namespace zarn::gui
