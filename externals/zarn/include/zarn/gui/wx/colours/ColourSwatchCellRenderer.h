#pragma once
// Draws a swatch grid cell as its colour filling the cell inside a black
// outline; a selected cell gets a second, highlighted outline.

#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"

namespace zarn::gui::wx {

struct ColourSwatchCellRenderPolicy : BasicGridCellRenderPolicy {
    ColourGridCellRenderPolicy::ColourFunction colourFn;

    void drawDecoration(GridCellRenderInfo& info);
};

class ColourSwatchCellRenderer : public TemplateGridCellRenderer<ColourSwatchCellRenderPolicy> {
public:
    explicit ColourSwatchCellRenderer(ColourGridCellRenderPolicy::ColourFunction colourFn)
    {
        policy_.hMargin = 1;
        policy_.vMargin = 1;
        policy_.colourFn = std::move(colourFn);
    }
    void drawDefault(GridCellRenderInfo& info) override { draw(info); }
};

} // namespace zarn::gui::wx
