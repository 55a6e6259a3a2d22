#pragma once
// The sockets one poll watches, datagram and stream alike. A socket registers
// when it opens and leaves when it is destroyed.

#include <poll.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace zarn {

class PollableSocket;

class SocketSet {
public:
    // The poll call; tests pass one that fails.
    using PollFunction = std::function<int(pollfd*, nfds_t, int)>;
    // Failed polls in a row after which poll gives up.
    static constexpr int kMaxFailures = 50;

    explicit SocketSet(PollFunction poll = ::poll);
    SocketSet(const SocketSet&) = delete;
    SocketSet& operator=(const SocketSet&) = delete;
    ~SocketSet();

    void add(PollableSocket* socket);
    void remove(PollableSocket* socket);
    std::size_t size() const noexcept { return sockets_.size(); }

    // Polls every registered socket for at most timeoutMs; sets each socket's
    // readable flag and marks it polled. Returns whether any socket is
    // readable. An interrupted poll is repeated for the time left. Another
    // failure is logged once per distinct error, waits 10 ms and returns
    // false; the kMaxFailures-th failure in a row throws zarn::Exception.
    bool poll(int timeoutMs);

private:
    std::vector<PollableSocket*> sockets_;
    PollFunction poll_;
    int failures_ = 0;
    int loggedError_ = 0;
};

} // namespace zarn
