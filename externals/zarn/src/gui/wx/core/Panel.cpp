/*
 * Gives a wxPanel colours that can follow a colour source, a focus policy and painting through a
 * callback. The two colour members report to the panel through colourChanged, which copies their
 * values into the wx window and repaints. Focus changes in the application arrive at
 * onFocusChanged, and the destructor undoes both kinds of registration.
 */
#include "zarn/gui/wx/core/Panel.h"

#include <wx/dcclient.h>

#include "zarn/gui/wx/core/App.h"

namespace zarn::gui::wx {

Panel::Panel(wxWindow* parent, long style, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, adjustWindowBorder(style), name)
{
    init();
}

Panel::Panel(wxWindow* parent, const wxString& name, long style) : Panel(parent, style, name) {}

Panel::~Panel()
{
    background_.removeObserver(this);
    foreground_.removeObserver(this);
    if (App* app = App::instance())
        app->focusChanged().disconnectReceiver(this);
}

void Panel::init()
{
    applyColours();
    background_.addObserver(this);
    foreground_.addObserver(this);
    if (App* app = App::instance())
        app->focusChanged().connect(this, &Panel::onFocusChanged);
    Bind(wxEVT_ERASE_BACKGROUND, &Panel::onEraseBackground, this);
    Bind(wxEVT_PAINT, &Panel::onPaint, this);
}

void Panel::applyColours()
{
    // The base versions are named explicitly because this class's overrides would cut a colour
    // loose from its source and fix its value.
    wxPanel::SetBackgroundColour(background_.colour());
    wxPanel::SetForegroundColour(foreground_.colour());
}

wxColour Panel::backgroundColour() const
{
    if (inheritColours_ && GetParent() != nullptr)
        return GetParent()->GetBackgroundColour();
    return background_.colour();
}

bool Panel::SetBackgroundColour(const wxColour& colour)
{
    background_.setFixedValue(SmartColour(colour).rgba());
    const bool changed = wxPanel::SetBackgroundColour(colour);
    Refresh();
    return changed;
}

bool Panel::SetForegroundColour(const wxColour& colour)
{
    foreground_.setFixedValue(SmartColour(colour).rgba());
    const bool changed = wxPanel::SetForegroundColour(colour);
    Refresh();
    return changed;
}

void Panel::setBackgroundColour(const SmartColour& colour)
{
    background_ = colour;
    applyColours();
    Refresh();
}

void Panel::setForegroundColour(const SmartColour& colour)
{
    foreground_ = colour;
    applyColours();
    Refresh();
}

void Panel::colourChanged(IColourSource*)
{
    applyColours();
    Refresh();
}

bool Panel::AcceptsFocus() const
{
    // 0 accepts focus, -1 leaves the answer to wxPanel, and other values refuse it.
    return focusPolicy_ == 0 || (focusPolicy_ == -1 && wxPanel::AcceptsFocus());
}

bool Panel::AcceptsFocusFromKeyboard() const
{
    return focusPolicy_ == 0 || (focusPolicy_ == -1 && wxPanel::AcceptsFocusFromKeyboard());
}

bool Panel::HasFocus() const
{
    if (!focusIncludesChildren_)
        return wxPanel::HasFocus();
    // The focused window may be a deep descendant, so its parents are climbed until this panel or
    // the top is reached.
    for (const wxWindow* w = FindFocus(); w != nullptr; w = w->GetParent())
        if (w == this)
            return true;
    return false;
}

void Panel::DoEnable(bool enable)
{
    wxPanel::DoEnable(enable);
    Refresh();
}

void Panel::setPaintCallback(void* object, PaintFn function)
{
    paintObject_ = object;
    paintFunction_ = function;
    Refresh();
}

void Panel::onEraseBackground(wxEraseEvent& event)
{
    // With this style the background belongs to the paint handler, so nothing is erased here.
    if (GetBackgroundStyle() == wxBG_STYLE_PAINT)
        return;
    if (wxDC* dc = event.GetDC()) {
        dc->SetBackground(wxBrush(backgroundColour()));
        dc->Clear();
    }
}

void Panel::onPaint(wxPaintEvent& event)
{
    if (paintFunction_ == nullptr) {
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    // This sets the brush but draws nothing: the callback has to call Clear to fill the panel with
    // it.
    dc.SetBackground(wxBrush(backgroundColour()));
    paintFunction_(paintObject_, dc);
}

void Panel::onFocusChanged(wxWindow*, wxWindow*)
{
    if (!editBorder_)
        return;
    // With focusIncludesChildren_ set, a move from one child to another leaves this true, so no
    // repaint follows.
    const bool focus = HasFocus();
    if (focus == hasFocusCached_)
        return;
    hasFocusCached_ = focus;
    // The border shows focus: repaint it.
    Refresh();
}

void Panel::layoutLater()
{
    if (layoutPending_)
        return;
    layoutPending_ = true;
    // Pending calls die with the window, so a destroyed panel is never touched.
    CallAfter([this] {
        // Cleared before Layout, so that a request made during the layout queues another pass.
        // Three requests made before this runs cost one pass.
        layoutPending_ = false;
        Layout();
    });
}

} // namespace zarn::gui::wx
