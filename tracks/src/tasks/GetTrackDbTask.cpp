/*
 * Reads a display's track database into the model given to the task. Once the base class has the
 * device information, the driver downloads the database to a temporary file, and afterDownload()
 * parses that file into the model. Each path ends in finish().
 */
#include "tracks/tasks/GetTrackDbTask.h"

#include "devices/controller/DriverController.h"
#include "devices/transport/Stream.h"
#include "tracks/model/TrackDbFile.h"
#include "tracks/model/TrackDbModel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/os/FileHandle.h"
#include "zarn/os/FileStream.h"

namespace Display {

using zarn::logging::Level;

void GetTrackDbTask::afterTrackDbDeviceInfo() { beginDownload(); }

void GetTrackDbTask::beginDownload()
{
    // On failure the check has already finished the task, so nothing may follow.
    if (!checkTrackDbSupported(trackDbVersion()))
        return;
    makeTempPath();
    transferStream_ = FileWriteStream::open(tempPath_);
    zarn::logging::info("Reading trackdb to temporary file: ", tempPath_);
    postMessage(Level::Info, zarn::translate(u"Reading track database"));
    postCommand(driverCall(&Driver::downloadTrackDb, transferStream_), [this] { afterDownload(); });
}

void GetTrackDbTask::afterDownload()
{
    // The write stream is closed before the same file is opened for reading.
    transferStream_->abort();
    transferStream_.reset();
    try {
        if (!trackDb_)
            throw zarn::InternalException(u"GetTrackDbTask: no track database");
        zarn::TFileStream file(tempPath_, zarn::openmode::kReadShared);
        tracks::TrackDbFile::read(*trackDb_, file);
    } catch (const zarn::Exception& e) {
        finish(Error(Error::Failed, zarn::String(zarn::translate(u"Error loading track database: ")) + e.message()));
        return;
    }
    // Reached with the reading stream already closed by the end of the try block, so the cleanup
    // tied to finished can delete the file.
    finish(Error());
}

std::shared_ptr<GetTrackDbTask> makeGetTrackDbTask(DriverController& controller,
                                                   std::shared_ptr<tracks::TrackDbModel> trackDb)
{
    // Null tells the caller that there is no device to read from.
    if (!controller.hasDevice())
        return nullptr;
    return std::make_shared<GetTrackDbTask>(
        controller.makeTaskArgs(zarn::String(zarn::translate(u"Read Track Database"))), std::move(trackDb));
}

} // namespace Display
