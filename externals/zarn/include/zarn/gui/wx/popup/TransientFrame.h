#pragma once
// The base of pop-up frames that must not take the focus from the window that
// opened them. While shown it watches the application's input through the
// App's event filter and closes on a click outside, Escape, the application
// losing activation, or another window taking the mouse capture or being
// resized. GTK has no non-activating window style: the frame is a tool window
// shown without activation.

#include <wx/frame.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

namespace zarn::gui::wx {

class TransientFrame : public wxFrame, public GuardedObject {
public:
    TransientFrame(wxWindow* parent, long style);
    ~TransientFrame() override;

    // Close(false); true when the close was carried out.
    bool dismiss();
    void setDestroyOnClose() { destroyOnClose_ = true; }
    bool destroysOnClose() const noexcept { return destroyOnClose_; }
    bool filterInstalled() const noexcept { return filterInstalled_; }

    bool Show(bool show = true) override;
    bool Destroy() override;

    // App filter results: -1 the event goes on, 1 it was handled.
    virtual int filterEvent(wxEvent& event);
    virtual int filterMouse(wxMouseEvent& event);
    virtual int filterKeyDown(wxKeyEvent& event);
    virtual int filterKeyUp(wxKeyEvent& event);

    // Once per close of a shown frame, hidden or destroyed; carries the frame.
    Signal<TransientFrame*> dismissed;

private:
    static int filterThunk(void* object, wxEvent& event);
    void installFilter();
    void removeFilter();
    // Announces the end of the current showing, once.
    void endShowing();
    // Whether the window is this frame or lies inside it.
    bool isOwnWindow(const wxWindow* window) const;
    void onClose(wxCloseEvent& event);

    bool filterInstalled_ = false;
    bool destroyOnClose_ = false;
    bool showing_ = false;
    bool showingWithoutActivating_ = false;
};

} // namespace zarn::gui::wx
