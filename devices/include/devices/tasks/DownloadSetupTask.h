#pragma once
// Display::DownloadSetupTask: reads the setup stored on the display into a
// file. The transfer is not one of the task's streams: a cancel does not cut
// it short, and the task ends with the download's result.

#include <memory>

#include "devices/service/Task.h"

namespace Display {

class DownloadSetupTask : public Task {
public:
    DownloadSetupTask(const TaskArgs& args, zarn::String targetPath);

    void start() override;

    const zarn::String& targetPath() const noexcept { return targetPath_; }

protected:
    void afterGetBootCodeVersion() override;
    void afterGetDeviceInfo() override;

private:
    void downloadSetup();
    // Closes and lets go of the target file.
    void closeDownload();

    zarn::String targetPath_;
    std::shared_ptr<Stream> downloadStream_;
};

} // namespace Display
