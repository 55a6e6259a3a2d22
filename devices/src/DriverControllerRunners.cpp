// The runners the task dialogs and automation start device tasks through.

#include "devices/DriverController.h"
#include "devices/EraseLogTask.h"
#include "devices/UploadFirmwareTask.h"

namespace Display {

void DriverController::setDevice(std::shared_ptr<DriverFactory> device)
{
    setSelectedFactory(std::move(device));
}

std::shared_ptr<DriverFactory> DriverController::ensureDevice()
{
    hasDevice();
    return selectedFactory();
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
