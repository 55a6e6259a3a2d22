#pragma once
// The error report of channel edits: the text goes to the application log,
// then to the reporter that the window layer installs (a message box owned by
// the focused top-level window, or the stored last error while message boxes
// are suppressed). Without a reporter the log is all.

#include "zarn/base/String.h"

#include <functional>

using ErrorMessageReporter = std::function<void(const zarn::String& text)>;

// Replaces the reporter; an empty one removes it.
void setErrorMessageReporter(ErrorMessageReporter reporter);
void showErrorMessage(const zarn::String& text);
