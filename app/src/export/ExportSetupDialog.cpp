/*
 * Runs a setup export from a temporary copy to the place the user picks. A start function copies
 * the setup, builds a job from values only and hands it to a worker, while a modeless dialog
 * follows it on the shared animation clock. Worker lines reach the progress page through a locked
 * queue and posted calls, so the worker never touches a window. When the job ends, the dialog
 * emits its status, then runs the save step for its kind, which ends as saved, failed or
 * cancelled. The temporary files belong to the dialog and are deleted in its destruction,
 * whichever way the export ended.
 */
#include "export/ExportSetupDialog.h"

#include <cerrno>

#include <wx/busyinfo.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <export/kinds/SetupExportKinds.h>
#include <export/locked/LockedThumbnails.h>
#include <setup/document/SetupModel.h>

#include "devices/gui/TaskProgressPage.h"
#include "export/LockedSetupOptionsDialog.h"
#include "files/BrowseSetupDialog.h"
#include "files/SetupFileCommands.h"
#include "files/TempFolder.h"
#include "frame/AppMainFrame.h"
#include "frame/CommandGuard.h"
#include "settings/UserSettings.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/GuardedDestroyLaterClosure.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace vantic::exporting {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

gw::Icon exportDialogIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(String(name)).source());
}

class StandardExportSaveUi : public ExportSaveUi {
public:
    String askSavePath(wxWindow* parent, SaveRequest& request) override
    {
        gw::FileDialogOptions options;
        options.message = request.title;
        options.directory = request.folder;
        options.path = request.defaultName;
        // wxWidgets wants description and pattern separated by a bar, so the extension "bin" gives
        // "*.bin|*.bin", with the pattern serving as its own description.
        const String pattern = u"*." + request.extension;
        options.wildcard = pattern + u"|" + pattern;
        options.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
        if (!gw::runFileDialog(options, parent))
            return {};
        // The folder goes back through the request, because the caller stores it as the start
        // folder for the next export.
        request.folder = options.directory;
        return options.path;
    }

    String askLockedSavePath(wxWindow* parent, LockedSaveRequest& request) override
    {
        files::BrowseSetupDialog dialog(parent, zarn::translate(u"Save Locked Setup").str(),
                                        files::BrowseSetupDialog::kSaveDownloadedSetup, request.defaultPath,
                                        request.displayType);
        dialog.notes()->SetValue(gw::toWx(request.notes));
        if (dialog.ShowModal() != wxID_OK)
            return {};
        // The edited notes return in the same field that prefilled them, so the caller writes
        // request.notes whether or not the user changed them. On cancel the request is left as it
        // was.
        request.notes = gw::fromWx(dialog.notes()->GetValue());
        request.folder = dialog.currentPath();
        return dialog.chosenPath();
    }
};

// The one slot that exportSaveUi() reads and setExportSaveUi() writes. It returns a reference to
// the pointer so that the setter can assign through it; null means the standard dialogs are used.
ExportSaveUi*& installedExportSaveUi()
{
    static ExportSaveUi* ui = nullptr;
    return ui;
}

} // namespace

ExportSaveUi::~ExportSaveUi() = default;

void ExportSaveUi::showInFolder(const String& path)
{
    zarn::showInExplorer(path);
}

ExportSaveUi& exportSaveUi()
{
    static StandardExportSaveUi standard;
    ExportSaveUi* installed = installedExportSaveUi();
    return installed != nullptr ? *installed : standard;
}

// The pointer is stored without ownership, so ui has to outlive its installation. Passing the
// returned value back in a later call restores the former state, including null.
ExportSaveUi* setExportSaveUi(ExportSaveUi* ui)
{
    ExportSaveUi* previous = installedExportSaveUi();
    installedExportSaveUi() = ui;
    return previous;
}

// The check skips paths with nothing left to delete, such as an output that was moved to its
// destination or one that a failed job never created.
ExportSetupDialog::TemporaryFiles::~TemporaryFiles()
{
    for (const String& path : paths)
        if (zarn::isRegularFile(path))
            zarn::deleteFile(path);
}

