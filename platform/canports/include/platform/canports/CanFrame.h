#pragma once
// The frame record of the CAN port contract.

#include <array>
#include <cstdint>

namespace zarn {

// Frame types, numbered as PCAN-Basic's message types (they combine as bits:
// an extended remote frame is 3).
namespace canframetype {
inline constexpr int32_t kStandard = 0;
inline constexpr int32_t kRemote = 1;
inline constexpr int32_t kExtended = 2;
inline constexpr int32_t kStatus = 128;
} // namespace canframetype

struct CanFrame {
    uint32_t identifier = 0;  // 11 or 29 significant bits
    int32_t type = canframetype::kStandard;
    uint8_t flags = 0;   // CAN FD flags; 0 for classic frames
    uint8_t length = 0;  // 0 to 64
    std::array<uint8_t, 64> data{};  // the desktop adapters use the first 8 bytes

    bool isExtended() const { return (type & canframetype::kExtended) != 0 && type != canframetype::kStatus; }
    bool isRemote() const { return (type & canframetype::kRemote) != 0 && type != canframetype::kStatus; }
};

} // namespace zarn
