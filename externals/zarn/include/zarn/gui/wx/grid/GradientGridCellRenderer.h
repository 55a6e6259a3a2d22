#pragma once
// A gradient swatch in front of the cell text.

#include <functional>

#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/icons/Gradient.h"

namespace zarn::gui::wx {

struct GradientGridCellRenderPolicy : BasicGridCellRenderPolicy {
    // Fills in the cell's gradient and sets the flag to show it.
    using GradientFunction = std::function<void(const GridCellRenderInfo&, Gradient&, bool*)>;

    // Not scaled: the swatch is as wide at every resolution.
    static constexpr int kSwatchWidth = 20;

    GradientFunction gradientFn;

    void drawDecoration(GridCellRenderInfo& info);
    wxSize decorationSize(GridCellRenderInfo& info) const;
};

class GradientGridCellRenderer : public TemplateGridCellRenderer<GradientGridCellRenderPolicy> {
public:
    explicit GradientGridCellRenderer(GradientGridCellRenderPolicy::GradientFunction gradientFn)
    {
        policy_.gradientFn = std::move(gradientFn);
    }
    void drawDefault(GridCellRenderInfo& info) override { draw(info); }
};

} // namespace zarn::gui::wx
