/*
 * Shows a link coloured for the light or dark theme and forwards its clicks to the `clicked`
 * signal.
 */
#include "zarn/gui/wx/values/Hyperlink.h"

#include <wx/hyperlink.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

Hyperlink::Hyperlink(wxWindow* parent, const String& label)
    : wxGenericHyperlinkCtrl(parent, 0, toWx(label), wxString(), wxDefaultPosition, wxDefaultSize,
                             wxBORDER_NONE | wxHL_CONTEXTMENU | wxHL_ALIGN_LEFT, "hyperlink")
{
    const bool dark = isDarkTheme();
    const wxColour normal = dark ? wxColour(122, 192, 255) : wxColour(0, 74, 255);
    SetNormalColour(normal);
    // Hover matches the normal colour, so pointing at the link does not recolour it.
    SetHoverColour(normal);
    SetVisitedColour(dark ? wxColour(241, 241, 241) : wxColour(170, 0, 0));
    Bind(wxEVT_HYPERLINK, &Hyperlink::onLink, this);
}

Hyperlink::~Hyperlink() = default;

void Hyperlink::onLink(wxHyperlinkEvent& event)
{
    // Skipping lets the toolkit's own link handling run; a live slot replaces that handling.
    if (clicked.impl()->liveSlotCount() == 0) {
        event.Skip();
        return;
    }
    clicked.emit();
}

} // namespace zarn::gui::wx
