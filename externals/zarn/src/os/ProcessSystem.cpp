#include "zarn/os/ProcessSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

extern char** environ;

namespace zarn {

ProcessSystem::~ProcessSystem() = default;

namespace {

// What failed, in words, and the system's reason; the code stays for callers.
[[noreturn]] void throwError(const String& what, int err)
{
    throw WinApiException::fileError(what, err);
}

[[noreturn]] void throwPipeError(int err)
{
    throwError(translate(u"Could not make a pipe to the child program"), err);
}

[[noreturn]] void throwStartError(const std::string& program, int err)
{
    throwError(translate(u"Could not start \"%0\"").arg(fromUtf8(program)), err);
}

// Keeps a descriptor clear of 0..2, so that moving the child's ends onto the
// standard streams can never overwrite one of them.
UniqueFd aboveStandardStreams(UniqueFd fd)
{
    if (fd.get() > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0)
        throwPipeError(errno);
    return UniqueFd(moved);
}

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

Pipe makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throwPipeError(errno);
    Pipe pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
    pipe.read = aboveStandardStreams(std::move(pipe.read));
    pipe.write = aboveStandardStreams(std::move(pipe.write));
    return pipe;
}

void setNonBlocking(const UniqueFd& fd)
{
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        throwPipeError(errno);
}

// The spawn attributes and file actions, destroyed on every path.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // Handlers and blocked signals of ours are no business of the child.
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    void setFlags(short extra)
    {
        posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | extra));
    }
    // Only the three standard streams cross into the child, whatever the rest
    // of the program opened without O_CLOEXEC.
    void closeTheRest() { posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1); }

    pid_t spawn(const std::vector<std::string>& argv)
    {
        if (argv.empty() || argv.front().empty())
            throwError(translate(u"Could not start a program: no program was named"), ENOENT);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = -1;
        const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
        if (rc != 0)
            throwStartError(argv.front(), rc);
        return pid;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

ChildEnd waitForEnd(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // ECHILD: someone reaped it already (SIGCHLD ignored); its end is lost.
        if (errno != EINTR)
            return ChildEnd{};
    }
    if (WIFEXITED(status))
        return ChildEnd{ChildEnd::Kind::Exited, WEXITSTATUS(status)};
    if (WIFSIGNALED(status))
        return ChildEnd{ChildEnd::Kind::Signalled, WTERMSIG(status)};
    return ChildEnd{};
}

class RealProcessSystem final : public ProcessSystem {
public:
    ChildHandles spawn(const std::vector<std::string>& argv, bool mergeStdErr) override
    {
        Pipe input = makePipe();
        Pipe output = makePipe();
        Pipe error;
        if (!mergeStdErr)
            error = makePipe();
        setNonBlocking(output.read);
        if (!mergeStdErr)
            setNonBlocking(error.read);

        SpawnSetup setup;
        setup.setFlags(0);
        // dup2 onto 0..2 clears O_CLOEXEC on the copies; the originals close
        // on exec.
        posix_spawn_file_actions_adddup2(&setup.actions, input.read.get(), STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, output.write.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, mergeStdErr ? output.write.get() : error.write.get(),
                                         STDERR_FILENO);
        setup.closeTheRest();

        ChildHandles child;
        child.pid = setup.spawn(argv);
        // The child exists now: whatever fails below must not leave it unreaped.
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
        if (pidfd < 0) {
            const int err = errno;
            ::kill(child.pid, SIGKILL);
            waitForEnd(child.pid);
            throwStartError(argv.front(), err);
        }
        child.pidfd.reset(pidfd);
        child.input = std::move(input.write);
        child.output = std::move(output.read);
        child.error = std::move(error.read);
        return child;
    }

    void spawnDetached(const std::vector<std::string>& argv, const std::string& workingFolder) override
    {
        SpawnSetup setup;
        setup.setFlags(POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (!workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.c_str());
        setup.closeTheRest();
        const pid_t pid = setup.spawn(argv);
        // Nobody waits for a detached child, so a thread of its own reaps it.
        try {
            std::thread([pid] { waitForEnd(pid); }).detach();
        } catch (...) {
            // Without a thread it stays a zombie until we exit; it still runs.
        }
    }

    void sendSignal(const ChildHandles& child, int signal) override
    {
        // Through the pidfd, so that a recycled pid can never be hit.
        if (child.pidfd.isValid())
            ::syscall(SYS_pidfd_send_signal, child.pidfd.get(), signal, nullptr, 0);
    }

    ChildEnd reap(const ChildHandles& child) override { return waitForEnd(child.pid); }
};

} // namespace

ProcessSystem& realProcessSystem()
{
    static RealProcessSystem system;
    return system;
}

} // namespace zarn
