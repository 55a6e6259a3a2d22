#include "panels/dragging/DockSashHint.h"

namespace vantic::panels {

DockSashHint::DockSashHint(wxWindow* parent, const wxRect& screenRect)
    : wxFrame(parent, wxID_ANY, wxString(), screenRect.GetPosition(), screenRect.GetSize(),
              wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR, "DockSashHint")
{
    SetBackgroundColour(*wxBLACK);
    // Without a compositor the bar stays opaque.
    if (CanSetTransparent())
        SetTransparent(127);
}

} // namespace vantic::panels
