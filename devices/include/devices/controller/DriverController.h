#pragma once
// Display::DriverController: the one object through which the program works on
// displays. It owns the driver service with its thread and the device list,
// remembers the selected device and the open setup, makes the device tasks
// and answers their questions (the user's through its delegate). It lives on
// the GUI thread; only the service and its thread cross threads.

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/base/FirmwareFile.h"
#include "devices/service/Task.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

class AppMainFrame;
class SetupModel;

namespace Display {

class DeviceModel;
class DownloadSetupTask;
class DriverFactory;
class DriverService;
class DriverServiceThread;
class EraseLogTask;
class ObdScanTask;
class ProgramClockTask;
class UploadFirmwareTask;
class UploadSetupTask;
struct UploadSetupOptions;

// The user's decisions that the controller passes on to tasks; the program
// answers them with its task dialogs. Answers as TaskCallback's.
class DriverControllerDelegate {
public:
    virtual ~DriverControllerDelegate();
    // "Save Setup?": the setup must be saved before continuing; 1 cancels.
    virtual int requireSavedSetup(const TaskInfo& info) = 0;
    // 1 cancels.
    virtual int confirmLogErase(const TaskInfo& info) = 0;
    // 1 cancels.
    virtual int confirmDisplayTypeMismatch(const TaskInfo& info, const DeviceInfo& device,
                                           uint16_t setupDisplayType) = 0;
    // 2 updates, 3 goes on without; anything else cancels.
    virtual int offerFirmwareUpdate(const TaskInfo& info, const DeviceInfo& device, const FirmwareFile& firmware) = 0;
    virtual int confirmFirmwareUpdate(const TaskInfo& info, const DeviceInfo& device,
                                      const FirmwareFile& firmware) = 0;
    // 2 proceeds anyway.
    virtual int confirmMemoryUse(const TaskInfo& info, uint64_t requiredBytes, uint64_t availableBytes) = 0;
    virtual int onObdScanComplete(const TaskInfo& info, const zarn::String& scanPath) = 0;
    // 2 with a setup open; otherwise the user is told and 1 cancels.
    virtual int requireOpenSetup(const TaskInfo& info);
    // The locked copy saved beside the setup before it is programmed, when
    // the user's settings ask for it; 5101 cancels, 5117 when not asked.
    virtual int autoSaveLockedSetupWhenProgramming(const TaskInfo& info);
};

class DriverController : public zarn::GuardedObject, public TaskCallback {
public:
    // Starts the service thread. Neither argument is owned; both outlive the
    // controller.
    DriverController(AppMainFrame* mainFrame, DriverControllerDelegate* userDelegate);
    // Aborts every queued command, then joins the service thread once its
    // current command has returned.
    ~DriverController() override;
    DriverController(const DriverController&) = delete;
    DriverController& operator=(const DriverController&) = delete;

    DriverService& service() noexcept { return *service_; }
    DeviceModel& deviceModel() noexcept { return *deviceModel_; }

    // The setup open in the main frame; each task takes a strong reference
    // when it is made.
    void setSetup(std::weak_ptr<SetupModel> setup) { currentSetup_ = std::move(setup); }

    const std::shared_ptr<DriverFactory>& selectedFactory() const noexcept { return selectedFactory_; }
    void setSelectedFactory(std::shared_ptr<DriverFactory> factory);
    // Selects the device list's first device when none is selected; whether a
    // device is selected now.
    bool hasDevice();

    // The device the next task runs on; replaces the current one.
    void setDevice(std::shared_ptr<DriverFactory> device);
    // The current device, the list's first display when none is set; empty
    // without any display.
    std::shared_ptr<DriverFactory> ensureDevice();
    // The runners: each returns its task unstarted, or empty without a
    // display (nothing is shown then).
    std::shared_ptr<UploadFirmwareTask> runUploadFirmwareTask(const zarn::String& firmwarePath);
    // With no setup file in the options the open setup goes: it must be open
    // and saved, and a prompt answered with cancel returns empty.
    std::shared_ptr<UploadSetupTask> runUploadSetupTask(const UploadSetupOptions& options);
    std::shared_ptr<EraseLogTask> runEraseLogTask();

    TaskArgs makeTaskArgs(const zarn::String& title);
    // A plain task, without the device check (the device list's refresh).
    std::shared_ptr<Task> createTask(const zarn::String& title);

    // Each returns an empty pointer without a device; none starts its task.
    std::shared_ptr<ProgramClockTask> programClock();
    // Asks to save the setup first; a cancel returns empty.
    std::shared_ptr<DownloadSetupTask> downloadSetup(const zarn::String& targetPath);
    std::shared_ptr<UploadFirmwareTask> uploadFirmware(const zarn::String& firmwarePath);
    std::shared_ptr<EraseLogTask> eraseLog();
    // "Scan Vehicle OBDII", watching the device list for the display's return.
    std::shared_ptr<ObdScanTask> scanObd();
    // Made with the setup upload task.
    std::shared_ptr<UploadSetupTask> uploadSetup(const UploadSetupOptions& options);

    // TaskCallback.
    std::shared_ptr<DriverFactory> driverFactory() override;
    int confirmEraseLog(Task& task) override;
    int confirmMemory(Task& task, uint64_t requiredBytes, uint64_t availableBytes) override;
    int confirmDisplayType(Task& task, const DeviceInfo& device, uint16_t setupTypeId) override;
    int offerFirmwareUpdate(Task& task, const DeviceInfo& device, const FirmwareFile& file) override;
    int requireFirmwareUpdate(Task& task, const DeviceInfo& device, const FirmwareFile& file) override;
    FirmwareFile newerFirmware(const DeviceInfo& device) override;
    std::vector<FirmwareFile> firmwareFiles(Task& task, const DeviceInfo& device, int kind) override;
    int scanFinished(Task& task, const zarn::String& path) override;

    // "Firmware" in the documents application folder, created when missing.
    static zarn::String firmwareFolder();
    // Kind 0 the model's firmware prefixes, 1 its OBD-II applet prefixes;
    // empty for other kinds and records without a descriptor.
    static std::vector<zarn::String> firmwareFilePrefixes(const DeviceInfo& device, int kind);
    // The "*.bin" files of the firmware folder whose names begin with one of
    // the prefixes (case counts), newest first; files without a version last.
    static std::vector<FirmwareFile> firmwareFiles(const std::vector<zarn::String>& prefixes);
    static FirmwareFile newestFirmware(const std::vector<zarn::String>& prefixes);

private:
    template <typename T, typename... A>
    std::shared_ptr<T> makeDeviceTask(const zarn::String& title, A&&... arguments);
    DriverControllerDelegate& delegate() const;

    std::unique_ptr<DriverService> service_;
    std::unique_ptr<DriverServiceThread> serviceThread_;
    AppMainFrame* mainFrame_ = nullptr;
    DriverControllerDelegate* userDelegate_ = nullptr;
    std::weak_ptr<SetupModel> currentSetup_;
    std::shared_ptr<DriverFactory> selectedFactory_;
    std::unique_ptr<DeviceModel> deviceModel_;
};

} // namespace Display
