#pragma once
// The rectangle a SetSize call asks of a window that keeps its own scroll
// bars beside it, inside the rectangle its sizer gives.

#include <wx/defs.h>
#include <wx/gdicmn.h>

namespace zarn::gui::wx {

// Unset parts (wxDefaultCoord) keep the present rectangle, whose width and
// height grow by the room the bars take across and down.
inline wxRect rectWithBars(const wxRect& now, int x, int y, int width, int height, int sizeFlags, int across,
                           int down)
{
    const bool allowMinusOne = (sizeFlags & wxSIZE_ALLOW_MINUS_ONE) != 0;
    if (x == wxDefaultCoord && !allowMinusOne)
        x = now.x;
    if (y == wxDefaultCoord && !allowMinusOne)
        y = now.y;
    if (width == wxDefaultCoord)
        width = now.width + across;
    if (height == wxDefaultCoord)
        height = now.height + down;
    return wxRect(x, y, width, height);
}

} // namespace zarn::gui::wx
