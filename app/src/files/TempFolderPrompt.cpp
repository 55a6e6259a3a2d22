/*
 * Shows the prompt about a temporary folder that failed its check and drives the loop around it.
 * checkTempFolder passes each problem text to showTempFolderProblem, whose bool result decides
 * whether the check runs again or the program goes on. An answer that names a folder is written
 * through the installed TempFolderEnvironment, so the next check already sees the new base. The
 * folder chooser and the splash closer are process-wide hooks, to be set before the prompt first
 * appears.
 */
#include "files/TempFolderPrompt.h"

#include <wx/app.h>

#include "files/TempFolder.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/settings/ISettings.h"

namespace vantic::files {
namespace {

using zarn::String;

// The local static is built on the first call, so the setter works however early it runs. An empty
// function means the ordinary folder dialog is used.
TempFolderChooser& folderChooser()
{
    static TempFolderChooser chooser;
    return chooser;
}

std::function<void()>& splashCloser()
{
    static std::function<void()> closer;
    return closer;
}

zarn::gui::wx::Icon tempPromptIcon(const char16_t* name)
{
    return zarn::gui::wx::Icon(zarn::findThemedResource(String(name)).source());
}

// An installed chooser replaces the dialog completely. Cancelling the dialog gives an empty
// string, which the prompt reads as "leave the base alone".
String chooseFolder(const String& start)
{
    if (folderChooser())
        return folderChooser()(start);
    zarn::gui::wx::FolderDialog dialog(nullptr, zarn::translate(u"Select Temporary Folder").str(), start);
    return dialog.ShowModal() == wxID_OK ? zarn::gui::wx::fromWx(dialog.GetPath()) : String();
}

String applicationName()
{
    return wxTheApp ? zarn::gui::wx::fromWx(wxTheApp->GetAppDisplayName()) : String();
}

} // namespace

void setTempFolderChooser(TempFolderChooser chooser) { folderChooser() = std::move(chooser); }

void setTempFolderPromptSplashCloser(std::function<void()> closer) { splashCloser() = std::move(closer); }

// The problem is logged before either early return, so it leaves a trace even when no dialog
// appears. Without a parent window, or with the prompt switched off, the answer is false, which
// ends the caller's loop.
bool showTempFolderProblem(wxWindow* parent, const String& baseFolder, const String& errorText)
{
    zarn::logging::info("OnTempDirError: ", baseFolder, " : ", errorText);
    if (!parent)
        return false;
    // The settings may be null: the prompt is then shown and a ticked check box is not stored.
    zarn::ISettings* settings = zarn::appUserSettings();
    if (settings && settings->valueForKey(kDontShowTempDirProblemsKey, zarn::Variant(false)).toBool())
        return false;

    const String name = applicationName();
    zarn::gui::wx::TaskDialogParams description;
    description.title = zarn::translate(u"Temporary Folder Problem").str();
    description.icon = tempPromptIcon(u"big_warning.png");
    description.instruction = zarn::translate(u"You need to fix a problem with the temporary folder setup.").str();
    description.content = zarn::translate(u"%0 requires a working temporary folder with sufficient free space\nfor "
                                          u"correct operation.\n\nTemporary folder path:\n%1\n\nSpecific error(s):\n")
                              .arg(name)
                              .arg(baseFolder)
                              .str() +
                          errorText;
    description.commandLinks.push_back({wxID_OK, zarn::translate(u"Select a new temporary folder").str(), false, 0,
                                        tempPromptIcon(u"folder_open.png"),
                                        zarn::translate(u"Manually select a new folder and recheck it for problems.").str()});
    description.commandLinks.push_back({wxID_DEFAULT, zarn::translate(u"Use system default temporary folder").str(), false,
                                        0, tempPromptIcon(u"windows.png"),
                                        zarn::translate(u"Select the default system temporary folder and re-check.").str()});
    description.commandLinks.push_back(
        {wxID_IGNORE, zarn::translate(u"Continue anyway").str(), false, 0, tempPromptIcon(u"cross.png"),
         zarn::translate(u"The temporary folder will not be changed.\nThis may result in %0 functioning incorrectly.\n"
                         u"Only choose this option if you are absolutely sure it is OK.")
             .arg(name)
             .str()});
    description.checkBoxText = zarn::translate(u"Don't show this message again.").str();

    // Closed before the modal dialog opens, and only when a prompt will really be shown.
    if (splashCloser())
        splashCloser()();
    zarn::gui::wx::TaskDialog dialog(parent, description);
    const int answer = dialog.ShowModal();
    TempFolderEnvironment& environment = tempFolderEnvironment();
    switch (answer) {
    // The check box counts only together with this answer. The other answers lead to a new check,
    // and its result must still be able to reach the user.
    case wxID_IGNORE:
        if (dialog.isCheckBoxChecked() && settings)
            settings->setValueForKey(kDontShowTempDirProblemsKey, zarn::Variant(true));
        return false;
    case wxID_OK: {
        // The chooser starts in the base in use now. If it is cancelled, the base stays and the
        // result is still true, so the same problem brings the prompt back.
        const String chosen = chooseFolder(tempBaseFolder());
        if (!chosen.empty())
            environment.setConfiguredBase(chosen);
        return true;
    }
    case wxID_DEFAULT: {
        const String system = environment.systemTempPath();
        if (!system.empty())
            environment.setConfiguredBase(system);
        return true;
    }
    default:
        // Closed without an answer: the check and the prompt come again.
        return true;
    }
}

void checkTempFolder(wxWindow* parent, const std::function<bool()>& ending)
{
    for (;;) {
        // The call without arguments is the check from TempFolder.h, not this function again. The
        // base is also read anew on each round, because the last prompt may have changed it.
        const String problem = vantic::files::checkTempFolder();
        if (problem.empty() || !showTempFolderProblem(parent, tempBaseFolder(), problem))
            return;
        // A prompt the end of the program cancelled is no request to check again.
        if (ending && ending())
            return;
    }
}

} // namespace vantic::files
