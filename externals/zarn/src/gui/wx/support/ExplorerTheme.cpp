#include "zarn/gui/wx/support/ExplorerTheme.h"

#include <wx/renderer.h>

namespace zarn::gui::wx {

void applyExplorerTheme(wxWindow*) {}

wxSize treeGlyphSize(wxWindow* window)
{
    const wxSize native = window != nullptr ? wxRendererNative::Get().GetExpanderSize(window) : wxSize();
    if (native.x > 0 && native.y > 0)
        return native;
    return window != nullptr ? window->FromDIP(wxSize(10, 10)) : wxSize(10, 10);
}

void drawTreeGlyph(wxWindow* window, wxDC& dc, const wxRect& rect, int flags)
{
    if (window == nullptr)
        return;
    wxRendererNative::Get().DrawTreeItemButton(window, dc, rect, flags);
}

} // namespace zarn::gui::wx
