#pragma once
// The frame every device task dialog shares: a page container with the
// options page (device list plus the task's options) and the progress page,
// an action button and a Cancel button under it. One dialog runs at most one
// task; while it runs, closing the window asks first and never closes under
// the task. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "devices/service/Task.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/core/Panel.h"

class TaskProgressPage;
class wxBoxSizer;

namespace zarn::gui::wx {
class Button;
class FileBrowseEdit;
class PageContainer;
class TaskDialog;
} // namespace zarn::gui::wx

namespace Display {

class DeviceListUI;
class DriverController;
class DriverFactory;

// What sets one dialog of the family apart from the others.
struct DeviceTaskDialogTexts {
    zarn::String title;
    std::string windowName;
    zarn::String startLabel;
    zarn::String startIcon;
    std::string startHelpId;
    std::string cancelHelpId;
    std::string headingHelpId;
    std::string closeOkHelpId;
    std::string closeErrorHelpId;
    zarn::String geometryKey;
    zarn::String abortInstruction;
    zarn::String abortContent;
    zarn::String abortLabel;
    zarn::String abortNote;
    // Said once when a cancel comes during the wait for the display, which
    // no cancel stops.
    zarn::String finalWaitNote = u"Cancel cannot stop the task now: the display is taking what it was sent, and "
                                 u"this window shows the result once the display is ready.";
};

// An upload dialog's texts: help ids and geometry under its name ("UploadSetup"
// gives "UploadSetup/upload", "UploadSetupDialog/geometry" ...) and the close
// prompt both upload dialogs ask, "Abort Upload?".
DeviceTaskDialogTexts uploadDialogTexts(const std::string& name, zarn::String title, std::string windowName,
                                        zarn::String startIcon);

// "Display Selection", the device list and room for the task's options.
class DeviceTaskOptionsPage : public zarn::gui::wx::Panel {
public:
    DeviceTaskOptionsPage(wxWindow* parent, DriverController& controller, const std::string& headingHelpId);
    ~DeviceTaskOptionsPage() override;

    std::shared_ptr<DriverFactory> selectedDevice() const;
    bool hasSelection() const;
    // Makes the selected display the controller's device; false without one.
    bool selectDevice();

    DriverController& controller() const noexcept { return controller_; }
    DeviceListUI* deviceList() const noexcept { return deviceList_; }
    // The rows between the list and the closing divider.
    wxBoxSizer* optionsSizer() const noexcept { return options_; }

private:
    DriverController& controller_;
    DeviceListUI* deviceList_ = nullptr;
    wxBoxSizer* options_ = nullptr;
};

class DeviceTaskDialog : public zarn::gui::wx::Dialog {
public:
    // What the close of the window over the task dialogs may do.
    enum class OwnerClose {
        // No task runs: the close goes on.
        Free,
        // A task was cancelled and runs on to its next block: the close
        // waits for its end.
        Stopping,
        // The user keeps a task running: the close stops here.
        Kept,
    };

    ~DeviceTaskDialog() override;

    // The close of the window the task dialogs belong to, asked of every
    // dialog that runs a task, as its own close box asks ("Abort Upload?"):
    // Abort cancels that task, any other answer keeps it and ends the asking.
    // Without canAsk (a close nobody can answer) every task is cancelled.
    // With Stopping, stopped is called from the event loop once the last
    // cancelled task has ended.
    static OwnerClose closeForOwner(bool canAsk, std::function<void()> stopped);

    void onStart();
    void onCancel();
    void onTaskFinished();
    void updateStartButton();
    void onCloseWindow(wxCloseEvent& event) override;
    // Escape is a close request like the close box: it asks while a task runs.
    bool onEscapeKey() override;

    zarn::gui::wx::PageContainer* pages() const noexcept { return pages_; }
    DeviceTaskOptionsPage* optionsPage() const noexcept { return options_; }
    TaskProgressPage* progressPage() const noexcept { return progress_; }
    zarn::gui::wx::Button* startButton() const noexcept { return start_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }
    const std::shared_ptr<Task>& task() const noexcept { return task_; }
    const DeviceTaskDialogTexts& texts() const noexcept { return texts_; }

