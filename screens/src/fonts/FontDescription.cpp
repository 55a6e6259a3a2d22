/*
 * Turns font descriptions into usable fonts and draws font names as previews in grid cells. draw
 * writes each name twice, first in the interface face so that it can be read, then in the face it
 * names; fitFontToHeight sizes both texts and previewOffset places the second.
 */
#include <screens/fonts/FontDescription.h>

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace gw = zarn::gui::wx;

wxFont fontFromDescription(const FontDescription& description, const wxFont& fallback)
{
    // The fallback also stands in for a font that is not valid. Weight and style are set on the
    // local copy, so neither argument changes.
    wxFont font = description.useDefault || !description.font.IsOk() ? fallback : description.font;
    if (!description.keepStyle && font.IsOk()) {
        font.SetNumericWeight(description.weight);
        font.SetStyle(static_cast<wxFontStyle>(description.style));
    }
    return font;
}

zarn::String fontStyleName(int style, int weight)
{
    zarn::String name;
    if (weight == wxFONTWEIGHT_BOLD)
        name = zarn::translate(u"Bold").str();
    if (style == wxFONTSTYLE_ITALIC) {
        if (!name.empty())
            name += u" ";
        name += zarn::translate(u"Italic").str();
    }
    if (name.empty())
        name = zarn::translate(u"Normal").str();
    return name;
}

// Rounds up to the next value of the form base + n * step; a step of 0 or less returns the value
// as it is. Below base, integer division cuts toward zero and so already rounds up: with base 10
// and step 4, 3 gives 6 and 11 gives 14.
int snapToStep(int value, int base, int step)
{
    if (step <= 0 || value <= base)
        return step <= 0 ? value : base + ((value - base) / step) * step;
    const int above = value - base;
    return base + ((above + step - 1) / step) * step;
}

int fitFontToHeight(wxDC& dc, wxFont& font, int height, const wxString& sample)
{
    const int dpi = std::max(dc.GetPPI().y, 1);
    // Starts a little above the nominal size and walks down: a height of 20 at 96 dpi gives 15 +
    // 3, so 17 points are tried first.
    int points = height * 72 / dpi + 3;
    while (true) {
        --points;
        font.SetPointSize(std::max(points, 1));
        wxCoord w = 0;
        wxCoord h = 0;
        dc.GetTextExtent(sample, &w, &h, nullptr, nullptr, &font);
        // At 4 points the search ends even if the text is still too tall. A measured height of 0
        // does not count as a fit.
        if (points <= 4 || (h > 0 && h <= height))
            return points;
    }
}

int FontFacePreviewRenderer::previewOffset(int firstTextWidth, int margin, int cellWidth, int rowHeight)
{
    const int offset = std::max(firstTextWidth + 3 * margin - 1, cellWidth / 2);
    if (rowHeight <= 0)
        return offset;
    // Rounds up to a whole number of row heights: an offset of 100 with rows of 24 becomes 120.
    return (offset + rowHeight - 1) / rowHeight * rowHeight;
}

void FontFacePreviewRenderer::draw(gw::GridCellRenderInfo& info)
{
    prepare(info);
    if (info.dc == nullptr)
        return;
    wxDC& dc = *info.dc;
    const gw::ScopedFontRestorer restore(dc);
    const int m = gw::scaleByDpi(info.window, 2);
    const wxRect cell = info.cellRect;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(info.background));
    dc.DrawRectangle(cell);
    dc.SetTextForeground(info.text);
    dc.SetClippingRegion(cell);

    const wxString name = gw::toWx(info.cellText);
    const int inner = std::max(cell.height - 2 * m, 1);
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont label(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT).FaceName(gui.GetFaceName()));
    fitFontToHeight(dc, label, std::max(inner * 4 / 5, 1), name);
    dc.SetFont(label);
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(name, &w, &h);
    dc.DrawText(name, cell.x + m, cell.y + (cell.height - h) / 2);

    wxFont own(wxFontInfo(12).Family(wxFONTFAMILY_DEFAULT).FaceName(name));
    fitFontToHeight(dc, own, inner, name);
    dc.SetFont(own);
    wxCoord ownW = 0;
    wxCoord ownH = 0;
    dc.GetTextExtent(name, &ownW, &ownH);
    // The offset uses w, the width measured with the label font, so the label has to be measured
    // before the font changes.
    dc.DrawText(name, cell.x + previewOffset(w, m, cell.width, cell.height), cell.y + (cell.height - ownH) / 2);
    dc.DestroyClippingRegion();
}
