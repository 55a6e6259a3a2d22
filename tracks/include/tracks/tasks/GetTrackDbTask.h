#pragma once
// Display::GetTrackDbTask: reads the display's track database into the
// program's.

#include "tracks/tasks/TrackDbTask.h"

namespace Display {

class DriverController;

class GetTrackDbTask : public TrackDbTask {
public:
    using TrackDbTask::TrackDbTask;

protected:
    void afterTrackDbDeviceInfo() override;

private:
    void beginDownload();
    void afterDownload();
};

// "Read Track Database"; empty without a device. The task is not started.
std::shared_ptr<GetTrackDbTask> makeGetTrackDbTask(DriverController& controller,
                                                   std::shared_ptr<tracks::TrackDbModel> trackDb);

} // namespace Display
