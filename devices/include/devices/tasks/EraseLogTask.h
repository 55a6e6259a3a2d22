#pragma once
// Display::EraseLogTask: erases a logger's data (without asking: that is what
// the user asked for) and waits for the display to come back.

#include "devices/service/Task.h"

namespace Display {

class EraseLogTask : public Task {
public:
    explicit EraseLogTask(const TaskArgs& args);

    void start() override;

protected:
    void afterEraseLog() override;

private:
    void afterOpen();
    // "Checking for log data": an empty log goes on at once, else eraseLogger.
    void eraseIfNotEmpty();
};

} // namespace Display
