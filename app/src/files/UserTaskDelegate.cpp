/*
 * Puts the questions a display task has for the user and turns each answer into a Result: Continue
 * goes on, Skip goes on without the offered step, Cancel stops the task. The prompts are built by
 * the small helpers at the top, run modally, and the id of the pressed button is mapped to the
 * result. Saving under a name goes through saveSetupTo, which writes the file and emits
 * setupSaved, while a screen package is written as a copy without that signal. Path choices pass
 * through browseSetupForTask, where an installed runner can stand in for the dialog. The flags
 * behind fileOperationFlags are shared by the whole process and decide whether saving may ask at
 * all.
 */
#include "files/UserTaskDelegate.h"

#include <wx/textctrl.h>

#include "files/BrowseSetupDialog.h"
#include "files/SetupFileCommands.h"

#include <exception>
#include <stdexcept>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "devices/drivers/DriverInfo.h"
#include "setup/document/SetupFileTypes.h"
#include "setup/document/SetupModel.h"
#include "settings/UserSettings.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/value/Variant.h"

namespace vantic::files {
namespace {

using zarn::String;
using Result = UserTaskDelegate::Result;
namespace gw = zarn::gui::wx;

// Holds the replacement for the browse dialog. It is empty until setBrowseSetupRunner installs
// one, and an empty function selects the real dialog.
std::function<bool(wxWindow*, BrowseSetupRequest&)>& taskBrowseRunner()
{
    static std::function<bool(wxWindow*, BrowseSetupRequest&)> runner;
    return runner;
}

gw::Icon taskPromptIcon(const char16_t* name) { return gw::Icon(zarn::findThemedResource(String(name)).source()); }

String taskText(const char16_t* text) { return zarn::translate(text).str(); }

gw::ButtonDescription taskLink(int id, const char16_t* label, const char16_t* icon, const String& note)
{
    return {id, taskText(label), false, 0, taskPromptIcon(icon), note};
}

// For labels that are already translated and filled in, such as the firmware label with its
// version. The overload above translates its label itself.
gw::ButtonDescription taskLink(int id, const String& label, const char16_t* icon, const String& note)
{
    return {id, label, false, 0, taskPromptIcon(icon), note};
}

// Has no icon and no note, because it goes among the plain buttons and not among the command
// links.
gw::ButtonDescription taskPlainCancel() { return {wxID_CANCEL, taskText(u"Cancel"), false, 0, gw::Icon(), String()}; }

gw::TaskDialogParams taskPrompt(const Display::TaskInfo& info, const char16_t* instruction, const String& content,
                                     const char16_t* icon)
{
    gw::TaskDialogParams description;
    description.title = info.title;
    description.instruction = taskText(instruction);
    description.content = content;
    description.icon = taskPromptIcon(icon);
    return description;
}

// The display type's extension with its dot: "a.vx32.zvs" takes ".vx32.zvs".
String taskSetupExtension(const SetupModel& setup)
{
    // An extension may come without its dot: "vx32.zvs" becomes ".vx32.zvs", and ".vx32.zvs" stays
    // as it is. The test for empty must come first, since front() on an empty view is undefined.
    String extension = setup.displayExtension();
    if (extension.empty() || std::u16string_view(extension).front() != u'.')
        extension = String(u".") + extension;
    return extension;
}

// Works on its own copy of the path, so the setup's stored path does not change here. An empty
// path stays empty: callers use that to recognise a setup without a name, and an added extension
// would hide it.
String taskCorrectedPath(const SetupModel& setup, String path)
{
    if (!path.empty())
        setup.ensureFileExtension(path);
    return path;
}

// Prefers the driver's name and falls back to the model code the device gives when no driver is
// known for it.
String taskModelName(const Display::DeviceInfo& device)
{
    if (device.driverInfo)
        return device.driverInfo->name;
    return zarn::fromUtf8(device.modelCode());
}

// A display with an old boot loader reports no version we can read.
bool taskReportsFirmwareVersion(const Display::DeviceInfo& device)
{
    return !device.lacksIdentity() && device.effectiveFirmwareVersion().isValid();
}

String taskFirmwareLabel(const Display::DeviceInfo& device, const FirmwareFile& firmware)
{
    return zarn::translate(u"Update %0 Firmware to %1")
        .arg(taskModelName(device))
        .arg(zarn::fromUtf8(firmware.version.text()))
        .str();
}

BrowseSetupRequest taskBrowseRequest(const SetupModel& setup, int mode, const char16_t* title, const String& folder)
{
    BrowseSetupRequest request;
    request.mode = mode;
    request.title = taskText(title);
    request.displayType = setup.displayTypeInfo().type;
    request.folder = folder;
    request.notes = setup.notes();
    return request;
}

// The notes the user wrote in the browser go into the setup before it is saved.
bool taskBrowse(wxWindow* parent, SetupModel& setup, BrowseSetupRequest& request)
{
    // A cancelled browse returns before setNotes, so the setup keeps its old notes.
    if (!browseSetupForTask(parent, request))
        return false;
    setup.setNotes(request.notes);
    return true;
}

String taskCurrentVersionNote(const Display::DeviceInfo& device)
{
    return zarn::translate(u"From current version: %0").arg(zarn::fromUtf8(device.effectiveFirmwareVersion().text())).str();
}

} // namespace

// Returns a reference, so an assignment through it changes the behaviour of every later save in
// the process.
int& fileOperationFlags()
{
    static int flags = kInteractiveFileOperations;
    return flags;
}

UserTaskDelegate::~UserTaskDelegate() = default;

// A guard for tasks that need a setup: it tells the user that none is open and cancels.
Result UserTaskDelegate::requireOpenSetup(const Display::TaskInfo& info)
{
    if (info.setup)
        return Result::Continue;
    reportSetupNotOpen(info);
    return Result::Cancel;
}

DefaultUserTaskDelegate::DefaultUserTaskDelegate(TaskParentResolver parentOf) : parentOf_(std::move(parentOf)) {}

DefaultUserTaskDelegate::~DefaultUserTaskDelegate() = default;

// An installed resolver has the last word, even when it answers null. The application's top window
// is used only without a resolver, and the result is null when there is no application object.
wxWindow* DefaultUserTaskDelegate::parentOf(const Display::TaskInfo& info) const
{
    if (parentOf_)
        return parentOf_(info);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Continue means the setup has no unsaved changes or was just saved, Skip means the task goes on
// with the changes unsaved, and Cancel means the user declined or the save failed. The setup and
// the parent window are both required, and a missing one throws std::domain_error even if nothing
// would have needed saving.
Result DefaultUserTaskDelegate::requireSavedSetup(const Display::TaskInfo& info)
{
    if (!info.setup)
        throw std::domain_error("Invalid setup pointer");
    wxWindow* parent = parentOf(info);
    if (!parent)
        throw std::domain_error("Invalid window pointer");
    SetupModel& setup = *info.setup;
    if (!setup.isModified())
        return Result::Continue;

    const int flags = fileOperationFlags();
    // The prompt flag is tested first and wins over the discard and silent flags, because each
    // branch of the switch returns.
    if (flags & kPromptSaveModified) {
        auto description = taskPrompt(info, u"Save Setup?", taskText(u"The setup must be saved before continuing."),
                                      u"save.48x48.png");
        // Save is offered only when the setup can be written where it is, with its file name as
        // the note. Save As is always there.
        if (setup.canSaveInPlace())
            description.commandLinks.push_back(
                taskLink(wxID_SAVE, u"Save", u"save.png", zarn::fileName(setup.path())));
        description.commandLinks.push_back(
            taskLink(wxID_SAVEAS, u"Save As", u"saveas.png", taskText(u"Save the setup with a new file name.")));
        description.commandLinks.push_back(taskLink(wxID_CANCEL, u"Cancel", u"cross.png", taskText(u"Do not continue.")));
        gw::TaskDialog dialog(parent, description);
        switch (dialog.ShowModal()) {
        case wxID_SAVE:
            return saveSetup(info);
        case wxID_SAVEAS:
            return saveSetupAs(info);
        default:
            return Result::Cancel;
        }
    }
    // Only the silent flag without the discard flag gets past this line. With both set, or with
    // neither, the result is Skip and nothing is written.
    if ((flags & kDiscardModifiedFiles) || !(flags & kSilentFileOverwrite))
        return Result::Skip;

    // Automation asked for silent saves: keep the name, else an untitled one.
    String path = setup.path();
    // A named setup is saved under its own name with the extension corrected. One without a name
    // gets a free name in the last setup folder, built from "Untitled" and the display's
    // extension, for example "Untitled.vx32.zvs".
    if (!path.empty())
        path = taskCorrectedPath(setup, path);
    else
        path = zarn::nextFreeFileName(zarn::joinPath(settings::UserSettings::instance().lastSetupFolder(), u"Untitled") +
                                      taskSetupExtension(setup));
    return saveSetupTo(info, path);
}

// Saves under the present name if that name still fits. A setup without a path, or with an
// extension that does not match, goes to saveSetupAs instead, and that cancels when prompting is
// switched off.
Result DefaultUserTaskDelegate::saveSetup(const Display::TaskInfo& info)
{
    if (!info.setup)
        return Result::Cancel;
    const String path = info.setup->path();
    if (path.empty() || info.setup->extensionMismatch(path))
        return saveSetupAs(info);
    return saveSetupTo(info, path);
}

Result DefaultUserTaskDelegate::saveSetupAs(const Display::TaskInfo& info)
{
    // Choosing a name needs the user, so without the prompt flag this cancels instead of opening a
    // dialog during automation.
    if (!info.setup || !(fileOperationFlags() & kPromptSaveModified))
        return Result::Cancel;
    SetupModel& setup = *info.setup;
    settings::UserSettings& userSettings = settings::UserSettings::instance();
    BrowseSetupRequest request = taskBrowseRequest(setup, 2, u"Save Setup", userSettings.lastSetupFolder());
    // A setup without a name leaves this empty, and the browser then opens in the last setup
    // folder taken from the request.
    request.path = taskCorrectedPath(setup, setup.path());
    if (!taskBrowse(parentOf(info), setup, request))
        return Result::Cancel;
    // The folder is remembered as soon as it is chosen, before the save, so it is kept even when
    // writing the file fails.
    userSettings.setLastFolder(u"last_setup", zarn::parentPath(request.path));
    userSettings.save();
    // Corrected a second time, because the path that comes back from the browser need not have the
    // extension proposed above.
    return saveSetupTo(info, taskCorrectedPath(setup, request.path));
}

// Leaves the present file as it is and saves under the next free name derived from it. The
// extension is corrected first, so that the free name is sought for the final form. Without a path
// there is nothing to derive from, and the user is asked for a name.
Result DefaultUserTaskDelegate::saveSetupNewVersion(const Display::TaskInfo& info)
{
    if (!info.setup)
        return Result::Cancel;
    const String path = info.setup->path();
    if (path.empty())
        return saveSetupAs(info);
    return saveSetupTo(info, zarn::nextFreeFileName(taskCorrectedPath(*info.setup, path)));
}

// The last step of the named saves. It takes the path as given, so callers correct the extension
// beforehand. Continue is returned only after saveAs reported success and setupSaved was emitted;
// an exception inside the try is shown to the user and becomes Cancel.
Result DefaultUserTaskDelegate::saveSetupTo(const Display::TaskInfo& info, const String& given)
{
    if (!info.setup)
        return Result::Cancel;
    // The setup keeps the name it is saved under: the full one, whatever the folder.
    const String path = zarn::absolutePath(given);
    // A failed save must not end the caller: it is told and the task stops.
    try {
        // Lives inside the try block, so the busy cursor is gone again before the handler shows
        // its message.
        wxBusyCursor busy;
        // A save that wrote nothing must not pass for a saved file.
        if (!info.setup->saveAs(path))
            throw zarn::Exception(setupNotSavedText(*info.setup, path));
        setupSaved.emit(info.setup);
        return Result::Continue;
    } catch (...) {
        gw::messageBoxOrQueue(zarn::exceptionText(std::current_exception()), parentOf(info));
    }
    return Result::Cancel;
}

// Writes a copy through saveCopy, so setupSaved is not emitted and no named save takes place.
// Notes entered in the browser still go into the open setup. No path is proposed, so the browser
// opens in the last screen package folder, which is kept apart from the setup folder.
Result DefaultUserTaskDelegate::saveScreenPackage(const Display::TaskInfo& info)
{
    if (!info.setup)
        return Result::Cancel;
    SetupModel& setup = *info.setup;
    settings::UserSettings& userSettings = settings::UserSettings::instance();
    BrowseSetupRequest request =
        taskBrowseRequest(setup, 4, u"Save Screen Package", userSettings.lastScreenPackageFolder());
    if (!taskBrowse(parentOf(info), setup, request))
        return Result::Cancel;
    userSettings.setLastScreenPackageFolder(zarn::parentPath(request.path));
    userSettings.save();
    // A package that was not written is told, never passed for saved.
    try {
        if (!setup.saveCopy(request.path))
            throw zarn::Exception(setupNotSavedText(setup, request.path));
    } catch (...) {
        const String text = zarn::exceptionText(std::current_exception());
        zarn::logging::error("saveScreenPackage: ", zarn::toUtf8(text));
        gw::messageBoxOrQueue(text, parentOf(info));
        return Result::Cancel;
    }
    return Result::Continue;
}

// Blocks in a modal prompt until the signal arrives or the user cancels. The signal closes the
// dialog with wxID_OK, and any answer except wxID_CANCEL counts as Continue.
Result DefaultUserTaskDelegate::waitForDisplay(const Display::TaskInfo& info, const zarn::Signal0& displayConnected)
{
    auto description =
        taskPrompt(info, u"Waiting for Display Connection...",
                   taskText(u"A display must be connected to this PC before continuing."), u"connect.48x48.png");
    description.commandLinks.push_back(taskLink(wxID_CANCEL, u"Cancel", u"cross.png", taskText(u"Cancel the operation.")));
    gw::TaskDialog dialog(parentOf(info), description);
    // The slot holds a reference to the dialog on this stack frame, so it must be disconnected
    // before the dialog is destroyed. It is connected before ShowModal, because that call does not
    // return while the prompt waits.
    zarn::SignalConnection connection = displayConnected.connect([&dialog] { dialog.endDialog(wxID_OK); });
    const int answer = dialog.ShowModal();
    connection.disconnect();
    return answer == wxID_CANCEL ? Result::Cancel : Result::Continue;
}

Result DefaultUserTaskDelegate::confirmLogErase(const Display::TaskInfo& info)
{
    settings::UserSettings& userSettings = settings::UserSettings::instance();
    // The setting counts as true when it was never stored, so the warning appears until the user
    // switches it off. Once it is off, the erase goes ahead without a question.
    if (!userSettings.valueForKey(u"ShowLogEraseMessages", zarn::Variant(true)).toBool())
        return Result::Continue;
    auto description = taskPrompt(info, u"Logged data will be erased",
                                  taskText(u"This operation will erase all logged data from the device.  Continue?"),
                                  u"connect.48x48.png");
    description.commandLinks.push_back(
        taskLink(wxID_OK, u"Erase Log", u"delete.png", taskText(u"Erase the log and continue.")));
    description.buttons.push_back(taskPlainCancel());
    description.checkBoxText = taskText(u"Don't show this message again");
    gw::TaskDialog dialog(parentOf(info), description);
    // Only the erase link erases: closing the prompt is no consent.
    if (dialog.ShowModal() != wxID_OK)
        return Result::Cancel;
    // Stored inverted: a ticked "don't show" box writes false, an unticked one writes true. This
    // is reached only after consent, so a tick followed by Cancel does not silence the warning.
    userSettings.setValueForKey(u"ShowLogEraseMessages", zarn::Variant(!dialog.isCheckBoxChecked()));
    return Result::Continue;
}

// Warns only; whether the types really differ is for the caller to decide before asking.
Result DefaultUserTaskDelegate::confirmDisplayTypeMismatch(const Display::TaskInfo& info,
                                                           const Display::DeviceInfo& device, uint16_t setupDisplayType)
{
    // Null when the setup's type is not in the table. The text then names just the connected
    // display.
    const DisplayTypeRow* row = findDisplayTypeExtension(setupDisplayType);
    const String content =
        row ? zarn::translate(u"The %0 setup may not be compatible with the %1 display.")
                  .arg(row->name)
                  .arg(taskModelName(device))
                  .str()
            : zarn::translate(u"The setup may not be compatible with the %0 display.").arg(taskModelName(device)).str();
    auto description = taskPrompt(info, u"The display type does not match the setup", content, u"warning.48x48.png");
    description.commandLinks.push_back(taskLink(wxID_OK, u"Continue Anyway", u"warning.png",
                                                taskText(u"The setup will be uploaded but may not function correctly.")));
    description.buttons.push_back(taskPlainCancel());
    gw::TaskDialog dialog(parentOf(info), description);
    return dialog.ShowModal() == wxID_OK ? Result::Continue : Result::Cancel;
}

// The one prompt here with three outcomes: wxID_OK continues with the update, wxID_IGNORE skips it
// and lets the task go on, and cancelling or closing stops the task.
Result DefaultUserTaskDelegate::offerFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                                    const FirmwareFile& firmware)
{
    auto description = taskPrompt(info, u"Firmware update available",
                                  taskText(u"A firmware update is recommended to ensure correct operation"),
                                  u"cog.48x48.png");
    description.commandLinks.push_back(
        taskLink(wxID_OK, taskFirmwareLabel(device, firmware), u"tick.png", taskCurrentVersionNote(device)));
    description.commandLinks.push_back(taskLink(wxID_IGNORE, u"Continue Without Update", u"warning.png",
                                                taskText(u"Some setup features may not work correctly")));
    description.buttons.push_back(taskPlainCancel());
    gw::TaskDialog dialog(parentOf(info), description);
    switch (dialog.ShowModal()) {
    case wxID_OK:
        return Result::Continue;
    case wxID_IGNORE:
        return Result::Skip;
    default:
        return Result::Cancel;
    }
}

// Unlike the offer above, this update is required, so there is no Skip: the user accepts it or the
// task stops.
Result DefaultUserTaskDelegate::confirmFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                                      const FirmwareFile& firmware)
{
    const bool reportsVersion = taskReportsFirmwareVersion(device);
    String content = taskText(u"A firmware update is required");
    // Without a readable version the usual text is replaced by an explanation, and the link below
    // gets an empty note in place of the current version. Both names are empty strings when no
    // application object exists.
    if (!reportsVersion) {
        const String appName = wxTheApp ? gw::fromWx(wxTheApp->GetAppDisplayName()) : String();
        const String maker = wxTheApp ? gw::fromWx(wxTheApp->GetVendorDisplayName()) : String();
        content = zarn::translate(u"The display is running a legacy bootloader version which means\nthat %0 can not "
                                  u"detect the current firmware version.\n\nThe firmware will reprogrammed following "
                                  u"this operation.\n\nTo avoid this message, the bootloader can be upgraded by %1.")
                      .arg(appName)
                      .arg(maker)
                      .str();
    }
    auto description = taskPrompt(info, u"Firmware will be updated", content, u"cog.48x48.png");
    description.commandLinks.push_back(taskLink(wxID_OK, taskFirmwareLabel(device, firmware), u"tick.png",
                                                reportsVersion ? taskCurrentVersionNote(device) : String()));
    description.buttons.push_back(taskPlainCancel());
    gw::TaskDialog dialog(parentOf(info), description);
    return dialog.ShowModal() == wxID_OK ? Result::Continue : Result::Cancel;
}

