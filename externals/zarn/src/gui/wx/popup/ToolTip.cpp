/*
 * Shows a window's tooltip text as HTML in a floating frame that lets the mouse through. showFor()
 * takes the text from the target window, sets the page, measures it and places the frame.
 * refreshText() follows later changes of that text, and placeFor() moves the tip. The measured
 * size is kept until setText() replaces the content.
 */
#include "zarn/gui/wx/popup/ToolTip.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/html/htmlcell.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/popup/HtmlView.h"

namespace zarn::gui::wx {

// With an area of 1000 x 800 at the origin, a window at y = 700 that is 20 high and a tip 200
// high, the space below is 81, so the tip goes above, at y = 500. The height is cut to the larger
// of the two spaces.
wxRect ToolTipPlacement::place() const
{
    const int y0 = window.y;
    const int wh = window.height;
    const int spaceBelow = area.height - y0 - wh + 1;
    const int height = std::min(size.y, std::max(y0, spaceBelow));
    const int width = std::max(minWidth, size.x);
    int x = pointer.x;
    if (x + width > area.x + area.width - 1)
        x = area.x + area.width - 1 - width;
    x = std::max(x, area.x);
    int y = 0;
    // With a character height of 16, a window counts as tall from 35 pixels on. The tip then
    // follows the pointer, since the window's edge may be far from it.
    if (wh > charHeight + 18)
        y = pointer.y + pointerGap;  // a tall window: just below the pointer
    else if (y0 > spaceBelow)
        y = y0 - height;             // above the window
    else
        y = y0 + wh - 1;             // just below it
    return wxRect(x, y, width, height);
}

ToolTip::ToolTip(wxWindow* parent)
    : TransientFrame(parent, wxBORDER_SIMPLE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR)
{
    SetName(wxS("ToolTip"));
    htmlView_ = new HtmlView(this, wxID_ANY, wxHW_SCROLLBAR_NEVER, wxS("htmlWindow"));
    htmlView_->SetBackgroundColour(systemColour(SystemColour::Window));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(htmlView_, 1, wxEXPAND | wxALL, wxSizerFlags::GetDefaultBorder());
    SetSizer(sizer);
    SetBackgroundColour(systemColour(SystemColour::Window));
    // GTK draws no edge round an undecorated window: a light tip over a light
    // window would have none.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetPen(wxPen(systemColour(SystemColour::GreyText)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(GetClientRect());
    });
    // Without a compositor GTK cannot blend a window: it stays opaque.
    if (CanSetTransparent())
        SetTransparent(238);
    // The mouse passes through to the window below.
    if (GtkWidget* widget = GetHandle()) {
        // Realising the widget gives it its GDK window before the input shape is set.
        gtk_widget_realize(widget);
        cairo_region_t* empty = cairo_region_create();
        gtk_widget_input_shape_combine_region(widget, empty);
        cairo_region_destroy(empty);
    }
}

ToolTip::~ToolTip() = default;

// Text that begins with the mark is passed on unchanged as HTML; other text is escaped, so that
// its angle brackets show as characters.
String ToolTip::bodyFor(const String& text)
{
    if (text.starts_with(kHtmlMark))
        return text;
    return u"<p>" + escapeHtml(text) + u"</p>";
}

void ToolTip::setText(const String& text)
{
    // A zero width marks the size as unknown, so preferredSize() measures the new text.
    preferredSize_ = wxSize();
    text_ = text;
    HtmlPage page;
    // The colours are read again for each text, so a changed theme shows at the next one.
    page.background = systemColour(SystemColour::Window);
    page.text = systemColour(SystemColour::WindowText);
    page.link = systemColour(SystemColour::Highlight);
    page.body = bodyFor(text);
    page_ = wrapHtmlPage(page);
    htmlView_->SetBackgroundColour(page.background);
    htmlView_->SetPage(toWx(page_));
}

// True means that the content was replaced. The frame keeps its old size until placeFor() is
// called.
bool ToolTip::refreshText()
{
    wxWindow* window = target_.get();
    if (window == nullptr)
        return false;
    const String current = fromWx(window->GetToolTipText());
    if (current == text_)
        return false;
    setText(current);
    return true;
}

// Lays the page out at a width given before DPI scaling and returns the size of the content in
// pixels. The smaller of the two widths keeps a short text from taking up the full width. If there
// is no parsed page, one line of text is assumed.
wxSize ToolTip::layoutFor(int width)
{
    const int w = scaleByDpi(this, width);
    htmlView_->SetSize(w, scaleByDpi(this, 24));
    wxHtmlContainerCell* cell = htmlView_->GetInternalRepresentation();
    if (cell == nullptr)
        return wxSize(w, GetCharHeight() + 8);
    cell->Layout(w);
    return wxSize(std::min(cell->GetWidth(), cell->GetMaxTotalWidth()) + scaleByDpi(this, 10), cell->GetHeight());
}

wxSize ToolTip::preferredSize()
{
    if (preferredSize_.x != 0)
        return preferredSize_;
    const int limit = scaleByDpi(this, 400);
    wxSize size;
    // Takes the narrowest width at which the text is at most 400 high, scaled. If 200 gives 520
    // and 300 gives 350, then 300 is used. Text too long even for 500 keeps the size from that
    // last attempt.
    for (const int width : {200, 300, 400, 500}) {
        size = layoutFor(width);
        if (size.y <= limit)
            break;
    }
    // The view sits inside the border on every side.
    const int border = 2 * wxSizerFlags::GetDefaultBorder() + 2;
    preferredSize_ = wxSize(size.x + border, size.y + border);
    return preferredSize_;
}

wxRect ToolTip::placementFor(wxWindow* window, const wxPoint& point)
{
    ToolTipPlacement p;
    p.size = preferredSize();
    p.window = window->GetScreenRect();
    // The display is the one holding the window's top left corner, or the first one if that corner
    // is off every display.
    const int index = wxDisplay::GetFromPoint(p.window.GetTopLeft());
    p.area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    p.pointer = point;
    p.charHeight = window->GetCharHeight();
    p.minWidth = scaleByDpi(window, 64);
    p.pointerGap = scaleByDpi(window, 24);
    return p.place();
}

void ToolTip::placeFor(wxWindow* window, const wxPoint& point)
{
    if (window == nullptr)
        return;
    SetSize(placementFor(window, point));
    // A hidden tip only gets its rectangle here; showFor() lays it out and paints it once it is
    // shown.
    if (IsShown()) {
        Layout();
        Refresh();
        Update();
    }
}

void ToolTip::showFor(wxWindow* window, const wxPoint& point)
{
    if (window == nullptr)
        return;
    target_ = window;
    // The text has to be set before the placement, which depends on its measured size.
    setText(fromWx(window->GetToolTipText()));
    placeFor(window, point);
    Show(true);
    shown_ = true;
    Layout();
    Refresh();
    // Paints at once instead of waiting for the next pass of the event loop.
    Update();
}

// target_ is kept, so refreshText() can still read the text of the last window.
void ToolTip::hideTip()
{
    shown_ = false;
    if (IsShown())
        Show(false);
}

} // namespace zarn::gui::wx
