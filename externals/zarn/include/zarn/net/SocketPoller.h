#pragma once
// Waits for any of a set of UDP sockets to become readable. The sockets are
// registered by UdpSocket::open and leave when they are destroyed.

#include <cstddef>
#include <vector>

namespace zarn {

class UdpSocket;

class SocketPoller {
public:
    SocketPoller() = default;
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;
    ~SocketPoller();

    void add(UdpSocket* socket);
    void remove(UdpSocket* socket);
    std::size_t size() const noexcept { return sockets_.size(); }

    // Polls every registered socket for at most timeoutMs; sets each socket's
    // readable flag and marks it polled. Sleeps 10 ms on a poll error. Returns
    // whether any socket is readable.
    bool wait(int timeoutMs);

private:
    std::vector<UdpSocket*> sockets_;
};

} // namespace zarn
