#pragma once
// A one-shot timer for a worker thread that waits for short, exact intervals:
// a timerfd on the monotonic clock, armed with an absolute expiry so that the
// time between arming and waiting is not added to the wait. Not shared
// between threads; the owner closes it (or its destructor does).

#include <cstdint>

namespace zarn {

class HighResolutionTimer {
public:
    static constexpr int kInvalidHandle = -1;

    // handle() stays kInvalidHandle when the system refuses a timer.
    HighResolutionTimer() noexcept;
    ~HighResolutionTimer();
    HighResolutionTimer(const HighResolutionTimer&) = delete;
    HighResolutionTimer& operator=(const HighResolutionTimer&) = delete;

    int handle() const noexcept { return handle_; }
    bool isValid() const noexcept { return handle_ != kInvalidHandle; }
    void close() noexcept;

    // Arms the timer once, to fire `delay` units of 100 ns from now; true when
    // the system took it.
    bool start(uint64_t delay) noexcept;
    // Waits until the armed timer fires; true when it did. An invalid or
    // unarmed timer answers false at once instead of waiting for ever.
    bool wait() noexcept;

private:
    int handle_ = kInvalidHandle;
    bool armed_ = false;
};

} // namespace zarn
