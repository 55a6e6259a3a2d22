#pragma once
// One axis of a chart as its users describe it; the chart lays it out.

#include <functional>
#include <utility>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

struct ChartAxis {
    String title;
    // Which of the two ranges is in force; each is (minimum, maximum).
    bool useSecondRange = false;
    std::pair<double, double> range{0.0, 1.0};
    std::pair<double, double> secondRange{0.0, 1.0};
    bool logarithmic = false;
    // An x axis.
    bool horizontal = false;
    // Labels as times in seconds.
    bool timeFormat = false;
    // Top instead of bottom, right instead of left.
    bool opposite = false;
    bool gridLines = true;
    bool showLabels = true;
    bool showTitle = true;
    // Rotated by 90 degrees.
    bool verticalLabels = false;
    bool verticalTitle = false;
    // The label of a tick at an axis value; empty labels the value itself. An
    // index axis places its points evenly and labels them with what they stand for.
    std::function<String(double)> labelText;

    const std::pair<double, double>& rangeInForce() const noexcept { return useSecondRange ? secondRange : range; }
};

} // namespace zarn::gui::wx
