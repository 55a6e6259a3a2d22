#pragma once
// Draws a row of the Setup tab's page list: the page's icon centred in a
// square as high as the row, then the label. Rows without an icon keep the
// empty square, so that every label starts at the same place.

#include <wx/gdicmn.h>

#include "setuptab/SetupTabItem.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"

namespace vantic::setuptab {

class SetupTabItemRenderer : public zarn::ModelTraitsRenderer<SetupTabModel> {
public:
    explicit SetupTabItemRenderer(SetupTabModel* model) : zarn::ModelTraitsRenderer<SetupTabModel>(model) {}

    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }
    int bestWidth(zarn::gui::wx::GridCellRenderInfo& info) override;

    // Where a bitmap of that size is drawn in the cell: centred in the square
    // at its left, also when it is larger than the square.
    static wxPoint iconPosition(const wxRect& cell, const wxSize& bitmap);
    // What is left of the cell for the label.
    static wxRect labelRect(const wxRect& cell);
};

} // namespace vantic::setuptab
