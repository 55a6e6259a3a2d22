#pragma once
// An auto-reset event over eventfd: the Linux stand-in for the Windows event
// handles that the CAN vendor libraries signal and the ports wait on.

#include <initializer_list>

namespace platform::can {

class Event {
public:
    Event();
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The descriptor is readable while the event is signalled.
    int fd() const { return fd_; }
    void set();
    void reset();
    // Waits up to timeoutMs (negative: without limit); true when the event was
    // signalled, which also resets it.
    bool wait(int timeoutMs);

private:
    int fd_ = -1;
};

// Signals an eventfd that someone else owns.
void signalEventFd(int fd);

// Waits until one of the descriptors is readable; its position in the list, or
// -1 when the time-out passed first. Negative descriptors are skipped.
int waitReadable(std::initializer_list<int> fds, int timeoutMs);

} // namespace platform::can
