#pragma once
// A parametric curve of a chart: each column gives one coordinate as a
// function of t, sampled from tStart to tEnd at tStep.

#include <functional>
#include <memory>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/chart/ChartAxis.h"
#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

struct ChartDataColumn {
    // The coordinate as a function of t.
    std::function<double(double)> value;
    // t as a function of the coordinate; may be empty.
    std::function<double(double)> inverse;
    std::shared_ptr<ChartAxis> axis;
};

class ChartDataSet {
public:
    // Red, a lighter one in the dark theme.
    ChartDataSet();
    virtual ~ChartDataSet() = default;

    // The first column on a horizontal axis, the first on a vertical one;
    // null when there is none.
    const ChartDataColumn* xColumn() const;
    const ChartDataColumn* yColumn() const;

    String name;
    std::vector<ChartDataColumn> columns;
    double tStart = 0.0;
    double tEnd = 0.0;
    Rgba colour;
    // Must be positive.
    double tStep = 1.0;
};

} // namespace zarn::gui::wx
