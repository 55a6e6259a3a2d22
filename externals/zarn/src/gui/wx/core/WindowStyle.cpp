#include "zarn/gui/wx/core/WindowStyle.h"

#include <wx/window.h>

namespace zarn::gui::wx {

void clearStyleBits(wxWindow* window, long bits)
{
    window->SetWindowStyleFlag(window->GetWindowStyleFlag() & ~bits);
}

void setStyleBits(wxWindow* window, long bits)
{
    window->SetWindowStyleFlag(window->GetWindowStyleFlag() | bits);
}

void setAlignment(wxWindow* window, long bits)
{
    const bool freeze = !window->IsFrozen();
    if (freeze)
        window->Freeze();
    clearStyleBits(window, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL);
    setStyleBits(window, bits);
    if (freeze)
        window->Thaw();
}

} // namespace zarn::gui::wx
