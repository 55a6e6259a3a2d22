#pragma once
// Renderers that draw a bitmap before (or after) the cell text.

#include <functional>

#include <wx/bitmap.h>

#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

struct BitmapGridCellRenderPolicy : BasicGridCellRenderPolicy {
    // Null when there is none to draw.
    wxBitmap bitmap;
    bool alignBitmapRight = false;
    int minimumRowHeight = 0;
    // Kept free for a bitmap in every cell, so that texts line up whether a
    // row has an icon or not.
    int reservedBitmapWidth = 0;
    // Of the content rectangle offered to in-place editors.
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;

    void drawDecoration(GridCellRenderInfo& info);
    // Places the bitmap in the content rectangle, takes its room and draws it.
    void placeBitmap(GridCellRenderInfo& info);
    wxSize decorationSize(GridCellRenderInfo&) const;
    void adjustContentRect(GridCellRenderInfo& info) const;
    int extraWidth() const { return reservedBitmapWidth; }
    int minHeight() const { return minimumRowHeight; }
};

// The icon a cell value stands for: an icon reference as it is, a valid
// bitmap made an icon at 100 per cent; anything else the empty icon.
Icon iconFromVariant(const Variant& value);
// The bitmap a cell value stands for at the window's scale: an icon
// reference rendered (null without a source), a bitmap as it is; anything
// else the null bitmap.
wxBitmap bitmapFromVariant(const Variant& value, const wxWindow* window);
// The icon's bitmap at the window's scale; null for an empty icon.
wxBitmap iconBitmap(const Icon& icon, const wxWindow* window);

class AbstractBitmapGridCellRenderer : public TemplateGridCellRenderer<BitmapGridCellRenderPolicy> {
public:
    // The grid's text height with the vertical padding, at least the minimum.
    int rowHeight(wxWindow* grid) { return bestHeight(grid, -1, -1); }
    // The text width with spacing and padding, and the reserved width.
    int cellWidth(GridCellRenderInfo& info) { return bestWidth(info); }

    // Makes the bitmap the current one, then pads, places it and draws the text.
    void drawWithBitmap(GridCellRenderInfo& info, const wxBitmap& bitmap);
    // The same with the icon rendered at the grid window's scale.
    void drawWithIcon(GridCellRenderInfo& info, const Icon& icon);

    void setBitmap(const wxBitmap& bitmap) { policy_.bitmap = bitmap; }
    const wxBitmap& bitmap() const noexcept { return policy_.bitmap; }
    void setAlignBitmapRight(bool atRight) { policy_.alignBitmapRight = atRight; }
    void setMinimumRowHeight(int height) { policy_.minimumRowHeight = height; }
    void setReservedBitmapWidth(int width) { policy_.reservedBitmapWidth = width; }
    int reservedBitmapWidth() const noexcept { return policy_.reservedBitmapWidth; }
    void setMargins(int left, int top, int right, int bottom);

    // Older names of the same settings.
    void setBitmapAtRight(bool atRight) { setAlignBitmapRight(atRight); }
    void setMinimumHeight(int height) { setMinimumRowHeight(height); }
    void setExtraIndent(int width) { setReservedBitmapWidth(width); }
    int extraIndent() const noexcept { return reservedBitmapWidth(); }
    void setInsets(int left, int top, int right, int bottom) { setMargins(left, top, right, bottom); }

protected:
    // A cell whose model failed while it was asked: the background alone, no
    // text and no bitmap of an earlier cell.
    void drawEmpty(GridCellRenderInfo& info);
};

// Asks a provider for the bitmap of each cell; by default the cell's icon in
// the grid's own model.
class BitmapGridCellRenderer : public AbstractBitmapGridCellRenderer {
public:
    // Fills out with the cell's bitmap; context is the pointer given with it.
    using Provider = std::function<void(void* context, const GridCellRenderInfo& info, wxBitmap& out)>;
    // The older form: a function returning the bitmap.
    using BitmapFunction = std::function<wxBitmap(const GridCellRenderInfo&)>;

    BitmapGridCellRenderer();
    BitmapGridCellRenderer(Provider provider, void* context);
    explicit BitmapGridCellRenderer(BitmapFunction bitmapFn);
    BitmapGridCellRenderer(const BitmapGridCellRenderer&) = delete;
    BitmapGridCellRenderer& operator=(const BitmapGridCellRenderer&) = delete;

    void draw(GridCellRenderInfo& info) override;
    void drawDefault(GridCellRenderInfo& info) override { draw(info); }
    int bestWidth(GridCellRenderInfo& info) override;

    // The provider's bitmap for the cell; null without a provider.
    wxBitmap cellBitmap(const GridCellRenderInfo& info) const;

    // The icon of the cell in the grid's model: role 11 for an open node
    // when it has one, else role 10.
    static void defaultProvider(void* context, const GridCellRenderInfo& info, wxBitmap& out);

private:
    Provider provider_;
    void* context_ = nullptr;
};

} // namespace zarn::gui::wx
