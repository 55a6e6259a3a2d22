#pragma once
// Display::ProgramClockTask: sets the display's clock from the computer's
// local time; ends as soon as the driver has set it.

#include "devices/service/Task.h"

namespace Display {

class ProgramClockTask : public Task {
public:
    explicit ProgramClockTask(const TaskArgs& args);

    void start() override;

private:
    void programLocalTime();
};

} // namespace Display
