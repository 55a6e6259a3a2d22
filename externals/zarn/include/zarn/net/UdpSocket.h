#pragma once
// An IPv4 datagram socket registered with a SocketPoller. Addresses and ports
// are in host order throughout.

#include <cstddef>
#include <cstdint>

#include "zarn/net/Socket.h"

namespace zarn {

class SocketPoller;

// Result of a socket call: a byte count (or 0) on success, negative on failure
// with the errno value of the failure.
struct SocketResult {
    int32_t status = 0;
    int systemError = 0;

    bool ok() const noexcept { return status >= 0; }
};

class UdpSocket {
public:
    explicit UdpSocket(SocketPoller* poller = nullptr);
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    ~UdpSocket();

    // Closes a previous socket, creates a new one and registers it once with
    // the poller.
    SocketResult open();
    void close();
    bool isOpen() const noexcept { return socket_.isOpen(); }
    int handle() const noexcept { return socket_.handle(); }

    SocketResult setNonBlocking();
    SocketResult setReuseAddress();
    SocketResult setBroadcast();
    SocketResult bind(uint32_t address, uint16_t port);
    // The bound local port, 0 when unknown.
    uint16_t localPort() const;

    // Clears the readable and polled flags and receives one datagram, keeping
    // its sender. A datagram larger than size is consumed and fails with
    // EMSGSIZE. size must fit in a signed 32-bit value (InternalException).
    SocketResult receiveFrom(void* buffer, std::size_t size);
    SocketResult sendTo(const void* bytes, std::size_t length, uint32_t address, uint16_t port);

    uint32_t senderAddress() const noexcept { return senderAddress_; }
    uint16_t senderPort() const noexcept { return senderPort_; }

    bool isReadable() const noexcept { return readable_; }
    bool wasPolled() const noexcept { return polled_; }
    // Polls this socket alone without waiting; sets both flags.
    bool pollNow();

private:
    friend class SocketPoller;

    Socket socket_;
    SocketPoller* poller_;
    bool registered_ = false;
    bool readable_ = false;
    bool polled_ = false;
    uint32_t senderAddress_ = 0;
    uint16_t senderPort_ = 0;
};

} // namespace zarn
