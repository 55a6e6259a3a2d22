#pragma once
// The window an export runs in: the job's messages over a busy bar while it
// runs on a worker, then the kind's save step asks where the product goes.
// The dialog closes only once the job has ended. The start functions make a
// copy of the open setup first, so the document and its file are only read.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <export/locked/ExportTaskRunner.h>
#include <export/locked/LockedSetupOptions.h>

#include "devices/service/Task.h"
#include "export/ExportSaveCalls.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Dialog.h"

class AppMainFrame;
class SetupModel;
class TaskProgressPage;

namespace zarn::gui::wx {
class Button;
}

namespace vantic::exporting {

// What the save steps ask of the user; tests install answers of their own.
class ExportSaveUi {
public:
    virtual ~ExportSaveUi();
    struct SaveRequest {
        zarn::String title;
        zarn::String folder;      // the start folder; after OK the chosen one
        zarn::String defaultName; // file name without folder
        zarn::String extension;   // without the dot
    };
    // The chosen path, or empty when cancelled.
    virtual zarn::String askSavePath(wxWindow* parent, SaveRequest& request) = 0;
    struct LockedSaveRequest {
        uint16_t displayType = 0;
        zarn::String defaultPath;
        zarn::String notes; // prefilled; after OK the edited text
        zarn::String folder; // after OK the browser's folder
    };
    // The chosen path, or empty when cancelled.
    virtual zarn::String askLockedSavePath(wxWindow* parent, LockedSaveRequest& request) = 0;
    // Shows the file selected in the desktop's file manager.
    virtual void showInFolder(const zarn::String& path);
};

// The system's file dialog and the setup browser.
ExportSaveUi& exportSaveUi();
// Installs ui (not owned); null restores the standard one. The previous one.
ExportSaveUi* setExportSaveUi(ExportSaveUi* ui);

enum class ExportKind { SetupBinary, RawSetup, LoggerSetup, LockedSetup };

class ExportSetupDialog : public zarn::gui::wx::Dialog, public Display::TaskMsgDelegate, private ExportSaveSteps {
public:
    // Job results (as devices' Job states).
    static constexpr int kRunning = 1;
    static constexpr int kSucceeded = 3;
    static constexpr int kFailed = 4;
    static constexpr int kAborted = 5;
    // "Explore" on the locked result page.
    static constexpr int kExploreId = 5145;

    ExportSetupDialog(wxWindow* parent, const zarn::String& title);
    ~ExportSetupDialog() override;

    // Each returns the running dialog (it destroys itself or is closed by the
    // user); a failure to start throws and leaves nothing behind.
    static ExportSetupDialog* startExportSetupBinary(wxWindow* parent, SetupModel& setup);
    static ExportSetupDialog* startExportSetupBinaryFromFile(wxWindow* parent, const zarn::String& path);
    static ExportSetupDialog* startExportRawSetup(wxWindow* parent, SetupModel& setup);
    static ExportSetupDialog* startExportLoggerSetup(wxWindow* parent, SetupModel& setup);
    // Asks for the lock options first; null when they were declined.
    static ExportSetupDialog* startExportLockedSetup(wxWindow* parent, SetupModel& setup);
    // The locked export with options already chosen.
    static ExportSetupDialog* startExportLockedSetup(wxWindow* parent, SetupModel& setup,
                                                     const LockedSetupOptions& options);

    // Keeps the setup's path, display model and notes for the save steps.
    void setSetup(const SetupModel& setup);
    // Any thread: the line goes to the progress page on the GUI thread.
    void taskMessage(zarn::logging::Level level, const zarn::String& text) override;
    void onThreadMessage(zarn::logging::Level level, const zarn::String& text) { taskMessage(level, text); }

    // Starts the job on a worker and shows the dialog; the job's output is
    // outputPath, removed with the dialog unless it was saved.
    void runExport(ExportTaskRunner::Job job, const zarn::String& outputPath);
    // Follows the job on the shared animation timer.
    void beginRun();
    // One tick: once the job is done, its end. True while it runs.
    bool poll();
    // Destroys the dialog on a later pass of the event loop.
    void closeLater();
    // The close button, the close box and Escape: only once the job ended.
    void onEscape() override;

    // Files the dialog owns until it goes (the setup's copy).
    void addTemporaryFile(const zarn::String& path);
    // Opens a saved locked setup ("Open Setup" on the result page).
    void setOpenSetup(std::function<void(const zarn::String&)> open) { openSetup_ = std::move(open); }

    ExportKind kind() const noexcept { return kind_; }
    int status() const noexcept { return status_; }
    bool finished() const noexcept { return finished_; }
    const zarn::String& outputPath() const noexcept { return outputPath_; }
    const zarn::String& finalPath() const noexcept { return finalPath_; }
    TaskProgressPage& progressPage() const noexcept { return *progress_; }
    zarn::gui::wx::Button& closeButton() const noexcept { return *closeButton_; }
    const zarn::String& title() const noexcept { return title_; }
    const std::vector<zarn::String>& temporaryFiles() const noexcept { return temporaries_.paths; }
    // Emitted once, when the job has ended, with its status.
    zarn::Signal<int> finishedSignal;

private:
    static ExportSetupDialog* startKind(wxWindow* parent, SetupModel& setup, ExportKind kind,
                                        const LockedSetupOptions* locked);
    void onJobEnded();
    void showLockedResult();
    bool runSaveStep();

    bool saveLockedSetup() override;
    bool saveLoggerSetup() override;
    bool saveRawSetup() override;
    bool saveSetupBinary() override;
    // The binary, raw and logger steps: ask, then place the output.
    bool saveExportedFile(const char16_t* title, const zarn::String& extension);
    void logError(const zarn::String& text);
    // The line that names where the exported file now is.
    void logExported();

    zarn::String title_;
    ExportKind kind_ = ExportKind::SetupBinary;
    TaskProgressPage* progress_ = nullptr;
    zarn::gui::wx::Button* closeButton_ = nullptr;
    int status_ = kRunning;
    bool finished_ = false;
    bool saveFailed_ = false;
    zarn::String setupPath_;
    uint16_t displayType_ = 0;
    zarn::String setupNotes_;
    zarn::String outputPath_;
    zarn::String finalPath_;
    std::function<void(const zarn::String&)> openSetup_;
    // Lines of the worker, in order; the GUI thread takes them on a posted
    // call or, at the job's end, before its result line.
    struct PendingLines {
        std::mutex mutex;
        std::vector<std::pair<zarn::logging::Level, zarn::String>> lines;
    };
    static void postLine(const std::shared_ptr<PendingLines>& pending, const zarn::GuardedPtr<ExportSetupDialog>& self,
                         zarn::logging::Level level, const zarn::String& text);
    void takeLines();
    std::shared_ptr<PendingLines> pending_ = std::make_shared<PendingLines>();
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> timer_;
    zarn::SignalConnection tick_;
    // Removed when the dialog goes, after the job: runner_, declared last,
    // is destroyed first and waits for a job still running.
    struct TemporaryFiles {
        std::vector<zarn::String> paths;
        ~TemporaryFiles();
    } temporaries_;
    ExportTaskRunner runner_;
};

// The export commands of the main window: after the save prompt, the export
// of the kind for the open setup; failures to start reach the user as an
// error box. False when nothing was started.
bool runExportCommand(AppMainFrame& frame, ExportKind kind);

} // namespace vantic::exporting
