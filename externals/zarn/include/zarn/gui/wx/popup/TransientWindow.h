#pragma once
// zarn::gui::wx::TransientWindow: a borderless pop-up (suggestion lists,
// picker lists, call tips) placed under or over an anchor on the anchor's
// display. It never takes the focus and closes as soon as the user acts
// elsewhere: a click outside, another window taking the focus or the mouse,
// another window being resized, or the application losing activation. The
// click that closes it still reaches its window.

#include <wx/popupwin.h>

#include "zarn/base/GuardedObject.h"

namespace zarn::gui::wx {

class TransientWindow : public wxPopupWindow, public GuardedObject {
public:
    using DismissFn = void (*)(void* context);

    // Keys that reach the pop-up go to the owner's event handler (may be null).
    TransientWindow(wxWindow* owner, wxWindow* parent);
    TransientWindow(wxWindow* parent, long style);
    ~TransientWindow() override;

    // Places and sizes the pop-up for the height next to the anchor (screen
    // coordinates); does not show it.
    void showAt(int height, const wxRect& anchor);
    // Shows it and starts watching the application's input.
    void popup();
    // Hides it, stops watching and calls the dismissal callback.
    void dismiss();

    void setDismissCallback(DismissFn function, void* context)
    {
        dismissFn_ = function;
        dismissContext_ = context;
    }
    // The focus may move anywhere inside this window without closing the pop-up.
    void setFocusRoot(wxWindow* root) { focusRoot_ = root; }
    wxWindow* owner() const noexcept { return owner_; }
    bool watching() const noexcept { return filterInstalled_; }

    // App filter entry: -1, the event always goes on.
    virtual int filterEvent(wxEvent& event);

private:
    static int filterThunk(void* object, wxEvent& event);
    void init();
    void removeFilter();
    void onFocusChanged(wxWindow* previous, wxWindow* current);
    void onKey(wxKeyEvent& event);
    static bool isInside(const wxWindow* window, const wxWindow* root);

    wxWindow* owner_ = nullptr;
    wxWindow* focusRoot_ = nullptr;
    DismissFn dismissFn_ = nullptr;
    void* dismissContext_ = nullptr;
    bool filterInstalled_ = false;
};

} // namespace zarn::gui::wx
