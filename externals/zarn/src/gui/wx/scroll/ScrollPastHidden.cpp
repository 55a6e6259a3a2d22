/*
 * Stands in for native scrolling when a child is hidden: it moves the shown children itself and
 * returns true, or returns false, having moved nothing, so that the caller scrolls natively.
 */
#include "zarn/gui/wx/scroll/ScrollPastHidden.h"

#include <algorithm>

#include <wx/window.h>

namespace zarn::gui::wx {

bool moveShownChildrenPastHidden(wxWindow& window, int dx, int dy)
{
    const wxWindowList& children = window.GetChildren();
    if (std::all_of(children.begin(), children.end(), [](const wxWindow* child) { return child->IsShown(); }))
        return false;
    if (dx == 0 && dy == 0)
        return true;
    for (wxWindow* child : children)
        if (child->IsShown() && !child->IsTopLevel())
            child->Move(child->GetPosition() + wxPoint(dx, dy));
    window.Refresh();
    return true;
}

} // namespace zarn::gui::wx
