#pragma once
// Display::UploadFirmwareTask: programs a firmware file. A logger's data is
// erased first, after asking; the task ends when the display is back.

#include <memory>

#include "devices/service/Task.h"

namespace Display {

class UploadFirmwareTask : public Task {
public:
    UploadFirmwareTask(const TaskArgs& args, zarn::String firmwarePath);

    void start() override;

    const zarn::String& firmwarePath() const noexcept { return firmwarePath_; }

protected:
    void afterEraseLog() override;
    void afterGetBootCodeVersion() override;
    void afterGetDeviceInfo() override;
    void afterUploadFirmware() override;

private:
    zarn::String firmwarePath_;
    std::shared_ptr<Stream> firmwareStream_;
};

} // namespace Display
