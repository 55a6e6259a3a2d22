#include "zarn/net/EthernetPresenceInfo.h"

#include <algorithm>
#include <cstring>

#include "zarn/base/Format.h"
#include "zarn/net/NetworkAdapterSource.h"

namespace zarn {

namespace {

constexpr char kPresenceTag[8] = {'P', 'R', 'E', 'S', 'E', 'N', 'C', 'E'};

bool isBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Never reads past the field, whatever the reply holds.
std::string fieldText(const std::array<uint8_t, EthernetPresenceInfo::kSize>& raw, std::size_t offset,
                      std::size_t size)
{
    const uint8_t* begin = raw.data() + offset;
    const uint8_t* end = std::find(begin, begin + size, uint8_t{0});
    while (begin != end && isBlank(*begin))
        ++begin;
    while (end != begin && isBlank(end[-1]))
        --end;
    return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

} // namespace

EthernetPresenceInfo EthernetPresenceInfo::fromPacket(const uint8_t* bytes, std::size_t length,
                                                      uint32_t senderAddress, uint16_t senderPort, int64_t time)
{
    EthernetPresenceInfo info;
    if (bytes != nullptr)
        std::memcpy(info.raw.data(), bytes, std::min(length, kSize));
    info.port = senderPort;
    info.time = time;
    info.address = formatIPv4(senderAddress);
    return info;
}

std::optional<EthernetPresenceInfo> EthernetPresenceInfo::fromReply(const uint8_t* bytes, std::size_t length,
                                                                   const DiscoveryIdentifier& replyIdentifier,
                                                                   uint32_t senderAddress, uint16_t senderPort,
                                                                   int64_t time)
{
    if (bytes == nullptr || length < kSize)
        return std::nullopt;
    EthernetPresenceInfo info = fromPacket(bytes, length, senderAddress, senderPort, time);
    if (!info.isValid(replyIdentifier))
        return std::nullopt;
    return info;
}

bool EthernetPresenceInfo::isValid(const DiscoveryIdentifier& replyIdentifier) const
{
    return std::memcmp(raw.data(), kPresenceTag, sizeof kPresenceTag) == 0 &&
           std::memcmp(raw.data() + sizeof kPresenceTag, replyIdentifier.data(), replyIdentifier.size()) == 0;
}

std::string EthernetPresenceInfo::modelName() const
{
    return fieldText(raw, kModelNameOffset, kModelNameSize);
}

std::string EthernetPresenceInfo::modelTag() const
{
    return fieldText(raw, kModelTagOffset, kModelTagSize);
}

std::string EthernetPresenceInfo::deviceName() const
{
    if (raw[kDeviceNameOffset] == 0)
        return {};
    return fieldText(raw, kDeviceNameOffset, kDeviceNameSize);
}

uint32_t EthernetPresenceInfo::serialNumber() const
{
    const uint8_t* p = raw.data() + kSerialNumberOffset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string EthernetPresenceInfo::key() const
{
    std::string name = deviceName();
    if (!name.empty())
        return name;
    return std::to_string(serialNumber());
}

String EthernetPresenceInfo::description() const
{
    return translate(u"%0 %1, #%2 on %3")
        .arg(fromUtf8(modelName()))
        .arg(fromUtf8(modelTag()))
        .arg(fromUtf8(key()))
        .arg(fromUtf8(address));
}

} // namespace zarn
