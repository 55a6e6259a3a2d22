/*
 * Draws a combo box by hand: face, text or hint, button, border and arrow, in an order where later
 * parts cover earlier ones. ComboColours picks the colours from the state flags, and nothing is
 * kept between calls.
 */
#include "zarn/gui/wx/combo/ComboPainter.h"

#include <wx/dc.h>
#include <wx/window.h>

#include "zarn/gui/wx/combo/ComboColours.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {
using syscolour::kGreyText;
}

void paintCombo(wxDC& dc, const wxWindow& window, const String& text, unsigned stateFlags, int buttonWidth,
                const String& hint, bool border)
{
    const ComboColours colours(window, stateFlags);
    const wxSize client = window.GetClientSize();

    dc.SetBackground(wxBrush(colours.face));
    dc.Clear();

    dc.SetFont(window.GetFont());
    const bool showHint = text.empty();
    const wxString shown = toWx(showHint ? hint : text);
    if (!shown.empty()) {
        dc.SetTextForeground(showHint ? systemColour(kGreyText) : colours.text);
        const int textHeight = dc.GetTextExtent(shown).y;
        dc.DrawText(shown, dc.GetCharWidth(), (client.y - textHeight) / 2);
    }

    const int buttonX = client.x - buttonWidth;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.markFace));
    // Drawn after the text, so a long text is cut off at the button.
    dc.DrawRectangle(buttonX, 0, buttonWidth, client.y);

    if (border) {
        dc.SetPen(wxPen(colours.edge, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, client.x, client.y);
    }

    // A button 17 wide gives j = 4: an arrow 8 wide and 4 high, starting 4 from the button's left
    // edge. Below a width of 4, j is 0 and no arrow is drawn.
    const int j = buttonWidth / 4;
    if (j > 0) {
        const wxPoint arrow[] = {{0, 0}, {2 * j, 0}, {j, j}};
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colours.mark));
        dc.DrawPolygon(3, arrow, buttonX + j, (client.y - j) / 2, wxODDEVEN_RULE);
    }
}

} // namespace zarn::gui::wx
