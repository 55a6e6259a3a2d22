#pragma once
// Display::DisplayPortTCP: the byte port to an Ethernet display, a TCP
// connection to the address and port of its presence reply. The connection
// is made by the constructor; statusLocked tells whether it worked.

#include <cstdint>

#include "platform/ports/PortBase.h"
#include "zarn/net/EthernetPresenceInfo.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/TcpSocket.h"

namespace Display {

class DisplayPortTCP final : public zarn::PortBase {
public:
    static constexpr uint32_t kDefaultTimeoutMs = 10000;

    // Connects at once, for at most the port's time-out.
    explicit DisplayPortTCP(zarn::EthernetPresenceInfo display, uint32_t timeoutMs = kDefaultTimeoutMs);
    ~DisplayPortTCP() override;

    // Four dot-separated decimal parts of at most 255, the first most
    // significant; anything else is 0.0.0.0.
    static uint32_t parseAddress(const std::string& text);

    const zarn::EthernetPresenceInfo& display() const noexcept { return display_; }

    bool isOpen() const override;
    zarn::CommsStatus status() override;
    // 1 as the available count when anything waits, not the number of bytes.
    zarn::CommsStatus pollStatus(size_t& available) override;
    void purgeInput() override;
    // Fails at once when the peer has closed the connection; Timeout when the
    // bytes do not all come within the time-out.
    zarn::CommsStatus read(uint8_t* buffer, size_t count, size_t& received, zarn::PortCanRunChecker& checker) override;
    // Timeout when the peer takes nothing for the time-out.
    zarn::CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) override;
    double msPerCharacter() const override { return 0.0; }
    zarn::CommsStatus setTimeout(uint32_t ms) override;
    uint32_t timeout() const override { return timeoutMs_; }

private:
    void connect();

    zarn::EthernetPresenceInfo display_;
    uint32_t address_ = 0;
    uint16_t tcpPort_ = 0;
    zarn::SocketSet sockets_;
    zarn::TcpSocket connection_{&sockets_};
    zarn::CommsStatus lastStatus_ = 0;
    uint32_t timeoutMs_;
};

} // namespace Display
