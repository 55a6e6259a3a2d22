/*
 * Holds the steps shared by the tasks that move a track database to or from a display. start()
 * opens the driver, then come the boot code version and the device information, and
 * afterTrackDbDeviceInfo() hands over to the derived task. It also owns the temporary file and the
 * stream on it.
 */
#include "tracks/tasks/TrackDbTask.h"

#include "devices/drivers/DriverInfo.h"
#include "devices/transport/Stream.h"
#include "tracks/model/TrackDbModel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Files.h"

namespace Display {

TrackDbTask::TrackDbTask(TaskArgs args, std::shared_ptr<tracks::TrackDbModel> trackDb)
    : Task(std::move(args)), trackDb_(std::move(trackDb))
{
    // The temporary file is of no use once the task is over, whatever the result.
    finished.connect(this, &TrackDbTask::removeTempFile);
}

TrackDbTask::~TrackDbTask() { removeTempFile(); }

void TrackDbTask::start()
{
    guarded([this] {
        logStart();
        asyncOpenDriver([this] { getBootCodeVersion(); });
    });
}

void TrackDbTask::afterGetBootCodeVersion()
{
    getDeviceInfo([this] { afterTrackDbDeviceInfo(); });
}

NumberPair TrackDbTask::trackDbVersion() const
{
    // Without driver information the result is an empty pair, which the support check is meant to
    // turn down.
    if (!driver_ || !driver_->driverInfo())
        return {};
    return driver_->driverInfo()->trackDbVersion(deviceInfo_);
}

// False means that the task has already been finished with an error; the caller must simply
// return.
bool TrackDbTask::checkTrackDbSupported(const NumberPair& version)
{
    if (version.separator() != 0)
        return true;
    finish(Error(Error::Failed, zarn::translate(u"Track database is not supported by the display")));
    return false;
}

void TrackDbTask::makeTempPath()
{
    tempPath_ = zarn::GenerateTemporaryFileName(u"trackdb", zarn::String());
    tempRemoved_ = false;
}

// Runs on finished and again from the destructor; tempRemoved_ makes the second run do nothing,
// even if the deletion failed.
void TrackDbTask::removeTempFile()
{
    // The stream holds the file open: close it before the file goes.
    if (transferStream_) {
        transferStream_->abort();
        transferStream_.reset();
    }
    if (tempPath_.empty() || tempRemoved_)
        return;
    tempRemoved_ = true;
    if (!zarn::deleteFile(tempPath_))
        zarn::logging::warning("TrackDbTask: cannot remove the temporary file ", tempPath_);
}

} // namespace Display
