#pragma once
// The wrapper every document and device command of the main window runs in:
// whatever the command throws becomes one error box, or during an automation
// call the automation's last error, and the program goes on.

#include <functional>

#include "zarn/base/String.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"

class wxWindow;

namespace vantic::frame {

class CommandGuard {
public:
    // Shows the error box; empty: the program's message box with OK and the error icon.
    using ErrorBox = zarn::gui::wx::ErrorBox;

    explicit CommandGuard(wxWindow* parent, ErrorBox box = {});

    // Runs the body; true when it threw. What the body changed before the
    // failure stays changed.
    bool run(const std::function<void()>& body) const noexcept;

    // The text of the exception being handled; call inside a catch block.
    static zarn::String currentExceptionText();

private:
    wxWindow* parent_;
    ErrorBox box_;
};

} // namespace vantic::frame
