#pragma once
// A console child program with its standard streams on pipes. What it writes
// is collected; its end is reported with its exit code and a final status.
// The command line is split by the Windows quoting rules and started directly,
// with no shell. Every child is reaped.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/os/PipeReader.h"
#include "zarn/os/ProcessStatus.h"
#include "zarn/os/ProcessSystem.h"
#include "zarn/os/UniqueFd.h"

namespace zarn {

class ProcessMonitorThread;

class Process : public RefCountedGuardedObject {
public:
    explicit Process(ProcessSystem& system = realProcessSystem());
    // Kills a child that still runs (status Terminating), waits for it and
    // reaps it; emits nothing.
    ~Process() override;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the child. A child that runs (status below Closing) throws
    // zarn::Exception "Process already running"; one being closed or
    // terminated is waited for and finished first. Any other failure sets
    // FailedToStart and reaches the caller.
    void start(const String& commandLine);
    // The same with the program (first item) and its arguments as they are:
    // nothing is split or quoted, so no argument can become two. The command
    // line shown is the items joined by blanks.
    void start(const std::vector<String>& arguments);
    // Asks the child to close (SIGTERM); status Closing.
    void close();
    // Kills the child (SIGKILL); status Terminating, and it ends Terminated
    // with exit code kProcessKilledExitCode.
    void kill();
    // The same as kill: stops a child that runs; nothing once it has ended.
    void terminate() { kill(); }
    // Waits at most 200 ms for the child's end; when it has ended, finishes it
    // here and now. Returns whether it has ended.
    bool pollExit();
    // Reaps the ended child, sets its final status, stops the monitor, closes
    // the pipes and emits statusChanged. Does nothing when the status is
    // already final or the child still runs.
    void onFinished();
    void processEnded() { onFinished(); }

    // Everything the child wrote on its standard output and not yet taken.
    std::string takeOutput();
    // The same for its standard error (empty with mergeStdErr).
    std::string takeErrorOutput();

    // Before start: standard error goes into the output pipe.
    void setMergeStdErr(bool merge) noexcept { mergeStdErr_ = merge; }
    bool mergeStdErr() const noexcept { return mergeStdErr_; }
    // Before start: pipe notifications are emitted on the monitor thread and
    // the end is left to pollExit.
    void setSynchronous(bool synchronous) noexcept { synchronous_ = synchronous; }
    bool synchronous() const noexcept { return synchronous_; }

    ProcessStatus status() const;
    uint32_t exitCode() const;
    const String& commandLine() const noexcept { return commandLine_; }
    // The child's pid; -1 when there is none.
    pid_t processId() const;

    PipeReader& standardOutput() noexcept { return stdOut_; }
    PipeReader& standardError() noexcept { return stdErr_; }

    // (exit code, final status), on the thread that finished the child.
    Signal<int, ProcessStatus> statusChanged;

private:
    bool hasChild() const noexcept { return child_.pid > 0; }
    // Waits for the monitor's thread to end and deletes it.
    void dropMonitor();
    void wakeMonitor();
    // Reaps the child and closes everything it was given.
    ChildEnd reapChild();
    void setStatus(ProcessStatus status);
    void startArguments(const std::vector<std::string>& argv, const String& shown);

    ProcessSystem& system_;
    mutable std::mutex mutex_;
    bool mergeStdErr_ = false;
    bool synchronous_ = false;
    String commandLine_;
    ChildHandles child_;
    PipeReader stdOut_;
    PipeReader stdErr_;
    ProcessStatus status_ = ProcessStatus::Idle;
    uint32_t exitCode_ = 0;
    UniqueFd wake_;
    std::unique_ptr<ProcessMonitorThread> monitor_;
};

} // namespace zarn

namespace zarn {

// Starts a program from a command line (split as for Process) in a session of
// its own, with no monitoring; it is reaped when it ends. Throws
// WinApiException "CreateProcess".
void startDetached(const String& commandLine, ProcessSystem& system = realProcessSystem());

// Starts a program with administrator rights through pkexec, in the program's
// folder, with parameters split by the Windows quoting rules. False when it
// could not be started (pkexec missing); the user's answer to the password
// question comes later, to pkexec.
bool runElevated(const String& programPath, const String& parameters, ProcessSystem& system = realProcessSystem());

} // namespace zarn
