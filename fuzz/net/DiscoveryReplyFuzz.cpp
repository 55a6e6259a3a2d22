// Takes arbitrary bytes as a UDP datagram on the discovery socket: the reply
// is accepted or refused as the service does, and an accepted one is read
// field by field. Text fields never reach past their place in the reply.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "zarn/net/EthernetPresenceInfo.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto info = EthernetPresenceInfo::fromReply(data, size, kDefaultPresenceReplyIdentifier, 0xC0A80017u,
                                                      37372, 1000);
    if (!info)
        return 0;
    if (info->modelName().size() > EthernetPresenceInfo::kModelNameSize ||
        info->modelTag().size() > EthernetPresenceInfo::kModelTagSize ||
        info->deviceName().size() > EthernetPresenceInfo::kDeviceNameSize)
        fuzz::fail("a text field longer than its place in the reply");
    if (info->key().empty())
        fuzz::fail("a reply without a key");
    static_cast<void>(info->serialNumber());
    static_cast<void>(info->tcpPort());
    static_cast<void>(info->description());
    return 0;
}
