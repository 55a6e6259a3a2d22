#pragma once
// Renderers that draw a bitmap before (or after) the cell text.

#include <functional>

#include <wx/bitmap.h>

#include "zarn/gui/wx/grid/GridCellRenderer.h"

namespace zarn::gui::wx {

struct BitmapGridCellRenderPolicy : BasicGridCellRenderPolicy {
    // Null when there is none to draw.
    wxBitmap bitmap;
    bool bitmapAtRight = false;
    int minimumHeight = 0;
    int extraIndent = 0;
    int insetLeft = 0;
    int insetTop = 0;
    int insetRight = 0;
    int insetBottom = 0;

    void drawDecoration(GridCellRenderInfo& info);
    // Places the bitmap in the content rectangle, takes its room and draws it.
    void placeBitmap(GridCellRenderInfo& info);
    wxSize decorationSize(GridCellRenderInfo&) const;
    void adjustContentRect(GridCellRenderInfo& info) const;
    int extraWidth() const { return extraIndent; }
    int minHeight() const { return minimumHeight; }
};

class AbstractBitmapGridCellRenderer : public TemplateGridCellRenderer<BitmapGridCellRenderPolicy> {
public:
    void setBitmap(const wxBitmap& bitmap) { policy_.bitmap = bitmap; }
    const wxBitmap& bitmap() const noexcept { return policy_.bitmap; }
    void setBitmapAtRight(bool atRight) { policy_.bitmapAtRight = atRight; }
    void setMinimumHeight(int height) { policy_.minimumHeight = height; }
    void setExtraIndent(int indent) { policy_.extraIndent = indent; }
    int extraIndent() const noexcept { return policy_.extraIndent; }
    void setInsets(int left, int top, int right, int bottom);
};

// Asks its callback for the bitmap of each cell.
class BitmapGridCellRenderer : public AbstractBitmapGridCellRenderer {
public:
    using BitmapFunction = std::function<wxBitmap(const GridCellRenderInfo&)>;

    explicit BitmapGridCellRenderer(BitmapFunction bitmapFn) : bitmapFn_(std::move(bitmapFn)) {}
    BitmapGridCellRenderer(const BitmapGridCellRenderer&) = delete;
    BitmapGridCellRenderer& operator=(const BitmapGridCellRenderer&) = delete;

    void prepare(GridCellRenderInfo& info) override;
    void drawDefault(GridCellRenderInfo& info) override { draw(info); }

private:
    BitmapFunction bitmapFn_;
};

} // namespace zarn::gui::wx
