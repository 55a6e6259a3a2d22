#pragma once
// The guard a window's command runs in: whatever the command throws becomes
// one error box over the window, or, while message boxes are suppressed
// (automation), the automation's last error; the program goes on.

#include <functional>

#include "zarn/base/String.h"

class wxWindow;

namespace zarn::gui::wx {

// Shows the error text; the default is the program's message box with OK
// and the error icon.
using ErrorBox = std::function<void(const String& text, wxWindow* parent)>;

// Runs the body; true when it threw (a zarn exception's message, a standard
// exception's text, else "Unspecified Exception" is reported). What the body
// changed before the failure stays changed.
bool reportExceptions(wxWindow* parent, const std::function<void()>& body, const ErrorBox& box = {}) noexcept;

} // namespace zarn::gui::wx
