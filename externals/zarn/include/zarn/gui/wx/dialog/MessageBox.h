#pragma once
// The program's modal message boxes and small prompts. Every box writes a line
// to the application log, so a log shows what the user was told. While the
// calling thread's messageBoxSuppressCount is not zero (automation calls,
// batch runs, tests) failures are kept as the automation's last error instead
// of being shown.

#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/os/Shell.h"

class wxWindow;

namespace zarn::gui::wx::msgbox {

// Placement of the message-box buttons, and of the OK and Cancel buttons of
// the prompts and of the file-conflict question.
inline constexpr int kMessageButtonPlacement = 512;
inline constexpr int kCommonButtonPlacement = 2304;

// The answers of askFileConflict besides Cancel (5101).
inline constexpr int kReplaceFile = 5039;
inline constexpr int kKeepBothFiles = 5032;
inline constexpr int kSkipFile = 5117;

// Automation file options read by confirmOverwrite.
inline constexpr int kAllowFileOverwrite = 1;
inline constexpr int kSilentFileOverwrite = 2;

// The id of the button that closed the box (5100 OK, 5101 Cancel, 5103 Yes,
// 5104 No ...); style holds wx message-box flags. Under the dark theme the
// program's own dialog, else the platform's.
int AppMessageBox(const String& message, long style, wxWindow* parent = nullptr);
int appMessageBox(const String& message, long style, wxWindow* parent = nullptr);
int appCustomMessageBox(const String& message, const Icon& icon, const ButtonList& buttons, wxWindow* parent,
                        const String& caption);
// A fixed-size box whose details, when given, show in a read-only text area.
int showCustomMessage(const String& message, const String& details, const Icon& icon, const ButtonList& buttons);
// showCustomMessage with the platform's error picture.
int AppMessageBoxWithDetails(const String& message, const String& details, const ButtonList& buttons);

// The buttons and picture name the dark-theme box takes for the flags.
ButtonList messageBoxButtons(long style);
// Empty for no picture.
String messageBoxImageName(long style);

// The entered text; empty when the dialog was not closed with OK.
String AppGetTextFromUser(const String& message, const String& defaultValue = {}, const Icon& icon = {},
                          wxWindow* parent = nullptr, const String& caption = {});
String AppGetPasswordFromUser(wxWindow* parent, const String& message, const Icon& icon = {},
                              const String& caption = {});

// What askFileConflict asks about one destination.
struct FileConflictPrompt {
    String path;
    String alternativePath;
    String title;
    String instruction;
    String content;
    int reserved1 = 0;
    int reserved2 = 0;
    bool canSkip = true;
    Icon icon;
    Icon keepBothIcon;
    Icon replaceIcon;
    Icon skipIcon;
};
FileConflictPrompt fileConflictPrompt(const String& destination);
// kReplaceFile, kKeepBothFiles, kSkipFile or 5101 (Cancel); applyToAll, when
// given, receives the "Apply to all conflicts" box.
int askFileConflict(const FileConflictPrompt& prompt, wxWindow* parent, bool* applyToAll = nullptr);

// Whether the file may be written: always outside automation calls; inside
// them as the automation file options say.
bool confirmOverwrite(const String& path, int fileOptions);

// The calling thread's count; automation entry points raise it for their length.
int& messageBoxSuppressCount();

// Process-wide text of the automation's last failure.
String automationLastError();
void setAutomationLastError(const String& text);
void clearAutomationLastError();

// An error box with OK, or with boxes suppressed the text kept as the
// automation's last error and Cancel (5101) returned.
int messageBoxOrQueue(const String& text, wxWindow* parent = nullptr);

// The message of a launch the desktop did not carry out: what failed as its
// first paragraph, the reason as a sentence below it.
String shellFailureMessage(const String& what, const String& reason);
// Tells such a failure in an error box (messageBoxOrQueue) over parent while
// it lives, else over the program's active window. what says what failed;
// empty: "\"<path>\" could not be opened."
ShellFailureHandler shellFailureBox(wxWindow* parent = nullptr, const String& what = {});

} // namespace zarn::gui::wx::msgbox

namespace zarn::gui::wx {

using msgbox::AppMessageBox;
using msgbox::messageBoxOrQueue;
using msgbox::messageBoxSuppressCount;
using msgbox::shellFailureBox;
using msgbox::shellFailureMessage;

} // namespace zarn::gui::wx
