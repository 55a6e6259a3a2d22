#pragma once
// TcpAcceptor: a simulated Ethernet display for this machine. It hears
// discovery requests on every address, broadcasts included, as a display on
// the network does, but answers only those sent over loopback, with a
// presence reply that names its TCP port on 127.0.0.1; there it serves one
// client at a time with a SimDisplay. Its own thread runs from start() until
// stop() or destruction.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "devices/simdisplay/SimDisplay.h"
#include "zarn/net/EthernetDiscoveryService.h"
#include "zarn/net/EthernetPresenceInfo.h"

namespace Display::simdisplay {

class TcpAcceptor {
public:
    // The displays' own discovery port by default; 0 lets the system choose,
    // so that tests running side by side do not meet.
    explicit TcpAcceptor(std::shared_ptr<SimDisplay> display, uint16_t discoveryPort = zarn::kEthernetDiscoveryPort);
    ~TcpAcceptor();
    TcpAcceptor(const TcpAcceptor&) = delete;
    TcpAcceptor& operator=(const TcpAcceptor&) = delete;

    // Binds both sockets and starts the thread; throws std::runtime_error.
    void start();
    void stop();

    uint16_t tcpPort() const noexcept { return tcpPort_; }
    uint16_t discoveryPort() const noexcept { return discoveryPort_; }
    SimDisplay& display() const noexcept { return *display_; }

    // The 100-byte reply to a discovery request.
    std::array<uint8_t, zarn::EthernetPresenceInfo::kSize> presenceReply() const;
    // The reply as the discovery service would keep it, sent from 127.0.0.1.
    zarn::EthernetPresenceInfo presence() const;
    // How many clients were accepted so far.
    int connections() const noexcept { return connections_.load(); }
    // How many discovery requests it answered so far.
    int discoveryRequests() const noexcept { return discoveryRequests_.load(); }

private:
    void run();

    std::shared_ptr<SimDisplay> display_;
    uint16_t discoveryPort_;
    uint16_t tcpPort_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> discoveryRequests_{0};
    std::thread thread_;
    struct Sockets;
    std::unique_ptr<Sockets> sockets_;
};

// Asks 127.0.0.1 on the given discovery port as the discovery service does;
// the reply as the service would keep it, none when no valid one came in time.
std::optional<zarn::EthernetPresenceInfo> discoverOnLoopback(uint16_t discoveryPort, int waitMs = 5000);

} // namespace Display::simdisplay
