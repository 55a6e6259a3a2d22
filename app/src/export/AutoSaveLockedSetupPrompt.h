#pragma once
// Keeping a locked setup (".zvsp") beside a setup file as the user settings
// ask: the decision, the question before an existing one is overwritten, and
// the one background service that writes them.

#include "zarn/base/String.h"

#include <memory>

class AutoSaveLockedSetupService;
class wxWindow;

namespace zarn::gui::wx {
class Notification;
class NotificationController;
} // namespace zarn::gui::wx

namespace vantic::exporting {

// wxID_OK queued, wxID_IGNORE nothing to do, wxID_CANCEL the user cancelled.
int confirmAutoSaveLockedSetup(wxWindow* parent, const zarn::String& setupPath);
// After the main window saved a setup: nothing when the setting says "When Programming".
int autoSaveLockedSetupAfterSave(wxWindow* parent, const zarn::String& setupPath);
// Before a display is programmed: only when the setting says "When Programming".
int autoSaveLockedSetupWhenProgramming(wxWindow* parent, const zarn::String& setupPath);

// A run's messages stay on screen this long.
inline constexpr int kAutoSaveMessageShownMs = 5000;
// The service's notice of a level (1 error, 2 warning, 3 information) on the
// GUI thread, hidden after autoHideMs (0: until dismissed).
std::shared_ptr<zarn::gui::wx::Notification> showAutoSaveNotification(
    zarn::gui::wx::NotificationController& controller, int level, const zarn::String& text, int autoHideMs);

// The process's service, made on first use.
AutoSaveLockedSetupService& autoSaveLockedSetupService();
// Ends the service (its queued saves are dropped, a running one finishes):
// the program calls it on exit while the dispatcher its notices go to still
// lives. A later use makes a new one.
void releaseAutoSaveLockedSetupService();
// Forgets the session's answers to the question (tests).
void resetAutoSaveLockedSetupAnswers();

} // namespace vantic::exporting
