#pragma once
// Display::TrackDbTask: what the two track-database tasks share. Both open the
// display, read its boot-code version and device record, then move the
// database through a temporary file that goes when the task ends.

#include <memory>

#include "devices/base/NumberPair.h"
#include "devices/service/Task.h"
#include "zarn/base/String.h"

namespace tracks {
class TrackDbModel;
}

namespace Display {

class Stream;

class TrackDbTask : public Task {
public:
    TrackDbTask(TaskArgs args, std::shared_ptr<tracks::TrackDbModel> trackDb);
    ~TrackDbTask() override;

    void start() override;

    const std::shared_ptr<tracks::TrackDbModel>& trackDb() const noexcept { return trackDb_; }
    // Empty until the transfer begins; the file is removed when the task ends.
    const zarn::String& tempPath() const noexcept { return tempPath_; }

protected:
    void afterGetBootCodeVersion() override;
    // After the device record has been stored and logged.
    virtual void afterTrackDbDeviceInfo() = 0;

    // The track-database format the opened display takes; separator 0 when it
    // has none (or no driver or descriptor says).
    NumberPair trackDbVersion() const;
    // Finishes with code 2 when the display has no track database.
    bool checkTrackDbSupported(const NumberPair& version);
    // A new temporary file for the transfer.
    void makeTempPath();

    std::shared_ptr<tracks::TrackDbModel> trackDb_;
    zarn::String tempPath_;
    // Not one of the task's streams: a cancel does not cut the transfer short.
    std::shared_ptr<Stream> transferStream_;

private:
    void removeTempFile();

    bool tempRemoved_ = false;
};

} // namespace Display
