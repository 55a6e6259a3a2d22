#pragma once
// zarn::gui::wx::EventProxy: the one handler every window-event delegate
// connection targets. The delegate rides on the connection as its user data;
// the proxy hands each event to it.

#include <wx/event.h>

namespace zarn::gui::wx {

class EventProxy : public wxEvtHandler {
public:
    // Made on first use, from any thread.
    static EventProxy& instance();

    // Passes the event to the delegate carried as its user data; without one
    // the event goes on.
    void dispatch(wxEvent& event);

private:
    EventProxy() = default;
};

} // namespace zarn::gui::wx
