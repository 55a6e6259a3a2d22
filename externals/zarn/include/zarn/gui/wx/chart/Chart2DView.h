#pragma once
// The window of a 2-D chart: paints the chart through a canvas bitmap and
// shows the value under the mouse as the main window's status text.

#include <memory>

#include "zarn/gui/wx/chart/Chart2D.h"
#include "zarn/gui/wx/chart/ChartRendererGC.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/support/Canvas.h"

namespace zarn::gui::wx {

class Chart2DView : public Panel {
public:
    explicit Chart2DView(wxWindow* parent);
    ~Chart2DView() override;

    void addLayer(std::shared_ptr<ChartLayer2D> layer);
    // The theme's chart colours with the panel's background and text colours.
    void applyThemeColours();

    Chart2D& chart() noexcept { return chart_; }
    Canvas& canvas() noexcept { return canvas_; }
    ChartRendererGC& renderer() noexcept { return *renderer_; }
    // Lays out and draws the chart into the bitmap; a failure is logged and
    // the renderer's drawing is ended all the same.
    void paintChart(wxBitmap& bitmap);
    // The text under the mouse; the readout of the first layer, or empty.
    String readoutAt(const wxPoint& point);

private:
    // The canvas's painter: the chart goes into the canvas's own bitmap.
    void paintLayer(wxDC& dc);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    Canvas canvas_;
    Chart2D chart_;
    std::unique_ptr<ChartRendererGC> renderer_;
};

} // namespace zarn::gui::wx