// Does not compare the two sizes itself; it shows them in readable units and leaves the choice to
// the user. Call it only when the estimate is over the limit.
Result DefaultUserTaskDelegate::confirmMemoryUse(const Display::TaskInfo& info, uint64_t requiredBytes,
                                                 uint64_t availableBytes)
{
    const String content = zarn::translate(u"This setup may require more memory (%0)\nthan the display has available "
                                           u"(%1)\n\nConsider reducing the number of unique fonts/sizes used in the "
                                           u"setup.")
                               .arg(zarn::formatBinarySize(requiredBytes))
                               .arg(zarn::formatBinarySize(availableBytes))
                               .str();
    auto description = taskPrompt(info, u"Setup may exceed available RAM", content, u"warning.48x48.png");
    description.commandLinks.push_back(taskLink(wxID_OK, u"Proceed Anyway", u"upload.png",
                                                taskText(u"This may cause unpredictable behaviour on some pages.")));
    description.buttons.push_back(taskPlainCancel());
    gw::TaskDialog dialog(parentOf(info), description);
    return dialog.ShowModal() == wxID_OK ? Result::Continue : Result::Cancel;
}

// Asks nothing and lets the task go on. A delegate that wants to act on the scan result overrides
// this.
Result DefaultUserTaskDelegate::onObdScanComplete(const Display::TaskInfo&, const String&) { return Result::Continue; }

