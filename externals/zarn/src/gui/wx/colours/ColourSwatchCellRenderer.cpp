/*
 * Paints a grid cell as a colour swatch: the background, then the colour from colourFn, then the
 * selection frame, last so that the swatch cannot cover it.
 */
#include "zarn/gui/wx/colours/ColourSwatchCellRenderer.h"

#include <wx/settings.h>

namespace zarn::gui::wx {

void ColourSwatchCellRenderPolicy::drawDecoration(GridCellRenderInfo& info)
{
    wxDC& dc = *info.dc;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(info.background));
    dc.DrawRectangle(info.cellRect);
    // Without a colourFn the swatch is opaque black. The function may change the colour, or clear
    // show to leave just the background.
    Rgba colour{0, 0, 0, 255};
    bool show = true;
    if (colourFn)
        colourFn(info, colour, show);
    if (show) {
        dc.SetBrush(wxBrush(wxColour(colour.red, colour.green, colour.blue, colour.alpha)));
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.DrawRectangle(info.rect);
    }
    if (info.selected()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2));
        dc.DrawRectangle(info.cellRect.Deflate(1));
    }
    // The cell has no text: nothing is left for it.
    info.rect.width = 0;
}

} // namespace zarn::gui::wx
