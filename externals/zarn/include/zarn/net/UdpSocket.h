#pragma once
// An IPv4 datagram socket registered with a SocketSet. Addresses and ports
// are in host order throughout.

#include <cstddef>
#include <cstdint>

#include "zarn/net/PollableSocket.h"

namespace zarn {

class UdpSocket : public PollableSocket {
public:
    explicit UdpSocket(SocketSet* set = nullptr) : PollableSocket(set) {}

    // Closes a previous socket, creates a new one and registers it once with
    // the set.
    SocketResult open();

    SocketResult setReuseAddress();
    SocketResult setBroadcast();

    // Clears the readable and polled flags and receives one datagram, keeping
    // its sender. A datagram larger than size is consumed and fails with
    // EMSGSIZE. size must fit in a signed 32-bit value (InternalException).
    SocketResult receiveFrom(void* buffer, std::size_t size);
    SocketResult sendTo(const void* bytes, std::size_t length, uint32_t address, uint16_t port);

    uint32_t senderAddress() const noexcept { return senderAddress_; }
    uint16_t senderPort() const noexcept { return senderPort_; }

private:
    uint32_t senderAddress_ = 0;
    uint16_t senderPort_ = 0;
};

} // namespace zarn
