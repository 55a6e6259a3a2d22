#pragma once
// A small line chart of parametric curves: lays out the axes of its layers
// around the plot (ticks, labels, titles, grid) and draws through a
// ChartRenderer, so the layout runs without a window.

#include <memory>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "zarn/dsp/AxisTickGen.h"
#include "zarn/gui/wx/chart/ChartAxis.h"
#include "zarn/gui/wx/chart/ChartAxisTickGenMetrics.h"
#include "zarn/gui/wx/chart/ChartColours.h"
#include "zarn/gui/wx/chart/ChartLayer2D.h"

namespace zarn::gui::wx {

class ChartRenderer;

struct ChartAxisLayout {
    std::shared_ptr<ChartAxis> axis;
    wxRect bounds;
    wxRect band;
    wxRect titleRect;
    int majorTickLength = 5;
    int minorTickLength = 3;
    int labelGap = 5;
    wxSize labelExtent;
    wxSize titleExtent;
    AxisTickGen ticks;
    wxFont labelFont;
    wxFont titleFont;
};

class Chart2D {
public:
    Chart2D();
    virtual ~Chart2D();
    Chart2D(const Chart2D&) = delete;
    Chart2D& operator=(const Chart2D&) = delete;

    virtual void clearLayers();
    virtual void addLayer(std::shared_ptr<ChartLayer2D> layer);
    virtual void rebuild();
    virtual void markDirty() { dirty = true; }
    // The two calls a host makes per paint.
    virtual void layout(const wxRect& rect, ChartRenderer& renderer);
    virtual void draw(ChartRenderer& renderer);
    virtual void drawBackground(ChartRenderer& renderer);
    virtual void drawOverlay(ChartRenderer& renderer);
    virtual void drawPlot(ChartRenderer& renderer);
    virtual void drawAxisTitles(ChartRenderer& renderer);
    virtual void drawLayers(ChartRenderer& renderer);
    virtual void drawBorder(ChartRenderer& renderer);
    virtual void layoutAxes();
    virtual void measureAxes();
    virtual void measureAxis(ChartAxisLayout& axis);
    virtual void drawAxisTicks(ChartRenderer& renderer, ChartAxisLayout& axis);
    virtual void drawAxisTitle(ChartRenderer& renderer, ChartAxisLayout& axis);

    wxRect area;
    wxRect plot;
    std::vector<std::shared_ptr<ChartLayer2D>> layers;
    ChartColours colours;
    wxFont font;
    wxFont boldFont;
    // -1 measures the gap as a space in the label font.
    int labelGapOverride = -1;
    std::vector<std::unique_ptr<ChartAxisLayout>> bottomAxes;
    std::vector<std::unique_ptr<ChartAxisLayout>> topAxes;
    std::vector<std::unique_ptr<ChartAxisLayout>> leftAxes;
    std::vector<std::unique_ptr<ChartAxisLayout>> rightAxes;
    // Into the four above, in creation order.
    std::vector<ChartAxisLayout*> allAxes;
    std::vector<ChartAxisLayout*> horizontalAxes;
    std::vector<ChartAxisLayout*> verticalAxes;
    std::shared_ptr<ChartAxisTickGenMetrics> metrics;
    String labelBuffer;
    bool dirty = true;

protected:
    // Points the metrics at a renderer for one layout or drawing.
    class RendererScope {
    public:
        RendererScope(Chart2D& chart, ChartRenderer& renderer);
        ~RendererScope();
        RendererScope(const RendererScope&) = delete;
        RendererScope& operator=(const RendererScope&) = delete;

    private:
        Chart2D& chart_;
        ChartRenderer* previous_;
    };

    void setupTicks(ChartAxisLayout& axis, int pixelLength);
    void drawGrid(ChartRenderer& renderer, ChartAxisLayout& axis, bool major);
    void stackSide(std::vector<std::unique_ptr<ChartAxisLayout>>& side, int sideKind, int emptyMargin);
    // One placement of the axes around the plot with the extents measured.
    void stackAxes();
    wxSize textExtentIn(const wxFont& textFont, const String& text);
    // The longest label of the axis's labelled ticks, by the axis's own texts when it has them.
    String longestLabel(ChartAxisLayout& layout);
    ChartAxisLayout* fileAxis(const std::shared_ptr<ChartAxis>& axis);

    // The renderer of the layout or drawing under way.
    ChartRenderer* renderer_ = nullptr;
};

} // namespace zarn::gui::wx
