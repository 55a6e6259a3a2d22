#pragma once
// Where a pop-up opens next to its anchor: below it, overlapping the anchor's
// last pixel row, or above it when there is more room there; never wider
// than needed and kept on the anchor's display.

#include <wx/gdicmn.h>

namespace zarn::gui::wx {

// area is the display's work area; all in screen coordinates.
wxRect popupPlacement(const wxRect& anchor, int minWidth, int height, const wxRect& area);
// The work area of the display that holds the anchor's top-left corner, else
// of the first display.
wxRect popupDisplayArea(const wxRect& anchor);

} // namespace zarn::gui::wx
