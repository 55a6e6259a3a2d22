#pragma once
// Draws a row of a page's gauge tree: the gauge's 16-pixel icon, then its
// name. Rows that address no gauge get no icon.

#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/resource/ResourceIndex.h"

#include <string>

class Gauge;
class GaugeModel;

class GaugeModelCellRenderer : public zarn::gui::wx::AbstractBitmapGridCellRenderer {
public:
    // Both must outlive the renderer; icons come from the program's pictures.
    GaugeModelCellRenderer(const GaugeModel& model, const zarn::ResourceProvider& icons);

    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }

    // The gauge's icon at the window's scale; null without a gauge or picture.
    wxBitmap gaugeBitmap(const Gauge* gauge, const wxWindow* window) const;
    // The picture name of the gauge's 16-pixel icon.
    static std::string iconResourceName(const Gauge& gauge);

private:
    const GaugeModel& model_;
    const zarn::ResourceProvider& icons_;
};
