#include "zarn/EthernetDiscoveryService.h"

#include "zarn/EthernetDiscoveryServicePrivate.h"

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
