#pragma once
// zarn::gui::GridAxis: one dimension of a grid's layout (its columns or its
// rows). An axis knows how many items it has, their sizes and starts, which
// item lies under a position and where the grid lines are; the grid never
// computes a cell position itself. Positions are content pixels, 0 at the
// start of the first item. Headless: the grid window owns one axis per
// dimension.

#include <span>

namespace zarn::gui {

class GridAxis {
public:
    GridAxis() = default;
    GridAxis(const GridAxis&) = default;
    GridAxis& operator=(const GridAxis&) = default;
    virtual ~GridAxis();

    virtual bool isUniform() const = 0;
    virtual float size() const = 0;
    virtual void setSize(float size) = 0;
    virtual int totalSize() const = 0;
    virtual float defaultSize() const = 0;
    virtual float itemSize(int i) const = 0;
    virtual int itemStart(int i) const = 0;
    // -1 before the first item, count() at or past the end.
    virtual int indexAt(int pos) const = 0;
    virtual int offsetToEnd(int pos) const = 0;
    virtual int count() const = 0;
    virtual void setCount(int n) = 0;
    virtual void setDefaultSize(float size) = 0;
    virtual bool setItemSize(int i, float size) = 0;
    virtual bool setRelativeSizes(std::span<const float> values) = 0;
    virtual bool setItemSizes(std::span<const int> values) = 0;
    virtual bool isResizable(int i) const = 0;
    virtual void setResizable(int i, bool resizable) = 0;
    virtual void setMinSize(float size) { minSize_ = size; }
    virtual float relativeSize(int i) const = 0;
    // What the column state persists for the item.
    virtual float storedValue(int i) const = 0;
    virtual bool isOnLine(int pos) const = 0;
    // The nearer item boundary; the grid's resize grip test.
    virtual int snap(int pos) const;
    virtual void setLineWidth(int width) { lineWidth_ = width; }
    virtual void setAvailableExtent(int extent) = 0;
    virtual void setMinExtent(int) {}
    virtual void setMaxExtent(int) {}
    virtual void setStretch(bool) {}
    virtual int minExtent() const { return -1; }
    virtual int maxExtent() const { return -1; }

    int lineWidth() const noexcept { return lineWidth_; }
    float minSize() const noexcept { return minSize_; }

protected:
    // Truncation toward zero that saturates at the int range (NaN gives 0),
    // since sizes may come from persisted text.
    static int toInt(double value) noexcept;

    int lineWidth_ = 0;
    float minSize_ = 10.0f;
};

} // namespace zarn::gui
