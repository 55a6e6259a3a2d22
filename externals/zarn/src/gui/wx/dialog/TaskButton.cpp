/*
 * Draws a borderless command button with a heading label, note lines under it, an optional icon
 * and an optional third text. The constructor settles fonts, colours and the split note, and
 * computeSize() then turns them into a fixed minimum size. Mouse and focus events only flip two
 * flags, and each change invalidates the canvas. draw() rebuilds the whole picture from those
 * flags and from the line heights that computeSize() stored, so measuring has to come before the
 * first paint.
 */
#include "zarn/gui/wx/dialog/TaskButton.h"

#include <algorithm>
#include <memory>

#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

namespace {

// The heading font: fontconfig's sans stands in for the system's heading face.
wxFont headingFont(const wxWindow& window)
{
    wxFont font(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).FaceName(wxS("Sans")));
    if (!font.IsOk()) {
        font = window.GetFont();
        font.SetPointSize(12);
    }
    return font;
}

wxFont atPoints(const wxFont& font, int points)
{
    wxFont sized = font;
    sized.SetPointSize(points);
    return sized;
}

struct FrameColours {
    wxColour outer, fillTop, fillBottom, innerTop, innerBottom;
};

// Hover with focus gives the strongest blue and hover alone a pale one. The last, grey set is
// reached from draw() only for focus without hover, since an idle button gets no frame.
FrameColours lightFrame(bool hovered, bool focused)
{
    if (hovered && focused)
        return {wxColour(125, 162, 206), wxColour(221, 236, 253), wxColour(194, 220, 253), wxColour(235, 244, 253),
                wxColour(219, 234, 253)};
    if (hovered)
        return {wxColour(185, 215, 252), wxColour(253, 254, 255), wxColour(243, 248, 255), wxColour(253, 254, 255),
                wxColour(243, 248, 255)};
    return {wxColour(218, 218, 218), wxColour(249, 249, 249), wxColour(241, 241, 241), wxColour(251, 251, 252),
            wxColour(241, 241, 241)};
}

} // namespace

TaskButton::TaskButton(wxWindow* parent, wxWindowID id, const TaskButtonParameters& parameters)
    : Button(parent, id, String(), Icon(), wxBORDER_NONE), parameters_(parameters)
{
    const bool dark = isDarkTheme();
    labelFont_ = headingFont(*this);
    noteFont_ = atPoints(labelFont_, 9);
    thirdFont_ = atPoints(labelFont_, 9);
    labelColour_ = dark ? wxColour(122, 192, 255) : wxColour(0, 51, 153);
    noteColour_ = dark ? systemColour(SystemColour::WindowText) : wxColour(0, 51, 153);
    thirdColour_ = dark ? systemColour(SystemColour::WindowText) : wxColour(0, 0, 0);
    if (!parameters_.note.empty()) {
        // Empty tokens are kept, so a note "a\n\nb" yields three entries and the blank line still
        // takes up its height.
        wxStringTokenizer lines(toWx(parameters_.note), wxS("\n"), wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens())
            noteLines_.push_back(lines.GetNextToken());
    }
    // Must follow the fonts and noteLines_, because the measuring reads both.
    computeSize();
    Bind(wxEVT_ENTER_WINDOW, &TaskButton::onEnterLeave, this);
    Bind(wxEVT_LEAVE_WINDOW, &TaskButton::onEnterLeave, this);
    Bind(wxEVT_SET_FOCUS, &TaskButton::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TaskButton::onFocus, this);
    canvas_.attach(this, [this](wxDC& dc) { draw(dc); });
}

TaskButton::~TaskButton() = default;

// Yields an invalid bitmap when the icon has no source, so callers test IsOk(). The parent, where
// there is one, serves as the window the bitmap is chosen for.
wxBitmap TaskButton::iconBitmap() const
{
    if (!parameters_.icon.source())
        return {};
    return IconSource::bitmapForWindow(*parameters_.icon.source(), GetParent() != nullptr ? GetParent() : this);
}

