#pragma once
// Keeping a locked setup (".zvsp") beside a setup file as the user settings
// ask: the decision, the question before an existing one is overwritten, and
// the one background service that writes them.

#include "zarn/base/String.h"

class AutoSaveLockedSetupService;
class wxWindow;

namespace vantic::exporting {

// wxID_OK queued, wxID_IGNORE nothing to do, wxID_CANCEL the user cancelled.
int confirmAutoSaveLockedSetup(wxWindow* parent, const zarn::String& setupPath);
// After the main window saved a setup: nothing when the setting says "When Programming".
int autoSaveLockedSetupAfterSave(wxWindow* parent, const zarn::String& setupPath);
// Before a display is programmed: only when the setting says "When Programming".
int autoSaveLockedSetupWhenProgramming(wxWindow* parent, const zarn::String& setupPath);

// The process's service, made on first use.
AutoSaveLockedSetupService& autoSaveLockedSetupService();
// Ends the service (its queued saves are dropped, a running one finishes):
// the program calls it on exit while the dispatcher its notices go to still
// lives. A later use makes a new one.
void releaseAutoSaveLockedSetupService();
// Forgets the session's answers to the question (tests).
void resetAutoSaveLockedSetupAnswers();

} // namespace vantic::exporting
