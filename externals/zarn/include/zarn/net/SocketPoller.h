#pragma once
// Waits for any of a set of UDP sockets to become readable. The sockets are
// registered by UdpSocket::open and leave when they are destroyed.

#include <poll.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace zarn {

class UdpSocket;

class SocketPoller {
public:
    // The poll call; tests pass one that fails.
    using PollFunction = std::function<int(pollfd*, nfds_t, int)>;
    // Failed polls in a row after which wait gives up.
    static constexpr int kMaxFailures = 50;

    explicit SocketPoller(PollFunction poll = ::poll);
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;
    ~SocketPoller();

    void add(UdpSocket* socket);
    void remove(UdpSocket* socket);
    std::size_t size() const noexcept { return sockets_.size(); }

    // Polls every registered socket for at most timeoutMs; sets each socket's
    // readable flag and marks it polled. Returns whether any socket is
    // readable. An interrupted poll is repeated for the time left. Another
    // failure is logged once per distinct error, waits 10 ms and returns
    // false; the kMaxFailures-th failure in a row throws zarn::Exception.
    bool wait(int timeoutMs);

private:
    std::vector<UdpSocket*> sockets_;
    PollFunction poll_;
    int failures_ = 0;
    int loggedError_ = 0;
};

} // namespace zarn
