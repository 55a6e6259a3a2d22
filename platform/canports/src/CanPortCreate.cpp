// CanPortID::createPort lives with the ports it builds: the base library
// knows port identifiers, not the adapter layers.

#include "zarn/domain/CanPortID.h"

#include "platform/canports/CanPortUDP.h"
#include "platform/canports/KvaserCanPort.h"
#include "platform/canports/PCanPort.h"
#include "platform/canports/ShiftecCanPort.h"

namespace zarn {

RefCountedGuardedPtr<CanPort> CanPortID::createPort() const
{
    switch (static_cast<CanPortType>(type)) {
    case CanPortType::PCAN:
        return RefCountedGuardedPtr<CanPort>(new PCanPort(dev & 0xFF));
    case CanPortType::ShiftecCAN:
        return RefCountedGuardedPtr<CanPort>(new ShiftecCanPort(dev));
    case CanPortType::KvaserCAN:
        return RefCountedGuardedPtr<CanPort>(new KvaserCanPort(dev & 0xFF));
    case CanPortType::zCAN_UDP:
        return RefCountedGuardedPtr<CanPort>(new CanPortUDP("localhost"));
    default:
        return {};
    }
}

} // namespace zarn
