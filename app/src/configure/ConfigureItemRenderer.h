#pragma once
// Draws the rows of the configure tab's page list: the page's icon centred in
// a square as high as the row, the warning overlay over it where the page has
// a problem, and the label beside it.

#include <wx/gdicmn.h>

#include "configure/ConfigureItem.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"

namespace vantic::configure {

class ConfigureItemRenderer : public zarn::ModelTraitsRenderer<ConfigureItemModel> {
public:
    explicit ConfigureItemRenderer(ConfigureItemModel* model);

    // Twice the text height of the window's font.
    int bestHeight(wxWindow* window, int row, int column) override;
    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }

    // Where a cell's parts go: the icon square at its left, the text after it,
    // and the top left of a bitmap of that size centred in the square.
    struct CellLayout {
        wxRect square;
        wxRect text;
        wxPoint icon;
    };
    static CellLayout layoutCell(const wxRect& cell, const wxSize& bitmap);

    const zarn::gui::wx::Icon& overlay() const noexcept { return overlay_; }

private:
    zarn::gui::wx::Icon overlay_;
};

} // namespace vantic::configure
