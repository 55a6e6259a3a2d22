#include "zarn/os/ProcessMonitorThread.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include "zarn/base/Logger.h"
#include "zarn/os/Process.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {

ProcessMonitorThread::ProcessMonitorThread(Process& process, int pidfd, int wakeFd, bool synchronous)
    : process_(process), pidfd_(pidfd), wakeFd_(wakeFd), synchronous_(synchronous)
{
}

ProcessMonitorThread::~ProcessMonitorThread()
{
    stop();
}

void ProcessMonitorThread::start()
{
    if (hasThread())
        stop();
    stopRequested_.store(false);
    Thread::start();
}

void ProcessMonitorThread::requestStop()
{
    stopRequested_.store(true);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void ProcessMonitorThread::run()
{
    PipeReader& output = process_.standardOutput();
    PipeReader& error = process_.standardError();
    while (!stopRequested_.load()) {
        pollfd fds[4];
        nfds_t count = 0;
        int outputAt = -1;
        int errorAt = -1;
        // A pipe at its end, or whose text is at its limit, is left out until
        // the wake event says to look again.
        if (const int fd = output.pollDescriptor(); fd >= 0) {
            outputAt = static_cast<int>(count);
            fds[count++] = pollfd{fd, POLLIN, 0};
        }
        if (const int fd = error.pollDescriptor(); fd >= 0) {
            errorAt = static_cast<int>(count);
            fds[count++] = pollfd{fd, POLLIN, 0};
        }
        const nfds_t childAt = count;
        fds[count++] = pollfd{pidfd_, POLLIN, 0};
        const nfds_t wakeAt = count;
        fds[count++] = pollfd{wakeFd_, POLLIN, 0};

        if (::poll(fds, count, -1) < 0) {
            if (errno != EINTR) {
                logging::error("Process monitor: poll failed, errno ", errno);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        if (fds[wakeAt].revents != 0) {
            uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &value, sizeof value);
            if (stopRequested_.load())
                return;
        }
        if (outputAt >= 0 && fds[outputAt].revents != 0)
            output.readAvailable();
        if (errorAt >= 0 && fds[errorAt].revents != 0)
            error.readAvailable();
        if (fds[childAt].revents != 0) {
            output.readAvailable();
            error.readAvailable();
            if (!synchronous_) {
                MessageDelegateServer::instance().postCall([guard = GuardedPtr<ProcessMonitorThread>(this)] {
                    ProcessMonitorThread* monitor = guard.get();
                    if (monitor == nullptr)
                        return;
                    // The slot deletes the monitor; its signal lives to the end
                    // of the emission.
                    if (auto signal = monitor->finished.weakImpl().lock())
                        signal->emit();
                });
            }
            return;
        }
    }
}

} // namespace zarn
