#pragma once
// zarn::PropertyGridCellRenderer: draws the cells of a property grid. A value
// cell is drawn by its property, in bold while the value is not the default.

#include "zarn/gui/wx/grid/GridCellRenderer.h"

namespace zarn {

class PropertyGridCellRenderer : public gui::wx::BasicGridCellRenderer {
public:
    void draw(gui::wx::GridCellRenderInfo& info) override;
    // Background, then the text inside the margins.
    void drawDefault(gui::wx::GridCellRenderInfo& info) override;
};

} // namespace zarn
