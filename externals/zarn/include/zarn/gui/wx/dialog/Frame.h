#pragma once
// zarn::gui::wx::Frame: the base of the library's top-level frames. It fixes
// the frame's colours, keeps the last normal rectangle for the geometry text,
// and runs shortcut keys through the actions first: a key whose action did
// not handle it goes on to the focused control.
//
// GTK draws the menu bar natively, so there are no owner-drawn items to
// forward and no light line under the bar to hide; hideMenuBarLine is kept
// for callers. GTK has no system-command message to pass on either.

#include <wx/frame.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {

class Frame : public wxFrame, public GuardedObject {
public:
    // A tool window floating on its parent.
    Frame(wxWindow* parent, const wxString& title, const wxSize& size);
    // Borderless, off the task bar (pop-up notes).
    Frame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
          const wxString& name);
    Frame(wxWindow* parent, const wxString& title, long style);

    bool ProcessEvent(wxEvent& event) override;

    bool hideMenuBarLine = true;

private:
    void init();
    void onCharHook(wxKeyEvent& event);

    // The command of a shortcut the actions declined: GTK's own accelerator
    // pass must not run it a second time.
    int declinedCommand_ = wxID_NONE;
    String text_;
};

} // namespace zarn::gui::wx
