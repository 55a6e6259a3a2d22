/*
 * Runs a pop-up window that stays until the user turns to something else. popup shows it and,
 * where there is an App, adds an event filter and a focus listener. Outside presses, deactivation,
 * sizing or capture changes elsewhere, focus leaving focusRoot_ and an Escape the owner leaves
 * alone all end in dismiss. That hides the window instead of destroying it, then calls dismissFn_,
 * so the window can be popped up again.
 */
#include "zarn/gui/wx/popup/TransientWindow.h"

#include <string>

#include <gtk/gtk.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/popup/PopupPlacement.h"

namespace zarn::gui::wx {

namespace {

bool isPress(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN;
}

// wxGTK draws a simple border in the border colour of the window's client
// widget, which the dark theme's GTK variant gives hardly any contrast to
// the page under the pop-up: the border takes a colour that stands out.
void frameOnTheDarkTheme(GtkWidget* client)
{
    if (client == nullptr || !isDarkTheme())
        return;
    // Pages are drawn in the button face colour, lists in the window colour.
    const wxColour line = frameColourOn(systemColour(SystemColour::ButtonFace));
    // A line colour of 90, 90, 90 gives "* { border-color: rgb(90,90,90); }". Added to one
    // widget's style context, the rule does not reach its child widgets.
    const std::string css = "* { border-color: rgb(" + std::to_string(line.Red()) + "," +
                            std::to_string(line.Green()) + "," + std::to_string(line.Blue()) + "); }";
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, css.c_str(), gssize(css.size()), nullptr))
        gtk_style_context_add_provider(gtk_widget_get_style_context(client), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context holds its own reference, so this drops only the one from creation; if the
    // CSS failed to load, it frees the provider.
    g_object_unref(provider);
}

} // namespace

TransientWindow::TransientWindow(wxWindow* owner, wxWindow* parent)
    : wxPopupWindow(parent, wxBORDER_SIMPLE | wxWANTS_CHARS), owner_(owner)
{
    init();
    frameOnTheDarkTheme(m_wxwindow);
}

TransientWindow::TransientWindow(wxWindow* parent, long style) : wxPopupWindow(parent, style) { init(); }

void TransientWindow::init()
{
    // Focus may move freely within this root; by default that is the window and its children.
    focusRoot_ = this;
    Bind(wxEVT_KEY_DOWN, &TransientWindow::onKey, this);
    Bind(wxEVT_KEY_UP, &TransientWindow::onKey, this);
    Bind(wxEVT_CHAR, &TransientWindow::onKey, this);
}

TransientWindow::~TransientWindow() { removeFilter(); }

// Sets position and size only: the width is the window's minimum width, the height the caller's.
// Showing is left to popup.
void TransientWindow::showAt(int height, const wxRect& anchor)
{
    const wxRect place = popupPlacement(anchor, GetMinSize().GetWidth(), height, popupDisplayArea(anchor));
    SetSize(place);
    Layout();
}

void TransientWindow::popup()
{
    Show(true);
    // A repeated call must not add the filter or connect the focus signal twice.
    if (filterInstalled_)
        return;
    if (App* app = App::instance()) {
        app->addEventFilter(this, &TransientWindow::filterThunk);
        app->focusChanged().connect(this, &TransientWindow::onFocusChanged);
        filterInstalled_ = true;
    }
}

// The filter and focus listener go before the hide, since hiding can itself move the focus and
// would otherwise lead back here. dismissFn_ comes last and finds the window hidden; it is also
// called when the window was not showing.
void TransientWindow::dismiss()
{
    if (HasCapture())
        ReleaseMouse();
    removeFilter();
    Show(false);
    if (dismissFn_ != nullptr)
        dismissFn_(dismissContext_);
}

void TransientWindow::removeFilter()
{
    if (!filterInstalled_)
        return;
    filterInstalled_ = false;
    if (App* app = App::instance()) {
        app->focusChanged().disconnectReceiver(this);
        app->removeEventFilter(this, &TransientWindow::filterThunk);
    }
}

int TransientWindow::filterThunk(void* object, wxEvent& event)
{
    return static_cast<TransientWindow*>(object)->filterEvent(event);
}

bool TransientWindow::isInside(const wxWindow* window, const wxWindow* root)
{
    for (; window != nullptr; window = window->GetParent())
        if (window == root)
            return true;
    return false;
}

int TransientWindow::filterEvent(wxEvent& event)
{
    if (!IsShown())
        return -1;
    const wxEventType type = event.GetEventType();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Tested by screen area, not by parent, so the position is first converted from the
    // coordinates of the window that was hit.
    if (isPress(type)) {
        wxPoint point = static_cast<wxMouseEvent&>(event).GetPosition();
        if (window != nullptr)
            point = window->ClientToScreen(point);
        // The click still reaches its window.
        if (!GetScreenRect().Contains(point))
            dismiss();
        return -1;
    }
    if (type == wxEVT_ACTIVATE_APP) {
        if (!static_cast<wxActivateEvent&>(event).GetActive())
            dismiss();
        return -1;
    }
    // GTK sends no sizing events: another top-level window's size event
    // stands in for them.
    const bool sizing = type == wxEVT_SIZING || (type == wxEVT_SIZE && window != nullptr && window->IsTopLevel());
    // isInside gives false for null, so an event that names no window counts as coming from
    // outside.
    if ((sizing || type == wxEVT_MOUSE_CAPTURE_CHANGED) && !isInside(window, this))
        dismiss();
    return -1;
}

void TransientWindow::onFocusChanged(wxWindow*, wxWindow* current)
{
    // A null window means the focus went to none of the program's windows; that alone does not
    // dismiss, as leaving the application is handled in filterEvent.
    if (current != nullptr && IsShown() && !isInside(current, focusRoot_))
        dismiss();
}

void TransientWindow::onKey(wxKeyEvent& event)
{
    // Skipped first, so that the event counts as unhandled unless a handler of the owner takes it.
    // If the owner uses Escape itself, to cancel an edit say, GetSkipped is false below and the
    // window stays; with no owner, Escape dismisses at once.
    event.Skip();
    if (owner_ != nullptr) {
        event.SetEventObject(owner_);
        owner_->GetEventHandler()->ProcessEvent(event);
    }
    if (event.GetSkipped() && event.GetEventType() == wxEVT_KEY_DOWN &&
        event.GetKeyCode() == WXK_ESCAPE) {
        // Marks Escape as used, so it gets no further handling after the window has gone.
        event.Skip(false);
        dismiss();
    }
}

} // namespace zarn::gui::wx
