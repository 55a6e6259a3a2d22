/*
 * Draws a static text itself, optionally followed by a horizontal rule that fills the remaining
 * width. The best size comes from the text alone, and painting goes through paintTo(), which
 * accepts a DC from elsewhere too.
 */
#include "zarn/gui/wx/widgets/Label.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

Label::Label(wxWindow* parent, const String& text, long style)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxBORDER_NONE, wxDefaultValidator,
                wxS("staticText"))
{
    SetLabel(toWx(text));
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    InheritAttributes();
    // Comes after the label and inherited font are set, since the best size is measured from both.
    SetInitialSize();
    Bind(wxEVT_PAINT, &Label::onPaint, this);
}

void Label::setDivider(bool on)
{
    if (divider_ == on)
        return;
    divider_ = on;
    // A repaint is enough: the rule does not count towards the best size.
    Refresh();
}

wxSize Label::DoGetBestClientSize() const
{
    wxClientDC dc(const_cast<Label*>(this));
    dc.SetFont(GetFont());
    wxSize size = dc.GetMultiLineTextExtent(GetLabelText());
    // An empty label still gets the height of one text line, which leaves room for its rule.
    size.y = std::max(size.y, dc.GetCharHeight());
    return size;
}

void Label::paintTo(wxDC& dc)
{
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString text = GetLabelText();
    dc.DrawText(text, 0, 0);
    if (!divider_)
        return;
    const wxSize client = GetClientSize();
    // An empty heading is a rule across the whole width.
    const int start = text.empty() ? 0 : dc.GetTextExtent(text).x + dc.GetCharWidth();
    if (start >= client.x)
        return;
    // A one-pixel rule filled as a rectangle: a line's ends would be
    // antialiased into half-covered pixels on cairo.
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(shadow, wxBRUSHSTYLE_SOLID));
    // With a client area of 200 x 20, text 60 wide and a character width of 7, the rule starts at
    // 67, is 133 long and lies at y = 10.
    dc.DrawRectangle(start, client.y / 2, client.x - start, 1);
}

void Label::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    paintTo(dc);
}

LabelDivider::LabelDivider(wxWindow* parent, const String& text) : Label(parent, text, 0) { setDivider(true); }

} // namespace zarn::gui::wx
