#pragma once
// One presence reply of a display, as the discovery service keeps it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "zarn/base/String.h"

namespace zarn {

using DiscoveryIdentifier = std::array<uint8_t, 16>;

// The protocol's two fixed identifiers: bytes 8..23 of the discovery request
// and of the presence reply. Displays and the program must agree on them.
// request: 5A 52 4E 44 C1 7E 42 0B 9D 36 1F 58 E2 A4 07 11
// reply:   5A 52 4E 50 3B 88 4C F1 A6 02 D5 6E 19 C7 73 2E
inline constexpr DiscoveryIdentifier kDefaultDiscoveryRequestIdentifier = {
    0x5A, 0x52, 0x4E, 0x44, 0xC1, 0x7E, 0x42, 0x0B, 0x9D, 0x36, 0x1F, 0x58, 0xE2, 0xA4, 0x07, 0x11};
inline constexpr DiscoveryIdentifier kDefaultPresenceReplyIdentifier = {
    0x5A, 0x52, 0x4E, 0x50, 0x3B, 0x88, 0x4C, 0xF1, 0xA6, 0x02, 0xD5, 0x6E, 0x19, 0xC7, 0x73, 0x2E};

class EthernetPresenceInfo {
public:
    static constexpr std::size_t kSize = 100;
    // Field offsets and sizes of the reply.
    static constexpr std::size_t kModelNameOffset = 24;
    static constexpr std::size_t kModelNameSize = 32;
    static constexpr std::size_t kModelTagOffset = 56;
    static constexpr std::size_t kModelTagSize = 8;
    static constexpr std::size_t kSerialNumberOffset = 64;
    static constexpr std::size_t kDeviceNameOffset = 68;
    static constexpr std::size_t kDeviceNameSize = 16;
    static constexpr std::size_t kTcpPortOffset = 90;

    std::array<uint8_t, kSize> raw{};
    std::string address;  // sender, dotted decimal
    uint16_t port = 0;    // sender's port, host order
    int64_t time = 0;     // ms since the service was constructed

    // The first min(length, 100) bytes, the rest zero; sender in host order.
    static EthernetPresenceInfo fromPacket(const uint8_t* bytes, std::size_t length, uint32_t senderAddress,
                                           uint16_t senderPort, int64_t time);

    // A datagram as the discovery service takes it: nothing for one shorter
    // than a reply or without "PRESENCE" and the reply identifier.
    static std::optional<EthernetPresenceInfo> fromReply(const uint8_t* bytes, std::size_t length,
                                                         const DiscoveryIdentifier& replyIdentifier,
                                                         uint32_t senderAddress, uint16_t senderPort, int64_t time);

    // "PRESENCE" followed by the reply identifier.
    bool isValid(const DiscoveryIdentifier& replyIdentifier) const;
    bool isValid() const { return isValid(kDefaultPresenceReplyIdentifier); }

    // Text fields: up to the first NUL within the field, white space trimmed.
    std::string modelName() const;
    std::string modelTag() const;
    std::string deviceName() const;
    uint32_t serialNumber() const;  // little-endian at byte 64
    // The port of the display's TCP transport, little-endian at byte 90; 0
    // when the display offers none.
    uint16_t tcpPort() const { return static_cast<uint16_t>(raw[kTcpPortOffset] | raw[kTcpPortOffset + 1] << 8); }

    // The device name when there is one, else the serial number in decimal.
    std::string key() const;
    // "<model> <tag>, #<key> on <address>".
    String description() const;

    // The model list's names for the same fields.
    std::string modelText() const { return modelName(); }
    std::string versionText() const { return modelTag(); }
    std::string serialText() const { return key(); }
    String describe() const { return description(); }

    // raw, address and port; time takes no part.
    friend bool operator==(const EthernetPresenceInfo& a, const EthernetPresenceInfo& b)
    {
        return a.raw == b.raw && a.address == b.address && a.port == b.port;
    }
};

} // namespace zarn
