/*
 * Downloads a setup from a device into a temporary file, then lets the user save it under a name
 * of their own. beforeStart must pick the temporary path before createTask hands it to the
 * controller, and taskEnded takes over once the download has ended. On success saveDownloadedSetup
 * opens the temporary file, asks for a target, updates the notes and stored file name, and writes
 * the result there. The paths downloadPath_ and savedPath_ carry the state between these steps,
 * and the temporary file is removed on every way out of taskEnded.
 */
#include "devices/gui/DownloadSetupDialog.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <setup/document/SetupFileTypes.h>

#include "devices/tasks/DownloadSetupTask.h"
#include "devices/controller/DriverController.h"
#include "devices/gui/TaskProgressPage.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace Display {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr uint16_t kDownloadEquipTid = 23;
constexpr uint16_t kDownloadScreenPagesTid = 105;
constexpr uint16_t kDownloadNotesTid = 138;
constexpr uint16_t kDownloadIdNumVid = 1029;
constexpr uint16_t kDownloadLocalFileNameVid = 2001;
constexpr uint16_t kDownloadDisplayTypeVid = 8017;
constexpr uint16_t kDownloadLongTextVid = 1135;
constexpr uint32_t kDownloadOpenFlags = OP5_KIND_READ_ONLY;

// Looks only at index 0: a missing or detached first item gives null, and later items of the same
// type are not tried.
OP5_ITEM downloadFirstAttached(OP5_ITEM parent, uint16_t tid)
{
    OP5_ITEM item = OP5_getItem(parent, tid, 0);
    return item != nullptr && !OP5_isItemDetached(item) ? item : nullptr;
}

// The stored file name sits on the screen pages item directly below the container whose id value
// is 0. Null means there is nowhere to read or write the name, and both callers then skip that
// step.
OP5_ITEM downloadFileNameHolder(OP5_ITEM container)
{
    const uint32_t zero = 0;
    OP5_ITEM holder = OP5_findShallow(container, kDownloadScreenPagesTid, kDownloadIdNumVid, &zero);
    return holder != nullptr && !OP5_isItemDetached(holder) ? holder : nullptr;
}

// Builds a name such as dlsetup-<uuid>.tmp in the system's temporary folder without creating the
// file. A failed UUID throws, which beforeStart turns into a message and a refused start.
String downloadTempName(const String& prefix)
{
    zarn::Uuid uuid;
    if (!zarn::uuidCreate(uuid))
        throw zarn::Exception(zarn::translate(u"Failed to generate temporary file name").str());
    return zarn::joinPath(gw::fromWx(wxFileName::GetTempDir()), prefix + u"-" + zarn::uuidToString(uuid) + u".tmp");
}

// Copies the request into the file dialog and back. On cancel the request stays as it was; on
// success only folder and chosenPath change, so the notes pass through this chooser unedited.
bool downloadSystemChooser(wxWindow* parent, DownloadSaveRequest& request)
{
    gw::FileDialogOptions options;
    options.message = zarn::translate(u"Save Downloaded Setup").str();
    options.directory = request.folder;
    options.path = request.fileName;
    const String pattern = u"*." + setupExtensionFor(request.displayType);
    options.wildcard = setupFilterFor(request.displayType);
    options.filter = pattern;
    options.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    if (!gw::runFileDialog(options, parent))
        return false;
    request.folder = options.directory;
    request.chosenPath = options.path;
    return true;
}

} // namespace

// An empty hook is allowed: the temporary name and the target chooser then fall back to the
// functions above, and a missing openSaved means the saved file is simply not opened.
DownloadSetupDialog::DownloadSetupDialog(wxWindow* parent, DriverController& controller, DownloadSetupHooks hooks)
    : DeviceTaskDialog(parent, controller,
                       {u"Download Setup", "DownloadSetupDialog", u"Download", u"download.png",
                        "DownloadSetup/downloadButton", "DownloadSetup/cancel", "DownloadSetupOptions/displayBox",
                        "DownloadSetup/closeOk", "DownloadSetup/closeError", u"DownloadSetupDialog/geometry",
                        u"Abort?", u"Download is currently in progress.\r\n", u"Abort",
                        u"The operation will be terminated."}),
      hooks_(std::move(hooks))
{
    build(new DeviceTaskOptionsPage(pages(), controller, texts().headingHelpId));
}

