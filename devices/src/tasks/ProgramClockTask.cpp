/*
 * Sets the display's clock to local time with a single command, whose successful completion ends
 * the task.
 */
#include "devices/tasks/ProgramClockTask.h"

#include "zarn/base/Format.h"

namespace Display {

ProgramClockTask::ProgramClockTask(const TaskArgs& args) : Task(args) {}

void ProgramClockTask::start()
{
    logStart();
    asyncOpenDriver([this] { programLocalTime(); });
}

void ProgramClockTask::programLocalTime()
{
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Programming local time"));
    postCommand(driverCall(&Driver::programLocalTime), [this] { finish(Error()); });
}

} // namespace Display
