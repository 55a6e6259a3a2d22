#pragma once
// A small mark that spins while something works in the background.

#include <wx/activityindicator.h>

namespace zarn::gui::wx {

class Throbber : public wxActivityIndicator {
public:
    Throbber(wxWindow* parent, const wxSize& size = wxDefaultSize);

    void start();
    void stop();
    bool isRunning() const;
};

} // namespace zarn::gui::wx
