#pragma once
// Waits for a child's output and for its end. Data on a pipe is read as it
// arrives; at the child's end both pipes are read once more and, unless the
// process is synchronous, finished is emitted on the GUI thread.

#include <atomic>

#include "zarn/base/Signal.h"
#include "zarn/thread/Thread.h"

namespace zarn {

class Process;

class ProcessMonitorThread : public Thread {
public:
    // wakeFd: the process's eventfd, written to stop the loop or to have it
    // look again at which pipes to read.
    ProcessMonitorThread(Process& process, int pidfd, int wakeFd, bool synchronous);
    ~ProcessMonitorThread() override;

    // Clears a stop left from before, then starts.
    void start() override;

    Signal<> finished;

protected:
    void run() override;
    void requestStop() override;

private:
    Process& process_;
    int pidfd_;
    int wakeFd_;
    bool synchronous_;
    std::atomic<bool> stopRequested_{false};
};

} // namespace zarn
