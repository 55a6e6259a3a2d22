// The runners the task dialogs and automation start device tasks through.

#include "devices/controller/DriverController.h"
#include "devices/tasks/EraseLogTask.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "devices/tasks/UploadSetupTask.h"
#include "zarn/base/Format.h"

namespace Display {

namespace {
// The prompt answers the runners act on (the toolkit's cancel and ignore ids).
constexpr int kRunnerPromptCancel = 5101;
constexpr int kRunnerPromptIgnore = 5117;
constexpr int kRunnerCancel = 1;
constexpr int kRunnerContinue = 2;
} // namespace

int DriverControllerDelegate::requireOpenSetup(const TaskInfo& info)
{
    return info.setup ? kRunnerContinue : kRunnerCancel;
}

int DriverControllerDelegate::autoSaveLockedSetupWhenProgramming(const TaskInfo&)
{
    return kRunnerPromptIgnore;
}

void DriverController::setDevice(std::shared_ptr<DriverFactory> device)
{
    setSelectedFactory(std::move(device));
}

std::shared_ptr<DriverFactory> DriverController::ensureDevice()
{
    hasDevice();
    return selectedFactory();
}

std::shared_ptr<UploadSetupTask> DriverController::runUploadSetupTask(const UploadSetupOptions& options)
{
    if (!ensureDevice())
        return nullptr;
    TaskArgs args = makeTaskArgs(zarn::String(zarn::translate(u"Upload setup")));
    // A named file (automation) needs no open setup and nothing saved.
    if (options.setupFile.empty()) {
        DriverControllerDelegate& user = delegate();
        if (user.requireOpenSetup(args.info) == kRunnerCancel)
            return nullptr;
        if (user.requireSavedSetup(args.info) == kRunnerCancel)
            return nullptr;
        if (args.info.setup && user.autoSaveLockedSetupWhenProgramming(args.info) == kRunnerPromptCancel)
            return nullptr;
    }
    return std::make_shared<UploadSetupTask>(args, options);
}

std::shared_ptr<UploadFirmwareTask> DriverController::runUploadFirmwareTask(const zarn::String& firmwarePath)
{
    return uploadFirmware(firmwarePath);
}

std::shared_ptr<EraseLogTask> DriverController::runEraseLogTask()
{
    return eraseLog();
}

} // namespace Display