    // Called with the prompt before it runs its modal loop (tests answer it).
    static std::function<void(zarn::gui::wx::TaskDialog&)>& promptHook();

protected:
    DeviceTaskDialog(wxWindow* parent, DriverController& controller, DeviceTaskDialogTexts texts);
    // Second step of construction, once the derived page can be made;
    // centre: the flags the first placement is centred with.
    void build(DeviceTaskOptionsPage* page, int centre = wxBOTH);

    // The new task, not started; empty leaves the dialog choosing.
    virtual std::shared_ptr<Task> createTask() = 0;
    // Whether the ended task counts as success; the download saves here.
    virtual bool taskEnded(int state) { return state == Job::Succeeded; }
    virtual bool beforeStart() { return true; }

    DriverController& controller_;

private:
    void markEnd(bool succeeded);
    // Cancels the task; in the wait for the display, which a cancel cannot
    // stop, the window says so once.
    void cancelTask();
    int askAbort();
    // The close box's question while the task runs: true when the task was
    // cancelled or has ended meanwhile, false when the user keeps it.
    bool askToStop();

    DeviceTaskDialogTexts texts_;
    zarn::gui::wx::PageContainer* pages_ = nullptr;
    DeviceTaskOptionsPage* options_ = nullptr;
    TaskProgressPage* progress_ = nullptr;
    zarn::gui::wx::Button* start_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    std::shared_ptr<Task> task_;
    // The abort question while it stands; the task's end closes it.
    wxWeakRef<wxDialog> prompt_;
    bool endedUnderPrompt_ = false;
    bool finalWaitNoted_ = false;
    // How the last task ended.
    bool succeeded_ = false;
};

// Runs whatever task its opener's factory makes.
class DisplayTaskDialog : public DeviceTaskDialog {
public:
    using TaskFactory = std::function<std::shared_ptr<Task>()>;
    DisplayTaskDialog(wxWindow* parent, const zarn::String& title, DriverController& controller,
                      TaskFactory factory);

protected:
    std::shared_ptr<Task> createTask() override;

private:
    TaskFactory factory_;
};

class ProgramClockDialog : public DeviceTaskDialog {
public:
    ProgramClockDialog(wxWindow* parent, DriverController& controller);

protected:
    std::shared_ptr<Task> createTask() override;
};

// Reads an OBD-II scan through the display. No menu opens it (the program
// offers no entry for it); it is here for automation and later use.
class ObdScanDialog : public DeviceTaskDialog {
public:
    ObdScanDialog(wxWindow* parent, DriverController& controller);

protected:
    std::shared_ptr<Task> createTask() override;
};

// "Display Selection", then the firmware file to send.
class UploadFirmwareOptionsPage : public DeviceTaskOptionsPage {
public:
    UploadFirmwareOptionsPage(wxWindow* parent, DriverController& controller);
    // Keeps the picker's text for the next dialog.
    ~UploadFirmwareOptionsPage() override;

    zarn::gui::wx::FileBrowseEdit* firmwarePicker() const noexcept { return picker_; }
    zarn::String firmwarePath() const;
    // A path whose folder exists also becomes the file dialog's start.
    void setFirmwarePath(const zarn::String& path);
    bool firmwareFileExists() const;
    // Empty without a selected display.
    std::shared_ptr<Task> createTask();

private:
    zarn::gui::wx::FileBrowseEdit* picker_ = nullptr;
};

class UploadFirmwareDialog : public DeviceTaskDialog {
public:
    UploadFirmwareDialog(wxWindow* parent, DriverController& controller);

    UploadFirmwareOptionsPage* firmwarePage() const noexcept { return page_; }
    zarn::gui::wx::FileBrowseEdit* firmwarePicker() const noexcept { return page_->firmwarePicker(); }
    zarn::String firmwarePath() const { return page_->firmwarePath(); }
    void setFirmwarePath(const zarn::String& path) { page_->setFirmwarePath(path); }
    bool firmwareFileExists() const { return page_->firmwareFileExists(); }
    void startUpload() { onStart(); }
    void updateUploadButton() { updateStartButton(); }

protected:
    bool beforeStart() override;
    std::shared_ptr<Task> createTask() override;

private:
    UploadFirmwareOptionsPage* page_ = nullptr;
};

} // namespace Display
