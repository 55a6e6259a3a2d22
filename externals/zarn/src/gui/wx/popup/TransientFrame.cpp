/*
 * Runs a pop-up frame that goes away when the user turns elsewhere. While it shows, an event
 * filter on the App watches for presses outside it, Escape, deactivation of the application, and
 * size or capture events of other windows. Show(true) installs the filter and opens a showing;
 * Show(false) and Destroy end it, and dismiss reaches one of them through the close event. Each
 * showing emits dismissed at most once, which showing_ guards.
 */
#include "zarn/gui/wx/popup/TransientFrame.h"

#include "zarn/gui/wx/core/App.h"

namespace zarn::gui::wx {

namespace {

// filterEvent casts to wxMouseEvent on the strength of this list, so a type may join it only if wx
// sends it as a wxMouseEvent; wxEVT_MOUSE_CAPTURE_CHANGED, for one, has a class of its own.
bool isMouseType(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK ||
           type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK ||
           type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK ||
           type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW ||
           type == wxEVT_MOUSEWHEEL;
}

bool isPressOrDoubleClick(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_MIDDLE_DOWN ||
           type == wxEVT_MIDDLE_DCLICK || type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK;
}

} // namespace

TransientFrame::TransientFrame(wxWindow* parent, long style)
    : wxFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style, wxS("frame"))
{
    Bind(wxEVT_CLOSE_WINDOW, &TransientFrame::onClose, this);
}

TransientFrame::~TransientFrame() { removeFilter(); }

bool TransientFrame::dismiss()
{
    // Close sends the close event to onClose and returns false if a handler vetoes it, in which
    // case the filter stays. Even when onClose destroys the frame, wx deletes a top-level window
    // later, so removeFilter can still use the members.
    const bool closed = Close(false);
    if (closed)
        removeFilter();
    return closed;
}

bool TransientFrame::Show(bool show)
{
    if (show) {
        // ShowWithoutActivating calls Show(true) again. The flag sends that inner call past this
        // branch to the lines below, which install the filter and show the frame; without it the
        // two would call each other endlessly.
        if (!IsShown() && !showingWithoutActivating_) {
            // GTK's way of not taking the focus; it comes back here to show.
            showingWithoutActivating_ = true;
            ShowWithoutActivating();
            showingWithoutActivating_ = false;
            if (IsShown())
                return true;
        }
        showing_ = true;
        installFilter();
        return wxFrame::Show(true);
    }
    // Receivers of dismissed run while the frame is still on the screen, because the signal goes
    // out before the base hides it.
    if (IsShown())
        endShowing();
    removeFilter();
    return wxFrame::Show(false);
}

bool TransientFrame::Destroy()
{
    if (IsShown()) {
        endShowing();
        // The base hides it only while another top-level window shows.
        wxFrame::Show(false);
    }
    removeFilter();
    return wxFrame::Destroy();
}

void TransientFrame::endShowing()
{
    if (!showing_)
        return;
    // Cleared before the signal, so a receiver that calls Show(false) or Destroy finds the showing
    // over and causes no second signal.
    showing_ = false;
    removeFilter();
    dismissed.emit(this);
}

int TransientFrame::filterThunk(void* object, wxEvent& event)
{
    return static_cast<TransientFrame*>(object)->filterEvent(event);
}

void TransientFrame::installFilter()
{
    if (filterInstalled_)
        return;
    // Without an App the flag stays false, and the next Show(true) tries again.
    if (App* app = App::instance()) {
        app->addEventFilter(this, &TransientFrame::filterThunk);
        filterInstalled_ = true;
    }
}

void TransientFrame::removeFilter()
{
    if (!filterInstalled_)
        return;
    filterInstalled_ = false;
    if (App* app = App::instance())
        app->removeEventFilter(this, &TransientFrame::filterThunk);
}

bool TransientFrame::isOwnWindow(const wxWindow* window) const
{
    for (; window != nullptr; window = window->GetParent())
        if (window == this)
            return true;
    return false;
}

int TransientFrame::filterEvent(wxEvent& event)
{
    if (!IsShown())
        return -1;
    const wxEventType type = event.GetEventType();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (isMouseType(type)) {
        auto& mouse = static_cast<wxMouseEvent&>(event);
        // Mouse positions are relative to the window that got the event: a press at (5, 5) in a
        // window whose client area starts at (300, 200) is tested as (305, 205).
        wxPoint point = mouse.GetPosition();
        if (window != nullptr)
            point = window->ClientToScreen(point);
        if (isPressOrDoubleClick(type) && !GetScreenRect().Contains(point)) {
            // The click still reaches its window.
            dismiss();
            return -1;
        }
        // Moves, releases and wheel turns come here from outside the frame too; only presses and
        // double clicks there are kept from filterMouse.
        return filterMouse(mouse);
    }
    if (type == wxEVT_KEY_DOWN) {
        auto& key = static_cast<wxKeyEvent&>(event);
        if (key.GetKeyCode() == WXK_ESCAPE || key.GetKeyCode() == WXK_CANCEL) {
            dismiss();
            // Unlike an outside click, the key is used up here, even if the close was vetoed.
            return 1;
        }
        return filterKeyDown(key);
    }
    if (type == wxEVT_KEY_UP)
        return filterKeyUp(static_cast<wxKeyEvent&>(event));
    if (type == wxEVT_ACTIVATE_APP) {
        if (!static_cast<wxActivateEvent&>(event).GetActive())
            dismiss();
        return -1;
    }
    // GTK sends no sizing events: another top-level window's size event
    // stands in for them.
    const bool sizing = type == wxEVT_SIZING || (type == wxEVT_SIZE && window != nullptr && window->IsTopLevel());
    if (type == wxEVT_MOUSE_CAPTURE_CHANGED || sizing) {
        // The walk in isOwnWindow begins at the window itself, so the frame's own size events
        // leave it open, while an event without a window dismisses it.
        if (window == nullptr || !isOwnWindow(window))
            dismiss();
        return -1;
    }
    return -1;
}

int TransientFrame::filterMouse(wxMouseEvent&) { return -1; }
int TransientFrame::filterKeyDown(wxKeyEvent&) { return -1; }
int TransientFrame::filterKeyUp(wxKeyEvent&) { return -1; }

void TransientFrame::onClose(wxCloseEvent&)
{
    // Destroy and Show(false) announce the close themselves, once.
    if (destroyOnClose_)
        Destroy();
    else
        Show(false);
}

} // namespace zarn::gui::wx
