#pragma once
// zarn::gui::wx::ReflowGrid: a one-column list shown as a table of equal
// cells whose column count follows the window's width (palettes of items).
// A ModelProxyReflow sits between the model and the grid; resizing changes
// only the column count and keeps the selected items.

#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/ModelProxyReflow.h"

namespace zarn::gui::wx {

class ReflowGrid : public ModelGrid {
public:
    static constexpr int kDefaultCellWidth = 100;

    explicit ReflowGrid(wxWindow* parent);
    ~ReflowGrid() override;

    // The list to lay out; null shows nothing.
    void setModel(Model* model) override;
    ModelProxyReflow& reflow() noexcept { return reflow_; }
    int cellWidth() const noexcept { return cellWidth_; }
    // The width one column needs; the columns follow at once.
    void setCellWidth(int width);
    // The client width over the cell width, at least 1.
    int columnsForWidth() const;
    // Sets the column count for the width, keeping the selected items.
    void reflowColumns();

protected:
    void onSize(wxSizeEvent& event) override;

private:
    ModelProxyReflow reflow_;
    int cellWidth_ = kDefaultCellWidth;
};

} // namespace zarn::gui::wx
