/*
 * Programs a firmware file into a display. The hooks chain the steps: log check, boot code
 * version, device info with its family check, upload, and a final wait until the display is ready.
 */
#include "devices/tasks/UploadFirmwareTask.h"

#include "devices/drivers/DriverInfo.h"
#include "devices/transport/Stream.h"

namespace Display {

UploadFirmwareTask::UploadFirmwareTask(const TaskArgs& args, zarn::String firmwarePath)
    : Task(args), firmwarePath_(std::move(firmwarePath))
{
}

void UploadFirmwareTask::start()
{
    logStart();
    asyncOpenDriver([this] {
        const std::shared_ptr<const DriverInfo> descriptor = driver_ ? driver_->driverInfo() : nullptr;
        // Without a driver description the display is treated like one that has no log.
        if (descriptor && descriptor->isLogger())
            eraseLoggerIfNotEmpty();
        else
            afterEraseLog();
    });
}

void UploadFirmwareTask::afterEraseLog() { getBootCodeVersion(); }

void UploadFirmwareTask::afterGetBootCodeVersion() { getDeviceInfo(); }

void UploadFirmwareTask::afterGetDeviceInfo() { firmwareStream_ = uploadFirmware(firmwarePath_); }

void UploadFirmwareTask::afterUploadFirmware()
{
    waitForDeviceReady([this](const Error& error) { finish(error); });
}

} // namespace Display
