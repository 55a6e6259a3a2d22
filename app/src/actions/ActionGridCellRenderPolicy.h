#pragma once
// How the shortcut dialog's grid draws a group's actions: the first column
// shows the action's icon at the cell's top-left corner and its label
// indented past it; other columns, and rows that are no action of the
// group, are drawn plainly.

#include "zarn/gui/wx/grid/GridCellRenderer.h"

struct ActionGridCellRenderPolicy : zarn::gui::wx::BasicGridCellRenderPolicy {
    // The icon's side at 96 DPI.
    static constexpr int kIconSide = 16;

    void drawDecoration(zarn::gui::wx::GridCellRenderInfo& info);
};

using ActionGridCellRenderer = zarn::gui::wx::TemplateGridCellRenderer<ActionGridCellRenderPolicy>;
