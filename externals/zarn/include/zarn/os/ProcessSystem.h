#pragma once
// The operating-system side of child processes, behind a small interface so
// that tests can stand in for it. The real one starts programs directly with
// posix_spawn (no shell), on pipes made with O_CLOEXEC, and hands out a pidfd
// for each child.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zarn/os/UniqueFd.h"

namespace zarn {

// A started child: its pid, a descriptor that turns readable when it ends, and
// the parent's ends of its standard streams (error is empty when it shares the
// output pipe). The read ends do not block.
struct ChildHandles {
    pid_t pid = -1;
    UniqueFd pidfd;
    UniqueFd input;
    UniqueFd output;
    UniqueFd error;
};

// How a child ended.
struct ChildEnd {
    enum class Kind { Exited, Signalled, Unknown };
    Kind kind = Kind::Unknown;
    // The exit status or the signal number.
    int value = 0;
};

class ProcessSystem {
public:
    virtual ~ProcessSystem();

    // Starts argv[0], looked up on PATH, with argv as its arguments and its
    // standard streams on three new pipes (output and error on one with
    // mergeStdErr). The child inherits no other descriptor and starts with
    // default signal handling. Throws WinApiException "CreateProcess" or
    // "CreatePipe" with the mapped error.
    virtual ChildHandles spawn(const std::vector<std::string>& argv, bool mergeStdErr) = 0;

    // Starts argv[0] in a session of its own, its standard streams on
    // /dev/null, in workingFolder when it is not empty. It is reaped when it
    // ends. Throws WinApiException "CreateProcess".
    virtual void spawnDetached(const std::vector<std::string>& argv, const std::string& workingFolder) = 0;

    // Sends a signal; a child that has already ended is not an error.
    virtual void sendSignal(const ChildHandles& child, int signal) = 0;

    // Waits for the child's end and reaps it.
    virtual ChildEnd reap(const ChildHandles& child) = 0;
};

// The system's processes.
ProcessSystem& realProcessSystem();

} // namespace zarn
