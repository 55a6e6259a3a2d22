/*
 * Erases the log of a display on request and ends once the display is ready again.
 */
#include "devices/tasks/EraseLogTask.h"

#include "devices/drivers/DriverInfo.h"
#include "zarn/base/Format.h"

namespace Display {

EraseLogTask::EraseLogTask(const TaskArgs& args) : Task(args) {}

void EraseLogTask::start()
{
    logStart();
    asyncOpenDriver([this] { afterOpen(); });
}

void EraseLogTask::afterOpen()
{
    const std::shared_ptr<const DriverInfo> descriptor = driver_ ? driver_->driverInfo() : nullptr;
    // Without a descriptor nothing tells whether there is a log: say so
    // rather than report an erase that never happened.
    if (!descriptor) {
        finish(Error(Error::Failed,
                     zarn::translate(u"Display type is not supported for this action (invalid driver info)")));
        return;
    }
    // A display without a log has nothing to erase and goes straight to the final wait.
    if (descriptor->isLogger())
        eraseIfNotEmpty();
    else
        afterEraseLog();
}

// Unlike eraseLoggerIfNotEmpty in Task, this asks for no confirmation: the erase is the very
// purpose of the task.
void EraseLogTask::eraseIfNotEmpty()
{
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Checking for log data"));
    postCommand(driverCall(&Driver::isLogEmpty), [this](bool empty) {
        if (empty)
            afterEraseLog();
        else
            eraseLogger();
    });
}

void EraseLogTask::afterEraseLog()
{
    // The outcome of this wait becomes the result of the task.
    waitForDeviceReady([this](const Error& error) { finish(error); });
}

} // namespace Display