bool DownloadSetupDialog::beforeStart()
{
    try {
        downloadPath_ = hooks_.tempFileName ? hooks_.tempFileName(u"dlsetup") : downloadTempName(u"dlsetup");
    } catch (const zarn::Exception& e) {
        gw::msgbox::messageBoxOrQueue(e.message(), this);
        return false;
    }
    return true;
}

// Null when no device gets selected, so the controller is not asked for a download.
std::shared_ptr<Task> DownloadSetupDialog::createTask()
{
    if (!optionsPage()->selectDevice())
        return nullptr;
    return controller_.downloadSetup(downloadPath_);
}

DownloadSetupDialog::~DownloadSetupDialog()
{
    // Closed while the download ran: the file goes now, a writer still
    // holding it writes into a name that no longer exists.
    removeDownload();
}

// Can run twice, from taskEnded and again from the destructor: the second call finds no file and
// does nothing. A failed delete is only logged, as both callers are in the middle of cleaning up.
void DownloadSetupDialog::removeDownload()
{
    if (!downloadPath_.empty() && zarn::pathExists(downloadPath_) && !zarn::deleteFile(downloadPath_))
        zarn::logging::warning("DownloadSetupDialog: the temporary download could not be removed: ",
                               zarn::toUtf8(downloadPath_));
}

// Returns true when the setup was saved or the user cancelled the save, and false when the
// download failed or the save threw.
bool DownloadSetupDialog::taskEnded(int state)
{
    // The download is only a step towards the user's file: it goes whatever
    // the task or the save came to.
    struct DownloadRemover {
        DownloadSetupDialog& dialog;
        ~DownloadRemover() { dialog.removeDownload(); }
    } remover{*this};
    if (state != Job::Succeeded)
        return false;
    // The download alone is not what the user asked for: the result line
    // waits for the save and tells how that went.
    TaskProgressPage* page = progressPage();
    // Detaching the job drops the page's connections to it, while the name is kept for the result
    // line. setJob starts polling even for a null job, so stopPolling has to come after it.
    const String name = page->jobName();
    page->setJob(nullptr, name);
    page->stopPolling();
    try {
        if (!saveDownloadedSetup()) {
            // A cancelled save is no error: the bar is filled by hand and a plain line is added,
            // without the success or error line that onJobFinished would write.
            page->setProgress(1.0);
            page->appendText(zarn::translate(u"The downloaded setup was not saved: the save was cancelled.").str());
            return true;
        }
        page->onJobFinished(Job::Succeeded, name);
        // Copied into locals so that the check and the opener below do not read these members
        // after the dialog has been told to close.
        const String saved = savedPath_;
        auto opener = hooks_.openSaved;
        Close(true);
        if (!saved.empty()) {
            if (!zarn::pathExists(saved)) {
                const String text = zarn::translate(u"Selected file does not exist").str();
                // While message boxes are suppressed the text is recorded for automation, since a
                // modal box would wait for an answer nobody gives.
                if (gw::messageBoxSuppressCount() > 0)
                    gw::msgbox::setAutomationLastError(text);
                else
                    gw::AppMessageBox(text, wxOK | wxICON_WARNING, nullptr);
            }
            else if (opener)
                opener(saved);
        }
        return true;
    } catch (const zarn::Exception& e) {
        page->onJobFinished(Job::Failed, name);
        page->appendMessage(e.message());
    } catch (const std::exception& e) {
        page->onJobFinished(Job::Failed, name);
        page->appendMessage(zarn::fromUtf8(e.what()));
    }
    return false;
}

