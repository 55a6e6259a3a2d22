#pragma once
// A layer of a 2-D chart: one data set drawn over the chart's plot. The line
// layer samples the curve and strokes it, straight or in steps.

#include <memory>
#include <utility>
#include <vector>

#include <wx/geometry.h>

#include "zarn/gui/wx/chart/ChartDataSet.h"

namespace zarn::gui::wx {

class Chart2D;
class ChartRenderer;

class ChartLayer2D {
public:
    virtual ~ChartLayer2D() = default;
    virtual void draw(Chart2D& chart, ChartRenderer& renderer) = 0;

    std::shared_ptr<ChartDataSet> dataSet;
    // Pixel = offset + value x scale, from the last drawing.
    double xScale = 1.0;
    double xOffset = 0.0;
    double yScale = 1.0;
    double yOffset = 0.0;
    // Pixel coordinates of the last drawing.
    std::vector<wxPoint2DDouble> points;
    double lineWidth = 2.0;
    // False draws steps.
    bool straightLines = true;
};

class ChartLayer2DLine : public ChartLayer2D {
public:
    // More samples than this are never taken: a longer curve is sampled at a
    // step that yields this many.
    static constexpr double kMaxSamples = 100000.0;

    // Throws zarn::Exception for a step that is not positive, bounds that are
    // not finite, or a column without a value function.
    void draw(Chart2D& chart, ChartRenderer& renderer) override;
    // The transforms for the chart's plot, then the curve's points.
    void sample(const wxRect& plot);
    // The readout under the mouse: (x, y) at a pixel column of the plot.
    std::pair<double, double> valueAt(int pixelX) const;
};

} // namespace zarn::gui::wx
