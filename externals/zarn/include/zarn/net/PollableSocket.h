#pragma once
// What a SocketSet watches: one socket handle with its readiness flags. The
// datagram and stream sockets both derive from it.

#include <cstddef>
#include <cstdint>

#include "zarn/net/Socket.h"

namespace zarn {

class SocketSet;

// Result of a socket call: a byte count (or 0) on success, negative on failure
// with the errno value of the failure.
struct SocketResult {
    int32_t status = 0;
    int systemError = 0;

    bool ok() const noexcept { return status >= 0; }
};

class PollableSocket {
public:
    PollableSocket(const PollableSocket&) = delete;
    PollableSocket& operator=(const PollableSocket&) = delete;

    void close();
    bool isOpen() const noexcept { return socket_.isOpen(); }
    int handle() const noexcept { return socket_.handle(); }
    SocketSet* owner() const noexcept { return set_; }

    SocketResult setNonBlocking();
    // Addresses and ports in host order.
    SocketResult bind(uint32_t address, uint16_t port);
    // The bound local port, 0 when unknown.
    uint16_t localPort() const;

    bool isReadable() const noexcept { return readable_; }
    bool wasPolled() const noexcept { return polled_; }
    // Polls this socket alone for at most timeoutMs (0: no waiting); sets
    // both flags and returns whether it is readable.
    bool pollNow(int timeoutMs = 0);

protected:
    explicit PollableSocket(SocketSet* set) : set_(set) {}
    ~PollableSocket();

    // Takes a fresh handle (closing a previous one) and registers with the set once.
    void adopt(int handle);
    // Receiving consumes what made the socket readable.
    void clearFlags() noexcept { readable_ = polled_ = false; }

private:
    friend class SocketSet;

    Socket socket_;
    SocketSet* set_;
    bool registered_ = false;
    bool readable_ = false;
    bool polled_ = false;
};

} // namespace zarn
