/*
 * Draws tool bar backgrounds and buttons in flat system colours. Plain and drop-down buttons both
 * go through drawTool, which works out the tool's state, swaps in a fill colour for it, lays out
 * bitmap, label and arrow, and then paints them over the fill. The inherited highlight colour is
 * shared state: it holds the base colour between calls and a tool's own colour only during one.
 * Arrow bitmaps are made on demand and kept for one DPI value.
 */
#include "zarn/gui/wx/menu/AuiToolbarArt.h"

#include <wx/dc.h>
#include <wx/scopeguard.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {
namespace {

constexpr const char* kDropDownArrowPath = "m 5,7 3,3 3,-3 z";
constexpr int kTextGap = 3;

wxBitmap arrowBitmap(SystemColour text, int dpiPercent)
{
    const wxColour colour = systemColour(text);
    const Icon icon = svgIcon(kDropDownArrowPath, Rgba{colour.Red(), colour.Green(), colour.Blue(), 255});
    return icon.source()->bitmap(dpiPercent);
}

} // namespace

AuiToolbarArt::AuiToolbarArt()
{
    m_highlightColour = blendSystemColour(SystemColour::ButtonText, 0.2);
    checkedColour_ = blendSystemColour(SystemColour::Highlight, 0.6);
}

wxAuiToolBarArt* AuiToolbarArt::Clone()
{
    return new AuiToolbarArt(*this);
}

// The rectangle grows by one pixel on each side, so 100 by 30 at the origin becomes 102 by 32 at
// -1, -1 and the fill reaches past the edges.
void AuiToolbarArt::DrawPlainBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(systemColour(SystemColour::ButtonFace)));
    dc.DrawRectangle(rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2);
}

// Expects m_highlightColour to hold the base colour. Disabled and pressed are tested first, so a
// tool that is both pressed and checked gets the plain highlight; checked and hovered together
// give a mix of both colours.
wxColour AuiToolbarArt::stateColour(int state) const
{
    if ((state & (wxAUI_BUTTON_STATE_DISABLED | wxAUI_BUTTON_STATE_PRESSED)) != 0)
        return m_highlightColour;
    const bool checked = (state & wxAUI_BUTTON_STATE_CHECKED) != 0;
    if ((state & wxAUI_BUTTON_STATE_HOVER) != 0) {
        if (!checked)
            return m_highlightColour;
        return blendColour(blendColour(m_highlightColour, checkedColour_, 0.7), systemColour(SystemColour::ButtonFace),
                           0.2);
    }
    return checked ? checkedColour_ : m_highlightColour;
}

// Returns true only when the arrows were rebuilt. Going from 100 to 150 percent replaces both
// bitmaps, while a repeated call with 150 does nothing.
bool AuiToolbarArt::updateDropDownArrows(int dpiPercent)
{
    if (dpiPercent == dropDownDpiPercent_)
        return false;
    dropDownDpiPercent_ = dpiPercent;
    m_buttonDropDownBmp = wxBitmapBundle(arrowBitmap(SystemColour::ButtonText, dpiPercent));
    m_disabledButtonDropDownBmp = wxBitmapBundle(arrowBitmap(SystemColour::GreyText, dpiPercent));
    return true;
}

void AuiToolbarArt::DrawButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect)
{
    drawTool(dc, window, item, rect, false);
}

void AuiToolbarArt::DrawDropDownButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect)
{
    // Must come before drawTool, which reads the arrow bitmaps. DrawButton shows no arrow and
    // skips this.
    updateDropDownArrows(dpiPercent(window));
    drawTool(dc, window, item, rect, true);
}