void TaskButton::computeSize()
{
    wxScreenDC dc;
    dc.SetFont(labelFont_);
    const wxSize label = dc.GetTextExtent(toWx(parameters_.label));
    labelHeight_ = label.y;
    int width = label.x + 42;
    int height = 10 + label.y;
    wxFont last = labelFont_;
    if (!parameters_.note.empty()) {
        dc.SetFont(noteFont_);
        noteLineHeight_ = dc.GetCharHeight();
        int noteWidth = 0;
        for (const wxString& line : noteLines_)
            noteWidth = std::max(noteWidth, dc.GetTextExtent(line).x);
        width = std::max(width, noteWidth + 24);
        height += 5 + noteLineHeight_ * static_cast<int>(noteLines_.size());
        last = noteFont_;
    }
    if (const wxBitmap icon = iconBitmap(); icon.IsOk())
        width += icon.GetLogicalWidth() + 5;
    // The bottom padding is half a line of the lowest measured text: the note if there is one,
    // else the label.
    dc.SetFont(last);
    height += dc.GetCharHeight() / 2;
    const wxSize size(10 + width, height);
    SetMinSize(size);
    SetSize(size);
}

void TaskButton::setHovered(bool on)
{
    // A repeated report of the same state ends here and costs no repaint.
    if (on == hovered_)
        return;
    hovered_ = on;
    canvas_.invalidateAll();
}

void TaskButton::setFocused(bool on)
{
    if (on == focused_)
        return;
    focused_ = on;
    canvas_.invalidateAll();
}

void TaskButton::onEnterLeave(wxMouseEvent& event)
{
    // Skipped so that the button's own handling of the mouse still runs.
    event.Skip();
    setHovered(event.GetEventType() == wxEVT_ENTER_WINDOW);
}

void TaskButton::onFocus(wxFocusEvent& event)
{
    // Focus events must go on to the control, or its native focus handling would be cut off.
    event.Skip();
    setFocused(event.GetEventType() == wxEVT_SET_FOCUS);
}

void TaskButton::draw(wxDC& dc) const
{
    const bool dark = isDarkTheme();
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(dark ? systemColour(SystemColour::AppWorkspace) : *wxWHITE));
    dc.Clear();

    if (hovered_ || focused_) {
        if (dark) {
            // Focus chooses the pen and hover the brush, so the two states stay distinguishable
            // when both are on.
            dc.SetPen(wxPen(systemColour(focused_ ? SystemColour::Highlight : SystemColour::ButtonShadow)));
            dc.SetBrush(wxBrush(systemColour(hovered_ ? SystemColour::ButtonShadow : SystemColour::ButtonFace)));
            dc.DrawRectangle(0, 0, size.x, size.y);
        } else if (std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc)); gc) {
            const FrameColours c = lightFrame(hovered_, focused_);
            const double w = size.x;
            const double h = size.y;
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(gc->CreateLinearGradientBrush(0, 2, 0, h - 2, c.fillTop, c.fillBottom));
            // The fill is inset by 2 to leave room for the two lines. Their half-pixel offsets
            // centre a pen of width 1 on whole pixels: at width 100 the outer line runs from 0.5
            // to 99.5 and covers pixels 0 and 99. The context is destroyed at the end of this
            // branch, before dc draws the icon and texts.
            gc->DrawRectangle(2, 2, w - 4, h - 4);
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->SetPen(gc->CreatePen(
                wxGraphicsPenInfo().Width(1).LinearGradient(0, 1.5, 0, h - 1.5, c.innerTop, c.innerBottom)));
            gc->DrawRoundedRectangle(1.5, 1.5, w - 3, h - 3, 1);
            gc->SetPen(wxPen(c.outer, 1));
            gc->DrawRoundedRectangle(0.5, 0.5, w - 1, h - 1, 2);
        }
    }

    const int s = standardSpacing();
    int x = s;
    if (const wxBitmap icon = iconBitmap(); icon.IsOk()) {
        // Centres the icon on the label's line: with s 5, a label 20 high and an icon 16 high, its
        // top is at 5 + 10 - 8 = 7.
        dc.DrawBitmap(icon, s, s + labelHeight_ / 2 - icon.GetLogicalHeight() / 2, true);
        x = s + icon.GetLogicalWidth() + s;
    }
    dc.SetFont(labelFont_);
    dc.SetTextForeground(labelColour_);
    dc.DrawText(toWx(parameters_.label), x, s);
    int y = s + s + labelHeight_;
    dc.SetFont(noteFont_);
    dc.SetTextForeground(noteColour_);
    for (const wxString& line : noteLines_) {
        dc.DrawText(line, x, y);
        y += noteLineHeight_;
    }
    y += s;
    if (!parameters_.thirdText.empty()) {
        dc.SetFont(thirdFont_);
        dc.SetTextForeground(thirdColour_);
        dc.DrawText(toWx(parameters_.thirdText), x, y);
    }
}

} // namespace zarn::gui::wx
