/*
 * Reads the setup from a display into the file the caller named. The hooks lead from the boot code
 * version to the device info and then to the transfer, whose completion closes the file and ends
 * the task. The target is opened only at that last step, so an earlier failure does not touch it.
 */
#include "devices/tasks/DownloadSetupTask.h"

#include "devices/service/DriverService.h"
#include "devices/transport/Stream.h"
#include "zarn/base/Logger.h"

namespace Display {

DownloadSetupTask::DownloadSetupTask(const TaskArgs& args, zarn::String targetPath)
    : Task(args), targetPath_(std::move(targetPath))
{
}

void DownloadSetupTask::start()
{
    logStart();
    asyncOpenDriver([this] { getBootCodeVersion(); });
}

void DownloadSetupTask::afterGetBootCodeVersion() { getDeviceInfo(); }

void DownloadSetupTask::afterGetDeviceInfo() { downloadSetup(); }

void DownloadSetupTask::downloadSetup()
{
    // A cancelled task leaves the target file as it was.
    if (!isRunning()) {
        finish(Error(Error::Aborted));
        return;
    }
    // Once the display sends the setup, a cancel lets the transfer end.
    runRestToItsEnd();
    downloadStream_ = FileWriteStream::open(targetPath_);
    if (auto* logger = zarn::logging::getLogger()) {
        logger->info("Downloading to temporary file: ", targetPath_);
        logger->flush();
    }
    std::shared_ptr<Task> self = sharedTask();
    // The command works on its own copies and never reaches into the task.
    auto download = [driver = driver_, stream = downloadStream_, service = service_]() -> Error {
        if (!driver)
            return Error(Error::NotOpen);
        // Held until the download returns, so stopping the service can interrupt a transfer that
        // cancel now leaves alone.
        const std::shared_ptr<void> interruptible = interruptOnStop(service, driver);
        return driver->downloadSetup(stream);
    };
    // The file is closed before the task ends, whatever the result.
    auto downloaded = [self](const Error& error) {
        auto* task = static_cast<DownloadSetupTask*>(self.get());
        task->guarded([&] {
            task->closeDownload();
            task->finish(error);
        });
    };
    postWithRule(makeCommand(std::move(download), std::move(downloaded)));
    // postWithRule may have ended the task on the spot; the completion that closes the file would
    // then not run.
    if (isFinished())
        closeDownload();
}

void DownloadSetupTask::closeDownload()
{
    if (!downloadStream_)
        return;
    downloadStream_->abort();
    downloadStream_.reset();
}

} // namespace Display
