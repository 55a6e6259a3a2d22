/*
 * Writes a track database to a display. Once the base class has the device information, the model
 * is exported to a temporary file in a form chosen by the display's version, and the driver
 * uploads that file. The task finishes only after the wait for the device has ended.
 */
#include "tracks/tasks/ProgramTrackDbTask.h"

#include <algorithm>

#include "devices/controller/DriverController.h"
#include "devices/transport/Stream.h"
#include "tracks/model/TrackDbFile.h"
#include "tracks/model/TrackDbModel.h"
#include "zarn/os/Files.h"
#include "zarn/base/Exception.h"
#include "zarn/os/FileHandle.h"
#include "zarn/os/FileStream.h"

namespace Display {

using zarn::logging::Level;

void ProgramTrackDbTask::afterTrackDbDeviceInfo() { exportTrackDb(); }

void ProgramTrackDbTask::exportTrackDb()
{
    const NumberPair version = trackDbVersion();
    if (!checkTrackDbSupported(version))
        return;
    postMessage(Level::Info, zarn::translate(u"Exporting Track Database"));
    makeTempPath();
    try {
        if (!trackDb_)
            throw zarn::InternalException(u"ProgramTrackDbTask: no track database");
        zarn::TFileStream file(tempPath_, zarn::openmode::kCreateWrite);
        // The only call given the new file between its creation and the upload, so what it writes
        // there is what the display receives.
        tracks::TrackDbFile::checkVersion(zarn::fromUtf8(std::string_view(version.text())), *trackDb_, file);
        // Closed inside the try block, before FileReadStream opens the same path.
        file.close();
    } catch (const zarn::Exception& e) {
        finish(Error(Error::Failed, e.message()));
        return;
    }
    transferStream_ = FileReadStream::open(tempPath_, u"Track Database");
    // The size is signed, so it is held at zero before the cast: -1 would otherwise be shown as
    // 18446744073709551615 bytes.
    postMessage(Level::Info, zarn::translate(u"Programming track database (%0)")
                                 .arg(zarn::formatBinarySize(static_cast<uint64_t>(std::max<int64_t>(0, transferStream_->size())))));
    postCommand(driverCall(&Driver::uploadTrackDb, transferStream_), [this] { afterProgramTrackDb(); });
}

void ProgramTrackDbTask::afterProgramTrackDb()
{
    // The result of the wait becomes the result of the task, so a device that does not come back
    // ready can still fail it.
    waitForDeviceReady([this](const Error& error) { finish(error); });
}

std::shared_ptr<ProgramTrackDbTask> makeProgramTrackDbTask(DriverController& controller,
                                                           std::shared_ptr<tracks::TrackDbModel> trackDb)
{
    if (!controller.hasDevice())
        return nullptr;
    return std::make_shared<ProgramTrackDbTask>(
        controller.makeTaskArgs(zarn::String(zarn::translate(u"Program Track Database"))), std::move(trackDb));
}

} // namespace Display