// Shown without a parent window, so it does not depend on parentOf finding one.
void DefaultUserTaskDelegate::reportSetupNotOpen(const Display::TaskInfo& info)
{
    gw::messageBoxOrQueue(zarn::translate(u"%0: Setup not open").arg(info.title).str());
}

void DefaultUserTaskDelegate::reportError(const Display::TaskInfo& info, const String& text)
{
    gw::messageBoxOrQueue(zarn::translate(u"%0: %1").arg(info.title).arg(text).str());
}

// Passing an empty function brings the real dialog back.
void setBrowseSetupRunner(std::function<bool(wxWindow*, BrowseSetupRequest&)> runner)
{
    taskBrowseRunner() = std::move(runner);
}

// The request carries values both ways: title, mode, type, folder and notes go in, and the chosen
// path, its folder and the edited notes come out. True means that request.path holds a choice. An
// installed runner takes over completely and has to fill in the request itself.
bool browseSetupForTask(wxWindow* parent, BrowseSetupRequest& request)
{
    if (taskBrowseRunner())
        return taskBrowseRunner()(parent, request);
    const String initial = request.path.empty() ? String() : request.path;
    BrowseSetupDialog dialog(parent, request.title, request.mode, initial, request.displayType);
    // A proposed path already tells the dialog where to start, so the folder matters only when
    // there is none.
    if (request.path.empty() && !request.folder.empty())
        dialog.navigateTo(request.folder);
    // The dialog may have no notes field. The request's notes then stay as they came in, and
    // taskBrowse writes the setup's own notes back unchanged.
    if (dialog.notes() != nullptr)
        dialog.notes()->SetValue(gw::toWx(request.notes));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    request.path = dialog.chosenPath();
    // Accepting the dialog without a path counts as cancelling, so callers never go on to save
    // under an empty name.
    if (request.path.empty())
        return false;
    request.folder = zarn::parentPath(request.path);
    if (dialog.notes() != nullptr)
        request.notes = gw::fromWx(dialog.notes()->GetValue());
    return true;
}

} // namespace vantic::files
