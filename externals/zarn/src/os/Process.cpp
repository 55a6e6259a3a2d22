#include "zarn/os/Process.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/CommandLine.h"
#include "zarn/os/ProcessMonitorThread.h"

namespace zarn {

namespace {

std::vector<std::string> toArgv(const std::vector<String>& items)
{
    std::vector<std::string> argv;
    argv.reserve(items.size());
    for (const String& item : items)
        argv.push_back(toUtf8(item));
    return argv;
}

// Whether the descriptor turns readable within timeoutMs (-1: no limit).
bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    while (true) {
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        if (errno != EINTR)
            throw WinApiException::fileError(translate(u"Could not wait for the child program"), errno);
    }
}

uint32_t exitCodeOf(const ChildEnd& end, ProcessStatus status)
{
    switch (end.kind) {
    case ChildEnd::Kind::Exited:
        return static_cast<uint32_t>(end.value);
    case ChildEnd::Kind::Signalled:
        if (status == ProcessStatus::Terminating && end.value == SIGKILL)
            return kProcessKilledExitCode;
        return kSignalExitCodeBase + static_cast<uint32_t>(end.value);
    case ChildEnd::Kind::Unknown:
        break;
    }
    return 0xFFFFFFFFu;
}

} // namespace

Process::Process(ProcessSystem& system) : system_(system) {}

Process::~Process()
{
    try {
        if (hasChild()) {
            if (!isFinalProcessStatus(status())) {
                setStatus(ProcessStatus::Terminating);
                system_.sendSignal(child_, SIGKILL);
            }
            dropMonitor();
            reapChild();
        }
        dropMonitor();
    } catch (const std::exception& e) {
        logging::error("Process: ", e.what());
    }
}

ProcessStatus Process::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

uint32_t Process::exitCode() const
{
    std::lock_guard lock(mutex_);
    return exitCode_;
}

pid_t Process::processId() const
{
    std::lock_guard lock(mutex_);
    return child_.pid;
}

void Process::setStatus(ProcessStatus status)
{
    std::lock_guard lock(mutex_);
    status_ = status;
}

void Process::start(const String& commandLine)
{
    startArguments({}, commandLine);
}

void Process::start(const std::vector<String>& arguments)
{
    String shown;
    for (const String& item : arguments) {
        if (!shown.empty())
            shown += u' ';
        shown += item;
    }
    if (arguments.empty())
        throw Exception(String("Process: no program to start"));
    startArguments(toArgv(arguments), shown);
}

// An empty argv means the command line is split here, inside the start's
// failure handling, so that a line that does not split fails as a start.
void Process::startArguments(const std::vector<std::string>& givenArgv, const String& shown)
{
    if (hasChild()) {
        if (static_cast<int>(status()) < static_cast<int>(ProcessStatus::Closing))
            throw Exception(String("Process already running"));
        // Being closed or terminated: let it end, then finish it.
        waitReadable(child_.pidfd.get(), -1);
        onFinished();
    }
    setStatus(ProcessStatus::Starting);
    try {
        const std::vector<std::string> argv = givenArgv.empty() ? toArgv(splitCommandLine(shown)) : givenArgv;
        commandLine_ = shown;
        if (!wake_) {
            const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (fd < 0)
                throw WinApiException::fileError(translate(u"Could not make an event to watch the child program"), errno);
            wake_.reset(fd);
        }
        ChildHandles child = system_.spawn(argv, mergeStdErr_);
        {
            std::lock_guard lock(mutex_);
            child_ = std::move(child);
            exitCode_ = 0;
        }
        const bool postToGui = !synchronous_;
        stdOut_.open(std::move(child_.output), postToGui, [this] { wakeMonitor(); });
        if (child_.error)
            stdErr_.open(std::move(child_.error), postToGui, [this] { wakeMonitor(); });
        monitor_ = std::make_unique<ProcessMonitorThread>(*this, child_.pidfd.get(), wake_.get(), synchronous_);
        monitor_->finished.connect(this, &Process::onFinished);
        setStatus(ProcessStatus::Running);
        monitor_->start();
    } catch (...) {
        // A child that was started must not outlive a failed start unreaped.
        if (hasChild()) {
            system_.sendSignal(child_, SIGKILL);
            dropMonitor();
            reapChild();
        }
        monitor_.reset();
        setStatus(ProcessStatus::FailedToStart);
        throw;
    }
}

void Process::close()
{
    if (!hasChild() || isFinalProcessStatus(status()) || status() == ProcessStatus::Terminating)
        return;
    setStatus(ProcessStatus::Closing);
    system_.sendSignal(child_, SIGTERM);
}

void Process::kill()
{
    if (!hasChild() || isFinalProcessStatus(status()))
        return;
    setStatus(ProcessStatus::Terminating);
    system_.sendSignal(child_, SIGKILL);
}

bool Process::pollExit()
{
    if (!hasChild())
        return isFinalProcessStatus(status());
    if (!waitReadable(child_.pidfd.get(), 200))
        return false;
    onFinished();
    return true;
}

void Process::onFinished()
{
    const ProcessStatus current = status();
    if (isFinalProcessStatus(current) || !hasChild())
        return;
    // Called early (or a second time), it leaves a running child alone.
    if (!waitReadable(child_.pidfd.get(), 0))
        return;
    // The monitor goes first: the descriptors it waits on are closed below.
    dropMonitor();
    // What the child wrote last is collected before its pipes close.
    stdOut_.readAvailable();
    stdErr_.readAvailable();
    const ChildEnd end = reapChild();
    const uint32_t code = exitCodeOf(end, current);
    const ProcessStatus final = finalProcessStatus(current, code);
    {
        std::lock_guard lock(mutex_);
        exitCode_ = code;
        status_ = final;
    }
    statusChanged.emit(static_cast<int>(code), final);
}

std::string Process::takeOutput()
{
    return stdOut_.take();
}

std::string Process::takeErrorOutput()
{
    return stdErr_.take();
}

void Process::dropMonitor()
{
    if (!monitor_)
        return;
    monitor_->stop();
    monitor_.reset();
}

void Process::wakeMonitor()
{
    if (!wake_)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

ChildEnd Process::reapChild()
{
    const ChildEnd end = system_.reap(child_);
    stdOut_.close();
    stdErr_.close();
    std::lock_guard lock(mutex_);
    child_ = ChildHandles{};
    return end;
}

void startDetached(const String& commandLine, ProcessSystem& system)
{
    system.spawnDetached(toArgv(splitCommandLine(commandLine)), std::string());
}

bool runElevated(const String& programPath, const String& parameters, ProcessSystem& system)
{
    std::vector<std::string> argv{"pkexec", toUtf8(programPath)};
    for (const String& item : splitArguments(parameters))
        argv.push_back(toUtf8(item));
    const std::string folder = std::filesystem::path(argv[1]).parent_path().string();
    try {
        system.spawnDetached(argv, folder);
        return true;
    } catch (const Exception& e) {
        logging::error("Could not start ", programPath, " with administrator rights: ", e.message());
        return false;
    }
}

} // namespace zarn
