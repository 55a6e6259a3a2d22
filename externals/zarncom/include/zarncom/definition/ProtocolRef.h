#pragma once
// zarncom::ProtocolRef: which ECU wire protocol a definition or one of its
// connections speaks.

#include <cstdint>

namespace zarncom {

struct ProtocolRef {
    static constexpr int32_t kInvalid = -1;
    static constexpr int32_t k13Bit = 0;

    int32_t protocol = kInvalid;

    static constexpr ProtocolRef defaultFor(int32_t protocol) noexcept { return ProtocolRef{protocol}; }
    constexpr bool isInvalid() const noexcept { return protocol == kInvalid; }
    friend constexpr bool operator==(const ProtocolRef&, const ProtocolRef&) noexcept = default;
};

} // namespace zarncom
