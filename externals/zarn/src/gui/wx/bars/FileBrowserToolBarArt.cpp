/*
 * Paints a toolbar with a flat background and plain labels in system colours. Those are looked up
 * on each draw, whereas the base and highlight members are set once in the constructor. Text is
 * placed by the line height of a fixed sample, so labels sit level whichever letters they hold.
 */
#include "zarn/gui/wx/bars/FileBrowserToolBarArt.h"

#include <wx/dc.h>

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

namespace {
// Measures the line height with ascenders and descenders.
constexpr const wchar_t* kFileBrowserArtLineSample = L"ABCDHgj";
} // namespace

FileBrowserToolBarArt::FileBrowserToolBarArt()
{
    m_baseColour = systemColour(SystemColour::ButtonFace);
    m_highlightColour = systemColour(SystemColour::Highlight);
}

void FileBrowserToolBarArt::DrawPlainBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    dc.SetBrush(wxBrush(systemColour(SystemColour::ButtonFace), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void FileBrowserToolBarArt::DrawLabel(wxDC& dc, wxWindow*, const wxAuiToolBarItem& item, const wxRect& rect)
{
    dc.SetTextForeground(systemColour(SystemColour::ButtonText));
    int width = 0;
    int height = 0;
    dc.GetTextExtent(kFileBrowserArtLineSample, &width, &height);
    // Clipping cuts a long label one pixel short of the right edge, and must be removed again or
    // it would limit later drawing on the same dc.
    dc.SetClippingRegion(wxRect(rect.x, rect.y, rect.width - 1, rect.height));
    dc.DrawText(item.GetLabel(), rect.x + 1, rect.y + (rect.height - height) / 2);
    dc.DestroyClippingRegion();
}

void FileBrowserToolBarArt::DrawControlLabel(wxDC& dc, wxWindow*, const wxAuiToolBarItem& item, const wxRect& rect)
{
    // Control labels appear only when the toolbar shows text, and shows it below its tools.
    if ((m_flags & wxAUI_TB_TEXT) == 0 || m_textOrientation != wxAUI_TBTOOL_TEXT_BOTTOM)
        return;
    dc.SetFont(m_font);
    int unused = 0;
    int height = 0;
    dc.GetTextExtent(kFileBrowserArtLineSample, &unused, &height);
    int width = 0;
    dc.GetTextExtent(item.GetLabel(), &width, &unused);
    // A label wider than its control is dropped whole instead of being cut.
    if (width > rect.width)
        return;
    dc.SetTextForeground(systemColour(SystemColour::ButtonText));
    if (!item.GetLabel().empty())
        dc.DrawText(item.GetLabel(), rect.x + rect.width / 2 - width / 2 + 1, rect.y + rect.height - height - 1);
}

} // namespace zarn::gui::wx
