#pragma once
// The colours a chart draws with, for the light and the dark theme.

#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

struct ChartColours {
    Rgba background;
    Rgba plotBackground;
    Rgba text;
    Rgba minorGrid;
    Rgba majorGrid;
    Rgba zeroLine;
    Rgba axis;
    Rgba border;

    static ChartColours light();
    static ChartColours dark();
    // The set of the application's theme.
    static ChartColours forTheme();

    friend bool operator==(const ChartColours&, const ChartColours&) = default;
};

} // namespace zarn::gui::wx
