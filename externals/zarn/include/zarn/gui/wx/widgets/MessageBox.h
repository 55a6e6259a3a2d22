#pragma once
// Error texts shown to the user, or kept when the calling thread has switched
// message boxes off (batch runs, automation, tests).

#include "zarn/base/String.h"

class wxWindow;

namespace zarn::gui::wx {

// The application's message box; style is a set of wx message-box flags and the
// result the wx identifier of the button chosen (wxID_OK, wxID_YES ...).
int AppMessageBox(const zarn::String& text, long style, wxWindow* parent);

// Per-thread switch; non-zero means message boxes are not shown.
int& messageBoxesSuppressed();

// The text of the last message that was kept instead of shown.
zarn::String lastSuppressedMessage();

// Shows text with an OK button and the error icon, or keeps it and returns wxID_CANCEL.
int messageBoxOrQueue(const zarn::String& text, wxWindow* parent);

} // namespace zarn::gui::wx
