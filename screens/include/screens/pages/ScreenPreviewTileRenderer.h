#pragma once
// Tiles of the page previews: the page's thumbnail centred at the top of
// the cell and its title centred below, the selected tile outlined.

#include <screens/pages/ScreenPreviewModel.h>

#include "zarn/gui/wx/grid/GridCellRenderer.h"

class ScreenPreviewTileRenderer : public zarn::gui::wx::BasicGridCellRenderer {
public:
    explicit ScreenPreviewTileRenderer(ScreenPreviewModel& model);

    // The thumbnail's height in a cell of that height for text of that character height.
    static int thumbnailHeight(int cellHeight, int charHeight);
    // The gap above the thumbnail and below the title.
    static int tileMargin(int cellHeight);

    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;

private:
    zarn::GuardedPtr<ScreenPreviewModel> model_;
};
