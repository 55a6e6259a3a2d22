#pragma once
// Reads the setup stored on a display into a temporary file and saves it
// where the user chooses; the main window then opens it. The save goes
// through the store's atomic save, so a failed save leaves the chosen file
// as it was. The temporary file goes once the task has ended, whatever the
// task or the save came to, and with the dialog.

#include <cstdint>
#include <functional>

#include "devices/gui/DeviceTaskDialog.h"

namespace Display {

// The save question: the suggestion going in, the user's choice coming out.
struct DownloadSaveRequest {
    uint16_t displayType = 0;
    zarn::String folder;
    zarn::String fileName;  // empty when the suggestion is a folder
    zarn::String notes;
    zarn::String chosenPath;
};

// What the program around the dialog supplies.
struct DownloadSetupHooks {
    // True when the user chose a path (and notes) in the request; empty
    // uses the system's save dialog.
    std::function<bool(wxWindow* parent, DownloadSaveRequest& request)> chooseTarget;
    // Opens the saved setup in the main window.
    std::function<void(const zarn::String& path)> openSaved;
    // A new temporary file name with the prefix; empty uses the system's
    // temporary folder.
    std::function<zarn::String(const zarn::String& prefix)> tempFileName;
};

class DownloadSetupDialog : public DeviceTaskDialog {
public:
    DownloadSetupDialog(wxWindow* parent, DriverController& controller, DownloadSetupHooks hooks = {});
    ~DownloadSetupDialog() override;

    // True when saved, false when the user cancelled; throws zarn::Exception
    // when the download cannot be read or the target cannot be written.
    bool saveDownloadedSetup();

    const zarn::String& downloadPath() const noexcept { return downloadPath_; }
    const zarn::String& savedPath() const noexcept { return savedPath_; }

protected:
    bool beforeStart() override;
    std::shared_ptr<Task> createTask() override;
    bool taskEnded(int state) override;

private:
    void removeDownload();

    DownloadSetupHooks hooks_;
    zarn::String downloadPath_;
    zarn::String savedPath_;
};

} // namespace Display
