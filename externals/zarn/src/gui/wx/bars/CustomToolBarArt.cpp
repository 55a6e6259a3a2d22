/*
 * Draws toolbar buttons with a highlight that depends on each button's state. DrawButton puts the
 * chosen colour into m_highlightColour for the length of one drawToolWithHighlight call and then
 * restores it.
 */
#include "zarn/gui/wx/bars/CustomToolBarArt.h"

#include <wx/scopeguard.h>

#include "zarn/gui/wx/bars/MixColour.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

CustomToolBarArt::CustomToolBarArt() : checkedColour_(systemColour(SystemColour::Highlight))
{
    // A button face darkened a little towards the button text.
    m_highlightColour =
        mixColour(systemColour(SystemColour::ButtonFace), systemColour(SystemColour::ButtonText), 0.05);
}

wxAuiToolBarArt* CustomToolBarArt::Clone()
{
    return new CustomToolBarArt(*this);
}

wxColour CustomToolBarArt::buttonHighlight(int state, bool sticky) const
{
    // Disabled and pressed are tested first, so they override hover and checked.
    if ((state & (wxAUI_BUTTON_STATE_DISABLED | wxAUI_BUTTON_STATE_PRESSED)) != 0)
        return m_highlightColour;
    const bool hovered = (state & wxAUI_BUTTON_STATE_HOVER) != 0 || sticky;
    const bool checked = (state & wxAUI_BUTTON_STATE_CHECKED) != 0;
    if (hovered && checked)
        return mixColour(m_highlightColour, *wxWHITE, 0.2);
    if (!hovered && checked)
        return checkedColour_;
    return m_highlightColour;
}

void CustomToolBarArt::DrawButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect)
{
    const wxColour previous = m_highlightColour;
    // Runs on every exit, exceptions included. buttonHighlight mixes from this member, so a colour
    // left behind would be lightened again with each hovered, checked button drawn.
    wxON_BLOCK_EXIT_SET(m_highlightColour, previous);
    m_highlightColour = buttonHighlight(item.GetState(), item.IsSticky());
    drawToolWithHighlight(dc, window, item, rect);
}

} // namespace zarn::gui::wx