// Returns false only for a cancelled choice; an unreadable download or a failed write throws, and
// taskEnded shows the text. The session is local, so it is gone before taskEnded's remover deletes
// the file it was opened from.
bool DownloadSetupDialog::saveDownloadedSetup()
{
    Opalite5::Session session;
    // The open parameters carry this buffer's address as a plain integer, so the string must stay
    // alive and unchanged until open has returned.
    const std::u16string source(downloadPath_);
    const OP5_PARAMS openParams = Opalite5::makeParams(OP5_KIND_PATH | kDownloadOpenFlags,
                                                       reinterpret_cast<uint64_t>(source.c_str()));
    if (session.open(&openParams) != 0)
        throw zarn::Exception(zarn::translate(u"Failed to read downloaded file - it may be corrupted").str());
    OP5_ITEM root = session.root();
    OP5_ITEM container = downloadFirstAttached(root, kDownloadEquipTid);
    if (container == nullptr)
        container = downloadFirstAttached(root, kDownloadScreenPagesTid);

    String storedName;
    if (container != nullptr)
        if (OP5_ITEM holder = downloadFileNameHolder(container))
            Opalite5::getString(holder, kDownloadLocalFileNameVid, storedName);
    // Read only when the stored value is exactly two bytes, the size of the variable; otherwise
    // the type stays 0 and the extension and filter are chosen for 0.
    uint16_t displayType = 0;
    if (container != nullptr && OP5_getValueSize(container, kDownloadDisplayTypeVid) == sizeof(displayType))
        OP5_getValue(container, kDownloadDisplayTypeVid, &displayType, sizeof(displayType));

    zarn::ISettings* settings = zarn::appUserSettings();
    String suggestion = storedName;
    if (suggestion.empty())
        suggestion = u"setup." + setupExtensionFor(displayType);
    const String folderOfSuggestion = zarn::parentPath(suggestion);
    // A stored folder is kept only if it exists on this machine. For example, C:\Old\car.ext with
    // no C:\Old and a last_setup of D:\Setups becomes D:\Setups\car.ext, which is then split into
    // the folder D:\Setups and the name car.ext.
    if (folderOfSuggestion.empty() || !zarn::directoryExists(folderOfSuggestion)) {
        const String lastSetup =
            settings != nullptr ? settings->value(u"last_setup", zarn::Variant(String(u"Setups"))).toString()
                                : String(u"Setups");
        suggestion = zarn::joinPath(lastSetup, zarn::fileName(suggestion));
    }

    DownloadSaveRequest request;
    request.displayType = displayType;
    // When the suggestion is itself a folder, the chooser starts inside it with an empty file name
    // instead of offering the folder's name as a file.
    if (zarn::directoryExists(suggestion)) {
        request.folder = suggestion;
    } else {
        request.folder = zarn::directoryOf(suggestion);
        request.fileName = zarn::fileName(suggestion);
    }
    if (OP5_ITEM notes = downloadFirstAttached(root, kDownloadNotesTid))
        Opalite5::getString(notes, kDownloadLongTextVid, request.notes);

    const bool chosen = hooks_.chooseTarget ? hooks_.chooseTarget(this, request) : downloadSystemChooser(this, request);
    // An empty path counts as a cancel even if the chooser reported success.
    if (!chosen || request.chosenPath.empty())
        return false;
    // Remembered before the write, so the next download starts in this folder even if this save
    // fails.
    if (settings != nullptr)
        settings->setValue(u"last_setup", zarn::Variant(request.folder));

    OP5_ITEM notes = downloadFirstAttached(root, kDownloadNotesTid);
    // Without a usable notes item one is appended, and the new item is the last: a count of 1
    // after the append gives index 0. If the append fails, the setup is saved without the notes.
    if (notes == nullptr && OP5_appendItems(root, kDownloadNotesTid, 1) == 0)
        notes = OP5_getItem(root, kDownloadNotesTid, int32_t(OP5_getItemCount(root, kDownloadNotesTid)) - 1);
    if (notes != nullptr)
        OP5_setUtf16(notes, kDownloadLongTextVid, request.notes.c_str());
    // Unlike the notes, a missing holder is not created; the chosen path is then just not recorded
    // in the setup.
    if (container != nullptr)
        if (OP5_ITEM holder = downloadFileNameHolder(container))
            OP5_setUtf16(holder, kDownloadLocalFileNameVid, request.chosenPath.c_str());

    // The store writes beside the target, verifies and renames: a failure
    // never leaves a half-written file in the user's place.
    if (const auto status = session.saveToFile(request.chosenPath); status != 0) {
        // The status number goes only to the log, because the exception text shown to the user
        // does not contain it.
        if (zarn::logging::Logger* logger = zarn::logging::getLogger()) {
            logger->writeLevel(int(zarn::logging::Level::Error),
                               zarn::String(u"File save error: ") + zarn::String::number(status));
            logger->flush();
        }
        throw zarn::Exception(
            zarn::translate(u"Failed to save downloaded file - is the target file read-only?").str());
    }
    // Set only after a successful write, as taskEnded opens whatever path stands here.
    savedPath_ = request.chosenPath;
    return true;
}

} // namespace Display
