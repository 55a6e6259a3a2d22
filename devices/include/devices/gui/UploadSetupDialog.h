#pragma once
// Sends the open setup to the display the user picks, optionally with the
// editable setup for later downloading. The controller's runner asks for an
// open, saved setup before the task is made; a declined prompt leaves the
// dialog choosing. GUI thread only.

#include <memory>

#include "devices/tasks/UploadSetupTask.h"
#include "devices/gui/DeviceTaskDialog.h"
#include "zarn/settings/SettingsProperty.h"

namespace zarn::gui::wx {
class CheckBox;
}

namespace Display {

// "Display Selection", then "Upload original setup", kept for the next dialog.
class UploadSetupOptionsPage : public DeviceTaskOptionsPage {
public:
    UploadSetupOptionsPage(wxWindow* parent, DriverController& controller);
    ~UploadSetupOptionsPage() override;

    // What the dialog asks of the task: the open setup, checked for a
    // firmware update, nothing accepted without asking.
    UploadSetupTaskOptions uploadOptions() const;
    // Empty without a selected display or when a prompt was declined.
    std::shared_ptr<UploadSetupTask> createTask();

    zarn::gui::wx::CheckBox* uploadOriginalCheckBox() const noexcept { return uploadOriginal_; }

private:
    zarn::gui::wx::CheckBox* uploadOriginal_ = nullptr;
    zarn::SettingsPropertyList settings_;
};

class UploadSetupDialog : public DeviceTaskDialog {
public:
    UploadSetupDialog(wxWindow* parent, DriverController& controller);

    UploadSetupOptionsPage* uploadPage() const noexcept { return page_; }
    void startUpload() { onStart(); }
    void updateUploadButton() { updateStartButton(); }

protected:
    std::shared_ptr<Task> createTask() override;

private:
    UploadSetupOptionsPage* page_ = nullptr;
};

} // namespace Display
