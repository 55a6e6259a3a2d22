#pragma once
// A colour swatch in front of the cell text.

#include <functional>

#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

struct ColourGridCellRenderPolicy : BasicGridCellRenderPolicy {
    // May replace the colour and may clear the flag to hide the swatch.
    using ColourFunction = std::function<void(const GridCellRenderInfo&, Rgba&, bool&)>;

    ColourFunction colourFn;
    Rgba defaultColour{0, 0, 0, 255};

    void drawDecoration(GridCellRenderInfo& info);
    wxSize decorationSize(GridCellRenderInfo& info) const;
    // 20 pixels at the device context's resolution.
    static int swatchWidth(const wxDC& dc);
    static int swatchWidthAt(int dpi);
};

class ColourGridCellRenderer : public TemplateGridCellRenderer<ColourGridCellRenderPolicy> {
public:
    ColourGridCellRenderer() = default;
    explicit ColourGridCellRenderer(ColourGridCellRenderPolicy::ColourFunction colourFn)
    {
        policy_.colourFn = std::move(colourFn);
    }
    // Replaces the callback; an empty one shows the default colour.
    void setCallback(ColourGridCellRenderPolicy::ColourFunction colourFn) { policy_.colourFn = std::move(colourFn); }
    void drawDefault(GridCellRenderInfo& info) override { draw(info); }
};

} // namespace zarn::gui::wx
