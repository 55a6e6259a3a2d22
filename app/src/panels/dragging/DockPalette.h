#pragma once
// The colours docked windows' tab strips paint with: one set for the
// program, made on first use; each colour follows its source, so a theme
// change reaches every strip.

#include "zarn/gui/wx/core/SmartColour.h"

namespace vantic::panels {

struct DockPalette {
    zarn::gui::wx::SmartColour background;
    zarn::gui::wx::SmartColour outline;
    zarn::gui::wx::SmartColour inactiveTop;
    zarn::gui::wx::SmartColour inactiveBottom;
    zarn::gui::wx::SmartColour topLine;
    zarn::gui::wx::SmartColour activeFill;
    zarn::gui::wx::SmartColour activeAccent;
    zarn::gui::wx::SmartColour activeEdge;
    zarn::gui::wx::SmartColour text;
    zarn::gui::wx::SmartColour inactiveText;

    static const DockPalette& instance();

    // The tabs' fills for the running theme: the light fills above on a light
    // theme; on a dark one the window and face colours, which the text colours
    // (the theme's button text) stay readable on.
    wxColour activeFillShown() const;
    wxColour inactiveTopShown() const;
    wxColour inactiveBottomShown() const;

private:
    DockPalette();
};

} // namespace vantic::panels
