#pragma once
// Display::ProgramTrackDbTask: writes the program's track database to the
// display in the format the display takes.

#include "tracks/tasks/TrackDbTask.h"

namespace Display {

class DriverController;

class ProgramTrackDbTask : public TrackDbTask {
public:
    using TrackDbTask::TrackDbTask;

protected:
    void afterTrackDbDeviceInfo() override;

private:
    void exportTrackDb();
    void afterProgramTrackDb();
};

// "Program Track Database"; empty without a device. The task is not started.
std::shared_ptr<ProgramTrackDbTask> makeProgramTrackDbTask(DriverController& controller,
                                                           std::shared_ptr<tracks::TrackDbModel> trackDb);

} // namespace Display
