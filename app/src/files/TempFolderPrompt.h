#pragma once
// The start-up prompt about an unusable temporary folder, and the loop that
// checks the folder until it is fine or the user goes on.

#include <functional>

#include "zarn/base/String.h"

class wxWindow;

namespace vantic::files {

// The user setting that switches the prompt off for good.
inline constexpr char16_t kDontShowTempDirProblemsKey[] = u"dont_show_tempdir_problems";

// The "Temporary Folder Problem" dialog: true asks the caller to check again
// (a folder was chosen, the system's taken, or the dialog was closed), false
// to go on as it is.
bool showTempFolderProblem(wxWindow* parent, const zarn::String& baseFolder, const zarn::String& errorText);

// Checks the temporary folder and shows the prompt with parent until the
// folder is fine or the user goes on. Once ending answers true (the program
// was asked to end, and its signal cancelled the prompt) nothing is asked
// again.
void checkTempFolder(wxWindow* parent, const std::function<bool()>& ending = {});

// The folder chooser the prompt opens (the system's by default); gets the
// folder to start in, gives the chosen one or empty. Tests answer it.
using TempFolderChooser = std::function<zarn::String(const zarn::String& start)>;
void setTempFolderChooser(TempFolderChooser chooser);
// Called before the prompt shows, to close the start-up splash.
void setTempFolderPromptSplashCloser(std::function<void()> closer);

} // namespace vantic::files
