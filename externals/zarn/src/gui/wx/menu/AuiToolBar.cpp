#include "zarn/gui/wx/menu/AuiToolBar.h"

#include "zarn/gui/wx/menu/AuiToolbarArt.h"

namespace zarn::gui::wx {

// Painting stays wxWidgets' own: it draws through a buffered paint DC, and GTK
// double-buffers every window, so the bar does not flicker.
AuiToolBar::AuiToolBar(wxWindow* parent)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kStyle)
{
    SetArtProvider(new AuiToolbarArt);
}

} // namespace zarn::gui::wx
