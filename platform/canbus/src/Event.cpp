/*
 * Builds an auto-reset event on an eventfd counter and a poll over several descriptors. Setting
 * adds to the counter and a successful wait reads it back to zero, so several sets before one wait
 * count as a single signal.
 */
#include "platform/can/Event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform::can {

Event::Event() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd_ < 0)
        throw std::runtime_error("eventfd failed");
}

Event::~Event()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void Event::set()
{
    signalEventFd(fd_);
}

void Event::reset()
{
    uint64_t value = 0;
    // Non-blocking: an unsignalled event reads EAGAIN, which is fine.
    [[maybe_unused]] ssize_t n = ::read(fd_, &value, sizeof value);
}

bool Event::wait(int timeoutMs)
{
    if (waitReadable({fd_}, timeoutMs) != 0)
        return false;
    reset();
    return true;
}

void signalEventFd(int fd)
{
    if (fd < 0)
        return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

// When several descriptors are ready the earliest in the list wins.
int waitReadable(std::initializer_list<int> fds, int timeoutMs)
{
    std::vector<pollfd> polls;
    std::vector<int> positions;
    int position = 0;
    for (int fd : fds) {
        if (fd >= 0) {
            polls.push_back(pollfd{fd, POLLIN, 0});
            // Keeps the caller's numbering when negative entries are left out: for {-1, 7} only 7
            // is polled, yet its result is 1.
            positions.push_back(position);
        }
        ++position;
    }
    if (polls.empty())
        return -1;
    for (;;) {
        int n = ::poll(polls.data(), polls.size(), timeoutMs < 0 ? -1 : timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        // A poll error other than an interruption is reported like a time-out.
        if (n <= 0)
            return -1;
        for (size_t i = 0; i < polls.size(); ++i) {
            if (polls[i].revents & (POLLIN | POLLERR | POLLHUP))
                return positions[i];
        }
        return -1;
    }
}

} // namespace platform::can
