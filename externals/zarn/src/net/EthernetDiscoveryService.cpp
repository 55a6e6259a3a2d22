#include "zarn/net/EthernetDiscoveryService.h"

#include "zarn/net/EthernetDiscoveryServicePrivate.h"

namespace zarn {

EthernetDiscoveryService::EthernetDiscoveryService(EthernetDiscoverySettings settings)
    : worker_(std::make_unique<EthernetDiscoveryServicePrivate>(this, std::move(settings)))
{
}

EthernetDiscoveryService::~EthernetDiscoveryService()
{
    // The worker reaches the signals: end it while they still exist.
    worker_->stop();
}

} // namespace zarn
