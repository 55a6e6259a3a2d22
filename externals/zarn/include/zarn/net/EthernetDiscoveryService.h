#pragma once
// Finds the displays on the local IPv4 networks: the public face of the
// discovery service with its signals, all emitted on the GUI thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "zarn/net/EthernetPresenceInfo.h"
#include "zarn/net/NetworkAdapterSource.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn {

class EthernetDiscoveryServicePrivate;

inline constexpr uint16_t kEthernetDiscoveryPort = 37372;

// What the service talks to; the defaults are the real network.
struct EthernetDiscoverySettings {
    DiscoveryIdentifier requestIdentifier = kDefaultDiscoveryRequestIdentifier;
    DiscoveryIdentifier replyIdentifier = kDefaultPresenceReplyIdentifier;
    uint32_t targetAddress = 0xFFFFFFFFu;  // host order; limited broadcast
    uint16_t targetPort = kEthernetDiscoveryPort;
    // Null: the machine's adapters (getifaddrs, rtnetlink).
    std::shared_ptr<NetworkAdapterSource> adapters;
    // A 32-bit millisecond timer that may wrap; null: the steady clock.
    std::function<uint32_t()> millisecondTimer;
};

class EthernetDiscoveryService {
public:
    // The process has one, from EthernetDiscoveryServicePrivate::instance;
    // more can be made with settings of their own.
    explicit EthernetDiscoveryService(EthernetDiscoverySettings settings = {});
    EthernetDiscoveryService(const EthernetDiscoveryService&) = delete;
    EthernetDiscoveryService& operator=(const EthernetDiscoveryService&) = delete;
    ~EthernetDiscoveryService();

    EthernetDiscoveryServicePrivate& worker() const noexcept { return *worker_; }

private:
    // Made before the signals and stopped before they go.
    std::unique_ptr<EthernetDiscoveryServicePrivate> worker_;

public:
    Signal<const EthernetPresenceInfo&> presenceReceived;
    Signal<const EthernetPresenceInfo&> deviceFound;
    Signal<const EthernetPresenceInfo&> deviceLost;
    Signal<const EthernetPresenceInfo&> deviceChanged;
    Signal<const String&> error;
};

} // namespace zarn
