#include "platform/canports/CanPortLister.h"

#include "platform/canports/KvaserCanPort.h"
#include "platform/canports/PCanPort.h"
#include "platform/canports/ShiftecCanPort.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace zarn {

CanPortListing listCanAdapterPorts()
{
    CanPortListing listing;
    for (const auto& [handle, name] : PCanPort::availableChannels())
        listing.pcan.push_back({handle, name, false});
    for (const auto& [number, name] : KvaserCanPort::availableChannels())
        listing.kvaser.push_back({number, name, KvaserCanPort::isVirtualChannel(number)});
    // The FTDI library may be missing or fail to enumerate: no adapters then.
    try {
        for (const ShiftecCanPort::Device& device : ShiftecCanPort::availableDevices())
            listing.shiftec.push_back({device.index, device.description, false});
    } catch (const Exception& e) {
        logging::warning("CAN adapters on FTDI could not be listed: ", e.message());
    }
    return listing;
}

void installCanPortLister() { setCanPortLister(&listCanAdapterPorts); }

} // namespace zarn