ExportSetupDialog::ExportSetupDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER), title_(title)
{
    setDestroyOnClose(true);
    progress_ = new TaskProgressPage(this);
    closeButton_ = gw::createCancelButton(this);
    gw::setHelpId("ExportSetupDialog/cancel", closeButton_);

    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(progress_, 1, wxEXPAND | wxALL, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(closeButton_, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    SetSize(gw::scaleSizeByDpi(this, wxSize(380, 320)));
    Centre(wxBOTH);
    zarn::SettingsPropertyList geometry;
    // The fixed size and centring above are the defaults for a first run; the stored geometry is
    // applied last so that they do not override it.
    geometry.add(gw::GeometrySetting(u"ExportSetupDialog/geometry", this));
    geometry.loadFromApp();
}

ExportSetupDialog::~ExportSetupDialog()
{
    // The tick handler captures this, so it is cut off before anything else is torn down. The
    // geometry is saved here because the window still exists in this body.
    tick_.disconnect();
    zarn::SettingsPropertyList geometry;
    geometry.add(gw::GeometrySetting(u"ExportSetupDialog/geometry", this));
    geometry.saveToApp();
}

// Copies what the save steps need, so the dialog does not depend on the model after the start.
// startExportSetupBinaryFromFile() relies on this: its model may be gone while the job still runs.
void ExportSetupDialog::setSetup(const SetupModel& setup)
{
    setupPath_ = setup.path();
    displayType_ = setup.displayTypeInfo().type;
    setupNotes_ = setup.notes();
}

// Static on purpose: the worker holds only the shared queue and a guarded pointer, so a line
// logged after the dialog has gone is queued harmlessly and its posted call does nothing. Each
// call takes everything queued so far. If three lines arrive before the GUI thread gets to run,
// the first call shows all three and the other two find an empty list.
void ExportSetupDialog::postLine(const std::shared_ptr<PendingLines>& pending,
                                 const zarn::GuardedPtr<ExportSetupDialog>& self, zarn::logging::Level level,
                                 const String& text)
{
    {
        std::lock_guard lock(pending->mutex);
        pending->lines.emplace_back(level, text);
    }
    zarn::MessageDelegateServer::instance().postCall([self] {
        if (ExportSetupDialog* dialog = self.get())
            dialog->takeLines();
    });
}

// For the GUI thread only, as it writes to the progress page. The lines are swapped out under the
// lock and shown after it is released, so a logging worker never waits for the page to update.
void ExportSetupDialog::takeLines()
{
    std::vector<std::pair<zarn::logging::Level, String>> lines;
    {
        std::lock_guard lock(pending_->mutex);
        lines.swap(pending_->lines);
    }
    for (const auto& [level, text] : lines)
        progress_->onMessage(level, text);
}

void ExportSetupDialog::taskMessage(zarn::logging::Level level, const String& text)
{
    postLine(pending_, zarn::GuardedPtr<ExportSetupDialog>(this), level, text);
}

void ExportSetupDialog::addTemporaryFile(const String& path)
{
    temporaries_.paths.push_back(path);
}

// The output path is registered and the state reset before the worker starts, so a start that
// throws still leaves the file to the dialog's cleanup. Show() is modeless: this returns while the
// job is running.
void ExportSetupDialog::runExport(ExportTaskRunner::Job job, const String& outputPath)
{
    outputPath_ = outputPath;
    addTemporaryFile(outputPath);
    status_ = kRunning;
    finished_ = false;
    runner_.start(std::move(job));
    Show();
    beginRun();
}

void ExportSetupDialog::beginRun()
{
    timer_ = gw::AnimTimer::instance();
    // Dropping an earlier connection first keeps a repeated call from leaving two handlers on the
    // clock.
    tick_.disconnect();
    tick_ = timer_->tick().connect([this] {
        if (runner_.poll() == ExportTaskRunner::State::Running) {
            takeLines();
            progress_->setProgress(-1);
            return;
        }
        // The end may ask where to save: it runs after the tick, so that the
        // shared clock is not held while a dialog is open.
        tick_.disconnect();
        // wxWidgets discards the queued call if the dialog is destroyed before it runs, so
        // capturing this is sound here.
        CallAfter([this] { poll(); });
    });
}

// Does the end of the job exactly once: finished_ turns later calls into no-ops. A runner that is
// still idle counts as running, so the caller keeps waiting.
bool ExportSetupDialog::poll()
{
    if (finished_)
        return false;
    // The state is read before the lines are taken. Once it says the job has ended, the lines the
    // job logged are already queued, so they appear above the result. In the opposite order, a
    // line logged between the two steps could be left out until after it.
    const ExportTaskRunner::State state = runner_.poll();
    takeLines();
    if (state == ExportTaskRunner::State::Running || state == ExportTaskRunner::State::Idle) {
        progress_->setProgress(-1);
        return true;
    }
    if (state == ExportTaskRunner::State::Failed) {
        // The job threw: its text stays in the log and the export failed.
        progress_->appendMessage(runner_.failure());
        status_ = kFailed;
    } else {
        // The job ended without throwing, but its own result can still be something other than
        // kSucceeded, which onJobEnded() treats as an export that did not work.
        status_ = runner_.runState();
    }
    onJobEnded();
    return false;
}

// Only an export that succeeded goes on to the save step; otherwise the dialog stays open with its
// messages and an error icon on the close button.
void ExportSetupDialog::onJobEnded()
{
    tick_.disconnect();
    timer_ = nullptr;
    // Set before the signal, so that handlers already see finished() as true and the dialog
    // accepts closing.
    finished_ = true;
    const zarn::GuardedPtr<ExportSetupDialog> self(this);
    // A handler may destroy the dialog, so no member is touched afterwards until the guarded
    // pointer has been checked.
    finishedSignal.emit(status_);
    if (!self)
        return;
    if (status_ != kSucceeded) {
        progress_->onJobFinished(status_, title_);
        closeButton_->setIcon(exportDialogIcon(u"error.png"));
        gw::setHelpId("ExportSetupDialog/closeError", closeButton_);
        return;
    }
    // The export has succeeded only once its file is where the user put it:
    // the window says so after the save step, not while it asks.
    if (!runSaveStep())
        return;
    progress_->onJobFinished(status_, title_);
    closeButton_->setIcon(exportDialogIcon(u"tick.png"));
    gw::setHelpId("ExportSetupDialog/closeOk", closeButton_);
    if (kind_ == ExportKind::LockedSetup)
        showLockedResult();
    else if (!finalPath_.empty())
        exportSaveUi().showInFolder(finalPath_);
}

// Tells three endings apart, although guardedSave() answers only true or false. True means saved.
// False with failed set (the step threw) or saveFailed_ set (the step called logError()) is a
// failure and keeps the window open. False with neither is a cancel, which closes the dialog. True
// is returned only for a saved file.
bool ExportSetupDialog::runSaveStep()
{
    bool failed = false;
    const frame::CommandGuard guard(this, [this, &failed](const String& text, wxWindow*) {
        failed = true;
        progress_->appendMessage(text);
    });
    saveFailed_ = false;
    // Indexed by ExportKind, whose order differs from that of ExportSaveKind, so a plain cast
    // between them would pick the wrong step. RawSetup is 1 in ExportKind; entry 1 here is
    // ExportSaveKind::RawSetup, whose own value is 2, while a cast of 1 would give LoggerSetup.
    // Keep the entries in ExportKind order.
    static constexpr ExportSaveKind kSaveKinds[] = {ExportSaveKind::SetupBinary, ExportSaveKind::RawSetup,
                                                    ExportSaveKind::LoggerSetup, ExportSaveKind::LockedSetup};
    const bool saved = guardedSave(guard, *this, kSaveKinds[static_cast<int>(kind_)]);
    if (saved)
        return true;
    if (failed || saveFailed_) {
        // A save that failed is not a cancel: the dialog stays with its
        // messages until the user closes it.
        status_ = kFailed;
        progress_->onJobFinished(status_, title_);
        closeButton_->setIcon(exportDialogIcon(u"error.png"));
        gw::setHelpId("ExportSetupDialog/closeError", closeButton_);
        return false;
    }
    // The user cancelled: the dialog goes away without a message, and the unsaved output is
    // deleted with it.
    closeLater();
    return false;
}

// Besides showing the text, this marks the step as failed. A save step that returns false without
// calling it is taken for a cancel, and the window closes without an explanation.
void ExportSetupDialog::logError(const String& text)
{
    saveFailed_ = true;
    progress_->appendMessage(text);
}

bool ExportSetupDialog::saveExportedFile(const char16_t* title, const String& extension)
{
    auto& settings = settings::UserSettings::instance();
    ExportSaveUi::SaveRequest request;
    request.title = zarn::translate(title).str();
    request.folder = settings.getLastFolder(u"export", u"export");
    request.defaultName = exportDefaultFileName(setupPath_, extension);
    request.extension = extension;
    const String chosen = exportSaveUi().askSavePath(this, request);
    // An empty path is the cancel answer, so it returns false without logError().
    if (chosen.empty())
        return false;
    wxBusyCursor busy;
    // The folder is remembered before the file is placed, so the next export starts there even if
    // this write fails. If the UI reported no folder, the parent of the chosen path is used.
    settings.setLastFolder(u"export", request.folder.empty() ? zarn::parentPath(chosen) : request.folder);
    if (!placeExportedFile(outputPath_, chosen)) {
        // The error code is read at once, since the translation and formatting calls below could
        // change errno.
        const String cause = zarn::systemErrorText(errno);
        logError(zarn::translate(u"Failed to save exported file\n\n%0").arg(chosen).str() + u"\n\n" + cause);
        return false;
    }
    // Set only after the file is in place; logExported() and the final "show in folder" step read
    // it.
    finalPath_ = chosen;
    logExported();
    return true;
}

bool ExportSetupDialog::saveSetupBinary()
{
    return saveExportedFile(u"Saved Setup Binary", u"bin");
}

// Checks that the output can be reopened before the user is asked for a name, so a broken file is
// reported instead of saved. The inner scope ends the session before saveExportedFile() places the
// same file.
bool ExportSetupDialog::saveRawSetup()
{
    {
        Opalite5::Session reopened;
        if (const uint32_t status = reopenExportedStoreFile(outputPath_, reopened); status != 0) {
            logError(reopenFailureText(outputPath_, status));
            return false;
        }
    }
    return saveExportedFile(u"Save Raw Setup", u"rawsetup");
}

bool ExportSetupDialog::saveLoggerSetup()
{
    return saveExportedFile(u"Save Logger Setup", u"stu");
}

bool ExportSetupDialog::saveLockedSetup()
{
    // Declared before the LockedSetup built on it, so that it is destroyed after it. It stays open
    // through the question, because the final file is written from this session and not by moving
    // the output.
    Opalite5::Session session;
    {
        // The busy cursor covers only the reopening; without this scope it would still be showing
        // while the browser waits for the user.
        wxBusyCursor busy;
        if (const uint32_t status = reopenExportedStoreFile(outputPath_, session, false); status != 0) {
            logError(reopenFailureText(outputPath_, status));
            return false;
        }
    }
    LockedSetup locked(session);
    auto& settings = settings::UserSettings::instance();
    ExportSaveUi::LockedSaveRequest request;
    request.displayType = displayType_;
    const String stem = setupPath_.empty() ? zarn::translate(u"Untitled").str() : zarn::fileStemAll(setupPath_);
    request.defaultPath = zarn::joinPath(settings.getLastFolder(u"locked_setup", u"Setups"), stem);
    // The suggested notes are worked out from the exported file and the notes kept by setSetup().
    // The UI replaces them with the user's text, and that text is what gets written below.
    request.notes = lockedSaveNotes(locked, setupNotes_);
    const String chosen = exportSaveUi().askLockedSavePath(this, request);
    if (chosen.empty())
        return false;
    wxBusyCursor busy;
    settings.setLastFolder(u"locked_setup", request.folder.empty() ? zarn::parentPath(chosen) : request.folder);
    // Zero means success. Otherwise the status is shown as a decimal number together with the
    // session's last error text, which has to be read while the session is still alive.
    if (const uint32_t status = saveLockedSetupWithNotes(locked, request.notes, chosen); status != 0) {
        logError(zarn::translate(u"Failed to save locked setup\n\n%0\n\nOpalite Error %1")
                     .arg(chosen)
                     .arg(String::number(static_cast<long long>(status)))
                     .str() +
                 u"\n\n" + zarn::fromUtf8(locked.session().lastErrorString()));
        return false;
    }
    finalPath_ = chosen;
    logExported();
    return true;
}

void ExportSetupDialog::logExported()
{
    progress_->onMessage(zarn::logging::Level::Info, zarn::translate(u"Exported to %0").arg(finalPath_).str());
}

void ExportSetupDialog::showLockedResult()
{
    gw::TaskDialogParams description;
    description.title = title_;
    description.icon = exportDialogIcon(u"tick.48x48.png");
    description.instruction = zarn::translate(u"Exported Locked Setup").str();
    description.content = zarn::translate(u"The locked setup was exported successfully").str();
    description.commandLinks.push_back(
        {wxID_OPEN, zarn::translate(u"Open Setup").str(), false, 0, exportDialogIcon(u"folder-open.png"),
         zarn::translate(u"Open the locked setup in %0.").arg(AppMainFrame::productTitle()).str()});
    description.commandLinks.push_back({kExploreId, zarn::translate(u"Explore").str(), false, 0,
                                        exportDialogIcon(u"search.png"),
                                        zarn::translate(u"Open the locked setup in a new file manager window.").str()});
    description.commandLinks.push_back(
        {wxID_CLOSE, zarn::translate(u"Close").str(), false, 0, exportDialogIcon(u"close.png"), String()});
    // Stays in force for answers other than the two handled below: the dialog then simply closes.
    int answer = wxID_CLOSE;
    // The page ends the export: the window under it, whose Close the page
    // would block, goes out of sight now. Hidden, not closed (a closing
    // window would take the page with it): it is destroyed after the page.
    wxDialog::Show(false);
    {
        // The inner scope destroys the page before the answer is acted on, so it is no longer over
        // the main window when the setup opens.
        gw::TaskDialog page(this, description);
        answer = page.ShowModal();
    }
    // Without an installed openSetup_ handler, choosing "Open Setup" falls through and only closes
    // the dialog.
    if (answer == wxID_OPEN && openSetup_)
        openSetup_(finalPath_);
    else if (answer == kExploreId)
        exportSaveUi().showInFolder(finalPath_);
    closeLater();
}

// Destruction is postponed because callers are still running inside the dialog's own methods, and
// deleting it there would pull the object from under them.
void ExportSetupDialog::closeLater()
{
    zarn::postGuardedCall(gw::GuardedDestroyLaterClosure(this));
}

void ExportSetupDialog::onEscape()
{
    // Nothing stops a running export; the dialog waits for its end.
    if (!finished_)
        return;
    // The result code tells a finished and saved export from a failed one, since runSaveStep()
    // changes status_ to kFailed when the save goes wrong.
    endDialog(status_ == kSucceeded ? affirmativeId() : escapeId());
}

// The common start of all kinds. The copy is made first, so the worker reads a file that later
// edits to the open setup do not affect. Until the dialog exists, a failed copy is deleted here;
// from then on the dialog owns the files. The options behind locked are copied into the job, so
// the pointer need only be valid during the call.
ExportSetupDialog* ExportSetupDialog::startKind(wxWindow* parent, SetupModel& setup, ExportKind kind,
                                                const LockedSetupOptions* locked)
{
    // Both tables are indexed by ExportKind and must keep its order: LoggerSetup is 2 and gets the
    // prefix "stu" and the title "Export Logger Setup". The locked export shares the prefix "raw"
    // with the raw one.
    static constexpr const char16_t* kCopyPrefixes[] = {u"bin", u"raw", u"stu", u"raw"};
    static constexpr const char16_t* kTitles[] = {u"Export Setup Binary", u"Export Raw Setup",
                                                  u"Export Logger Setup", u"Export Locked Setup"};
    const int index = static_cast<int>(kind);
    const String outputPath = files::makeTempFileName(u"export");
    const String copy = files::makeTempFileName(kCopyPrefixes[index]);
    if (!setup.saveCopy(copy)) {
        zarn::deleteFile(copy);
        throw zarn::Exception(zarn::translate(u"Failed to save a copy of the setup to \"%0\"").arg(copy).str() +
                              u"\n\n" + setup.lastWriteError());
    }
    auto* dialog = new ExportSetupDialog(parent, zarn::translate(kTitles[index]).str());
    try {
        dialog->kind_ = kind;
        // Comes early in the try block, so that a later throw still gets the copy removed with the
        // dialog.
        dialog->addTemporaryFile(copy);
        dialog->setSetup(setup);
        SetupExportOptions options = setupExportCommandOptions(copy, setup.displayTypeInfo().may_support_vector_fonts);
        options.tempFileName = [] { return files::makeTempFileName(u"export"); };
        // The worker speaks to the dialog only through posted lines.
        ExportLog log = [pending = dialog->pending_, self = zarn::GuardedPtr<ExportSetupDialog>(dialog)](
                            int level, const String& text) {
            postLine(pending, self, static_cast<zarn::logging::Level>(level), text);
        };
        ExportTaskRunner::Job job;
        switch (kind) {
        case ExportKind::SetupBinary:
            job = [options, outputPath, log] { return moveExportedBinary(options, outputPath, log); };
            break;
        case ExportKind::RawSetup:
            // The index is read now, on the GUI thread, and captured by value. The other jobs
            // follow the same rule: none of them holds a reference to setup, which may change or
            // vanish while they run.
            job = [options, outputPath, log, index = setup.displayTypeInfo().rawSetupTypeIndex] {
                return exportRawSetup(options, index, outputPath, log);
            };
            break;
        case ExportKind::LoggerSetup:
            job = [options, outputPath, log] { return moveExportedFile(options, outputPath, log); };
            break;
        case ExportKind::LockedSetup: {
            LockedExportValues values;
            values.sourceCopy = copy;
            values.displayType = setup.displayTypeInfo().type;
            values.setupName = setup.setupName();
            if (locked != nullptr)
                values.options = *locked;
            values.outputPath = outputPath;
            values.thumbnails = renderLockedThumbnailsOfFile;
            job = [options, values, log] { return exportLockedSetup(options, values, log); };
            break;
        }
        }
        dialog->runExport(std::move(job), outputPath);
    } catch (...) {
        // Nobody else has the dialog's pointer yet, so it has to be taken down here. Its
        // destructor removes the files registered so far, and the caller gets the original
        // exception.
        dialog->Destroy();
        throw;
    }
    return dialog;
}

ExportSetupDialog* ExportSetupDialog::startExportSetupBinary(wxWindow* parent, SetupModel& setup)
{
    return startKind(parent, setup, ExportKind::SetupBinary, nullptr);
}

ExportSetupDialog* ExportSetupDialog::startExportSetupBinaryFromFile(wxWindow* parent, const String& path)
{
    // The model lives only until this function returns, which is enough because startKind() copies
    // to disk or by value what the job and dialog need.
    const std::shared_ptr<SetupModel> setup = SetupModel::create(path);
    return startKind(parent, *setup, ExportKind::SetupBinary, nullptr);
}

ExportSetupDialog* ExportSetupDialog::startExportRawSetup(wxWindow* parent, SetupModel& setup)
{
    return startKind(parent, setup, ExportKind::RawSetup, nullptr);
}

ExportSetupDialog* ExportSetupDialog::startExportLoggerSetup(wxWindow* parent, SetupModel& setup)
{
    return startKind(parent, setup, ExportKind::LoggerSetup, nullptr);
}

ExportSetupDialog* ExportSetupDialog::startExportLockedSetup(wxWindow* parent, SetupModel& setup)
{
    // Kept outside the inner scope so that the options dialog is gone before the busy cursor
    // appears and the copy is made.
    LockedSetupOptions options;
    {
        LockedSetupOptionsDialog optionsDialog(parent, setup.path());
        if (optionsDialog.ShowModal() != wxID_OK)
            return nullptr;
        options = optionsDialog.options();
    }
    wxBusyCursor busy;
    return startExportLockedSetup(parent, setup, options);
}

ExportSetupDialog* ExportSetupDialog::startExportLockedSetup(wxWindow* parent, SetupModel& setup,
                                                             const LockedSetupOptions& options)
{
    // Checked before startKind() so that bad options leave neither a temporary copy nor a window.
    if (!lockedSetupOptionsValid(options))
        throw zarn::Exception(zarn::translate(u"A password is needed to embed the source setup").str());
    return startKind(parent, setup, ExportKind::LockedSetup, &options);
}

bool runExportCommand(AppMainFrame& frame, ExportKind kind)
{
    // The shared pointer keeps this setup alive through the prompts below, even if the frame drops
    // or replaces its own.
    const std::shared_ptr<SetupModel> setup = frame.setup();
    if (!setup)
        return false;
    // Stays false when the save prompt does not let the export go on, when the lock options are
    // declined and when the start throws; the return inside the lambda leaves only the lambda.
    bool started = false;
    const frame::CommandGuard guard(&frame);
    guard.run([&] {
        if (setup->isModified() && !frame.fileCommands().promptSaveSetup(files::SavePromptSkip))
            return;
        ExportSetupDialog* dialog = nullptr;
        switch (kind) {
        case ExportKind::SetupBinary:
            dialog = ExportSetupDialog::startExportSetupBinary(&frame, *setup);
            break;
        case ExportKind::RawSetup:
            dialog = ExportSetupDialog::startExportRawSetup(&frame, *setup);
            break;
        case ExportKind::LoggerSetup:
            dialog = ExportSetupDialog::startExportLoggerSetup(&frame, *setup);
            break;
        case ExportKind::LockedSetup:
            dialog = ExportSetupDialog::startExportLockedSetup(&frame, *setup);
            break;
        }
        if (dialog != nullptr) {
            // The main window is looked up when the user clicks, not captured, because the export
            // may end long after this command. Installing the handler after the start is early
            // enough: the job's end is handled in a later pass of the event loop.
            dialog->setOpenSetup([](const String& path) {
                if (AppMainFrame* main = theMainFrame())
                    main->openSetupFile(path);
            });
            started = true;
        }
    });
    return started;
}

} // namespace vantic::exporting
