#pragma once
// zarn::gui::wx::StandardItemGrid: a ready-made sortable table of
// StandardModelItem rows (texts and icons), for dialogs that fill rows and
// read the chosen item back without writing a model. It owns the model and
// a sort proxy over it, and draws each cell's icon before its text.

#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/StandardItemModel.h"

namespace zarn::gui::wx {

// Draws a standard item's icon (role 10 of the cell's column) and text; once
// the model is gone, the grid's text alone.
class StandardItemRenderer : public AbstractBitmapGridCellRenderer {
public:
    explicit StandardItemRenderer(StandardItemModel* model) : model_(model) {}

    void draw(GridCellRenderInfo& info) override { drawDefault(info); }
    void drawDefault(GridCellRenderInfo& info) override;
    int bestWidth(GridCellRenderInfo& info) override;

    // The icon of the cell, or a null bitmap.
    wxBitmap cellBitmap(const GridCellRenderInfo& info) const;

private:
    GuardedPtr<StandardItemModel> model_;
};

class StandardItemGrid : public AbstractModelGrid {
public:
    explicit StandardItemGrid(wxWindow* parent);
    ~StandardItemGrid() override;

    // The items, and the sort proxy the grid shows them through (model()).
    StandardItemModel& itemModel() noexcept { return model_; }
    ModelProxySort& sortProxy() noexcept { return sort_; }
    // No selection, then no rows.
    void clear();
    // The item shown in a grid row, whatever the sort; null when none.
    StandardModelItem* itemAt(int gridRow) const;

private:
    StandardItemModel model_;
    ModelProxySort sort_;
};

} // namespace zarn::gui::wx
