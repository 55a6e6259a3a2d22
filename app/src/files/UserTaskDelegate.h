#pragma once
// The decisions a device task or a save command needs from the user: save the
// open setup first, wait for a display, accept a log erase, a display-type
// mismatch, a firmware update or a setup that may not fit in memory.
// DefaultUserTaskDelegate asks them with task dialogs over the task's window.

#include <cstdint>
#include <functional>
#include <memory>

#include "devices/drivers/DeviceInfo.h"
#include "devices/base/FirmwareFile.h"
#include "devices/service/Task.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

class wxWindow;
class SetupModel;

namespace vantic::files {

// Process-wide: which prompts about files may be shown. Interactive use keeps
// kInteractiveFileOperations; automation calls replace it for their length.
inline constexpr int kAllowFileOverwrite = 1;
inline constexpr int kSilentFileOverwrite = 2;
inline constexpr int kDiscardModifiedFiles = 4;
inline constexpr int kPromptSaveModified = 8;
inline constexpr int kUpdateRecentFiles = 16;
inline constexpr int kInteractiveFileOperations = kAllowFileOverwrite | kPromptSaveModified | kUpdateRecentFiles;
int& fileOperationFlags();

class UserTaskDelegate {
public:
    enum class Result : int { Cancel = 1, Continue = 2, Skip = 3 };

    virtual ~UserTaskDelegate();

    virtual Result requireSavedSetup(const Display::TaskInfo& info) = 0;
    virtual Result saveSetup(const Display::TaskInfo& info) = 0;
    virtual Result saveSetupAs(const Display::TaskInfo& info) = 0;
    virtual Result saveSetupNewVersion(const Display::TaskInfo& info) = 0;
    virtual Result saveSetupTo(const Display::TaskInfo& info, const zarn::String& path) = 0;
    virtual Result saveScreenPackage(const Display::TaskInfo& info) = 0;
    // The signal fires when a display connects; it ends the wait by itself.
    virtual Result waitForDisplay(const Display::TaskInfo& info, const zarn::Signal0& displayConnected) = 0;
    virtual Result confirmLogErase(const Display::TaskInfo& info) = 0;
    virtual Result confirmDisplayTypeMismatch(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                              uint16_t setupDisplayType) = 0;
    virtual Result offerFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                       const FirmwareFile& firmware) = 0;
    virtual Result confirmFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                         const FirmwareFile& firmware) = 0;
    virtual Result confirmMemoryUse(const Display::TaskInfo& info, uint64_t requiredBytes,
                                    uint64_t availableBytes) = 0;
    virtual Result onObdScanComplete(const Display::TaskInfo& info, const zarn::String& scanPath) = 0;
    virtual void reportSetupNotOpen(const Display::TaskInfo& info) = 0;
    virtual void reportError(const Display::TaskInfo& info, const zarn::String& text) = 0;
    // Continue with an open setup; otherwise reportSetupNotOpen and Cancel.
    virtual Result requireOpenSetup(const Display::TaskInfo& info);
};

// The window prompts belong to: the task's owner frame.
using TaskParentResolver = std::function<wxWindow*(const Display::TaskInfo&)>;

class DefaultUserTaskDelegate : public UserTaskDelegate {
public:
    // Without a resolver the prompts take the application's top window.
    explicit DefaultUserTaskDelegate(TaskParentResolver parentOf = {});
    ~DefaultUserTaskDelegate() override;

    // Emitted after each successful save with the saved setup.
    zarn::Signal<std::shared_ptr<SetupModel>> setupSaved;

    Result requireSavedSetup(const Display::TaskInfo& info) override;
    Result saveSetup(const Display::TaskInfo& info) override;
    Result saveSetupAs(const Display::TaskInfo& info) override;
    Result saveSetupNewVersion(const Display::TaskInfo& info) override;
    Result saveSetupTo(const Display::TaskInfo& info, const zarn::String& path) override;
    Result saveScreenPackage(const Display::TaskInfo& info) override;
    Result waitForDisplay(const Display::TaskInfo& info, const zarn::Signal0& displayConnected) override;
    Result confirmLogErase(const Display::TaskInfo& info) override;
    Result confirmDisplayTypeMismatch(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                      uint16_t setupDisplayType) override;
    Result offerFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                               const FirmwareFile& firmware) override;
    Result confirmFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                 const FirmwareFile& firmware) override;
    Result confirmMemoryUse(const Display::TaskInfo& info, uint64_t requiredBytes, uint64_t availableBytes) override;
    Result onObdScanComplete(const Display::TaskInfo& info, const zarn::String& scanPath) override;
    void reportSetupNotOpen(const Display::TaskInfo& info) override;
    void reportError(const Display::TaskInfo& info, const zarn::String& text) override;

private:
    wxWindow* parentOf(const Display::TaskInfo& info) const;

    TaskParentResolver parentOf_;
};

// What the setup browse dialog is asked for and, after OK, what was chosen.
struct BrowseSetupRequest {
    // 2 saves a setup, 4 a screen package.
    int mode = 2;
    zarn::String title;
    uint16_t displayType = 0;
    zarn::String folder;
    zarn::String path;
    zarn::String notes;
};
// True when the user chose a file; the request then holds the choice.
bool browseSetupForTask(wxWindow* parent, BrowseSetupRequest& request);
// Tests answer the browse dialog; empty restores the dialog.
void setBrowseSetupRunner(std::function<bool(wxWindow*, BrowseSetupRequest&)> runner);

} // namespace vantic::files