void AuiToolbarArt::drawTool(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect,
                             bool dropDown, bool fillByState)
{
    int state = item.GetState();
    // A sticky tool counts as hovered.
    if (item.IsSticky())
        state |= wxAUI_BUTTON_STATE_HOVER;
    // The state's colour stands in for the highlight while this tool is drawn.
    const wxColour previousHighlight = m_highlightColour;
    // Without fillByState, an active tool is filled with the base highlight whatever its state.
    if (fillByState)
        m_highlightColour = stateColour(state);
    // Restores the base colour on every way out. Otherwise the next tool would derive its colour
    // from this one's.
    wxON_BLOCK_EXIT_SET(m_highlightColour, previousHighlight);
    const bool disabled = (state & wxAUI_BUTTON_STATE_DISABLED) != 0;

    int textWidth = 0;
    int textHeight = 0;
    if ((m_flags & wxAUI_TB_TEXT) != 0) {
        dc.SetFont(m_font);
        int unused = 0;
        // The height comes from a fixed sample with tall and descending letters, so labels line up
        // whatever their text. Only the width depends on the label itself.
        dc.GetTextExtent(wxS("ABCDHgj"), &unused, &textHeight);
        dc.GetTextExtent(item.GetLabel(), &textWidth, &unused);
    }

    const int dropDownWidth = dropDown ? window->FromDIP(m_dropdownSize) : 0;
    wxRect buttonRect = rect;
    wxRect dropDownRect;
    if (dropDown) {
        // The arrow part takes its width from the right: 40 pixels with a 16 pixel arrow part
        // leave 24 for the button. The clamp keeps the button width from going negative in a very
        // narrow rectangle.
        buttonRect.width = std::max(0, rect.width - dropDownWidth);
        dropDownRect = wxRect(rect.x + buttonRect.width, rect.y, dropDownWidth, rect.height);
    }

    const wxBitmap bitmap = disabled ? item.GetDisabledBitmapFor(window) : item.GetBitmapFor(window);
    const wxSize bitmapSize = bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
    int bitmapX = 0, bitmapY = 0, textX = 0, textY = 0;
    // With text below, a 40 by 40 button with a 16 pixel bitmap and 13 pixel text puts the bitmap
    // at offset 12, 5 and the text at 26 down. Otherwise the text sits beside the bitmap: with a
    // gap of 3 it starts at 3 + 3 + 16 = 22.
    if (m_textOrientation == wxAUI_TBTOOL_TEXT_BOTTOM) {
        bitmapX = buttonRect.x + (buttonRect.width - bitmapSize.x) / 2;
        bitmapY = buttonRect.y + (buttonRect.height - bitmapSize.y - textHeight) / 2;
        textX = buttonRect.x + (buttonRect.width - textWidth) / 2;
        textY = buttonRect.y + buttonRect.height - textHeight - 1;
    } else {
        const int gap = window->FromDIP(kTextGap);
        bitmapX = buttonRect.x + gap;
        bitmapY = buttonRect.y + (buttonRect.height - bitmapSize.y) / 2;
        textX = bitmapX + gap + bitmapSize.x;
        textY = buttonRect.y + (buttonRect.height - textHeight) / 2;
    }

    // The frame pen is the background colour: frames stay invisible.
    dc.SetPen(wxPen(systemColour(SystemColour::ButtonFace), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(m_highlightColour));
    const bool active = (state & (wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_HOVER |
                                  wxAUI_BUTTON_STATE_CHECKED)) != 0;
    // A disabled tool gets no fill even when checked or hovered; only its bitmap, label and arrow
    // show the state.
    if (!disabled && active) {
        dc.DrawRectangle(buttonRect);
        if (dropDown)
            dc.DrawRectangle(dropDownRect);
    }

    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, bitmapX, bitmapY, true);
    if (dropDown) {
        const wxBitmap arrow = (disabled ? m_disabledButtonDropDownBmp : m_buttonDropDownBmp).GetBitmapFor(window);
        if (arrow.IsOk()) {
            const wxSize arrowSize = arrow.GetLogicalSize();
            dc.DrawBitmap(arrow, dropDownRect.x + (dropDownRect.width - arrowSize.x) / 2,
                          dropDownRect.y + (dropDownRect.height - arrowSize.y) / 2, true);
        }
    }
    if ((m_flags & wxAUI_TB_TEXT) != 0 && !item.GetLabel().empty()) {
        dc.SetTextForeground(wxSystemSettings::GetColour(disabled ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT));
        dc.DrawText(item.GetLabel(), textX, textY);
    }
}

} // namespace zarn::gui::wx
