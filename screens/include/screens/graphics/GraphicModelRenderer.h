#pragma once
// Draws one graphic source per grid cell: its thumbnail centred in the cell,
// optionally its name below, and the multi-graphic mark on the sources that
// pick among several graphics by a channel value.

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"

#include <wx/bitmap.h>

class GraphicSourceModel;

class GraphicModelRenderer : public zarn::gui::wx::AbstractBitmapGridCellRenderer {
public:
    // Margin around the content of a cell, at 96 DPI.
    static constexpr int kContentMargin = 5;

    explicit GraphicModelRenderer(GraphicSourceModel* model = nullptr);
    ~GraphicModelRenderer() override;

    // The model the rows are read from; the grid's model maps down to it.
    void setSourceModel(GraphicSourceModel* model);
    GraphicSourceModel* sourceModel() const;

    void setShowNames(bool show) noexcept { showNames_ = show; }
    bool showNames() const noexcept { return showNames_; }

    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }

private:
    zarn::GuardedPtr<GraphicSourceModel> model_;
    bool showNames_ = false;
};
