#pragma once
// An IPv4 stream socket registered with a SocketSet: the client side of a
// display's TCP connection, and the listening side of a test display.
// Addresses and ports are in host order throughout.

#include <cstddef>
#include <cstdint>

#include "zarn/net/PollableSocket.h"

namespace zarn {

class TcpSocket : public PollableSocket {
public:
    explicit TcpSocket(SocketSet* set = nullptr) : PollableSocket(set) {}

    // Closes a previous socket, creates a new one and registers it once with
    // the set.
    SocketResult open();

    // Connects within timeoutMs (a peer that never answers cannot hold the
    // caller longer); the socket is non-blocking afterwards. A handshake that
    // has not finished in time fails with ETIMEDOUT.
    SocketResult connect(uint32_t address, uint16_t port, int timeoutMs);

    // Binds and listens; port 0 lets the system choose (see localPort).
    SocketResult listen(uint32_t address, uint16_t port, int backlog);
    // Takes one waiting client into client, non-blocking; EAGAIN when none waits.
    SocketResult accept(TcpSocket& client);

    // Clears the readable and polled flags and receives what is there without
    // waiting: a count of 0 means the peer closed, EAGAIN that nothing came.
    // size must fit in a signed 32-bit value (InternalException).
    SocketResult receive(void* buffer, std::size_t size);
    // Sends what the socket takes now, without waiting; EAGAIN when it takes
    // nothing. A closed peer fails with EPIPE, never with a signal.
    SocketResult send(const void* bytes, std::size_t size);
    // Waits at most timeoutMs until a send can take bytes (or would fail).
    bool waitWritable(int timeoutMs);
};

} // namespace zarn
