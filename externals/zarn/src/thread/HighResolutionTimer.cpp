#include "zarn/thread/HighResolutionTimer.h"

#include <cerrno>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

namespace zarn {

HighResolutionTimer::HighResolutionTimer() noexcept
{
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (fd >= 0)
        handle_ = fd;
}

HighResolutionTimer::~HighResolutionTimer() { close(); }

void HighResolutionTimer::close() noexcept
{
    if (handle_ != kInvalidHandle) {
        ::close(handle_);
        handle_ = kInvalidHandle;
    }
    armed_ = false;
}

bool HighResolutionTimer::start(uint64_t delay) noexcept
{
    armed_ = false;
    if (handle_ == kInvalidHandle)
        return false;
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return false;
    // 100 ns units; an absolute expiry of "now" is never zero, so even a
    // delay of 0 arms the timer (a zero value would disarm it).
    const uint64_t nanoseconds = static_cast<uint64_t>(now.tv_nsec) + (delay % 10000000u) * 100u;
    itimerspec due{};
    due.it_value.tv_sec = now.tv_sec + static_cast<time_t>(delay / 10000000u + nanoseconds / 1000000000u);
    due.it_value.tv_nsec = static_cast<long>(nanoseconds % 1000000000u);
    if (::timerfd_settime(handle_, TFD_TIMER_ABSTIME, &due, nullptr) != 0)
        return false;
    armed_ = true;
    return true;
}

bool HighResolutionTimer::wait() noexcept
{
    if (handle_ == kInvalidHandle || !armed_)
        return false;
    uint64_t expirations = 0;
    for (;;) {
        const ssize_t n = ::read(handle_, &expirations, sizeof expirations);
        if (n == static_cast<ssize_t>(sizeof expirations)) {
            armed_ = false;
            return expirations > 0;
        }
        if (n < 0 && errno == EINTR)
            continue;
        armed_ = false;
        return false;
    }
}

} // namespace zarn
