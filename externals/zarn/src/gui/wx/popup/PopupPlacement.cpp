/*
 * Finds the place for a popup at an anchor rectangle, below it or above it, within a display area.
 */
#include "zarn/gui/wx/popup/PopupPlacement.h"

#include <algorithm>

#include <wx/display.h>

namespace zarn::gui::wx {

// In an area of 1000 x 800 at the origin, an anchor at (900, 700) of 80 x 20 has 81 below and 700
// above. A popup 300 high goes above, at y = 400; its width of 200 moves x to 799.
wxRect popupPlacement(const wxRect& anchor, int minWidth, int height, const wxRect& area)
{
    const int width = std::max({minWidth, anchor.width, 200});
    const int below = area.y + area.height + 1 - (anchor.y + anchor.height);
    const int above = anchor.y - area.y;
    height = std::max(0, std::min(height, std::max(below, above)));
    int x = anchor.x;
    if (x + width > area.x + area.width - 1)
        x = area.x + area.width - width - 1;
    // Applied last, so a popup wider than the area keeps its left edge visible.
    x = std::max(x, area.x);
    const int y = below >= above ? anchor.y + anchor.height - 1 : anchor.y - height;
    return wxRect(x, y, width, height);
}

wxRect popupDisplayArea(const wxRect& anchor)
{
    int index = wxDisplay::GetFromPoint(anchor.GetTopLeft());
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

} // namespace zarn::gui::wx
