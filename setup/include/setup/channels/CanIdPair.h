#pragma once
// CAN identifiers as items store them. Bit 29 of an identifier marks the
// 29-bit (extended) form; without it the identifier is an 11-bit standard one.
//
// Pair form: one identifier in two values of an item, a 2-byte standard VID
// and a 4-byte extended VID, at most one present. The standard value holds
// the low 16 bits most significant byte first; the extended value holds the
// low 16-bit half, then the high half, each most significant byte first.
//
// Source form (writeItemCanId): VID_EXT_CAN_OUTPUT = id x 8 (32-bit) or
// VID_CAN_OUTPUT = id << 5 (16-bit).

#include <opalite5/op5.h>

#include <array>
#include <cstdint>

class ValueInterface;

namespace canid {

inline constexpr uint32_t kExtendedFlag = 1u << 29;
inline constexpr uint32_t kExtendedMask = 0x1FFFFFFFu;
inline constexpr uint32_t kStandardMask = 0x7FFu;
// What an identifier edit answers once cleared: no identifier at all.
inline constexpr uint32_t kNone = 0xFFFFFFFFu;

constexpr bool isExtended(uint32_t id) noexcept { return (id & kExtendedFlag) != 0; }

std::array<uint8_t, 2> encodeStandard(uint32_t id) noexcept;
std::array<uint8_t, 4> encodeExtended(uint32_t id) noexcept;
// Identifier bits only; the caller adds kExtendedFlag.
uint32_t decodeStandard(const std::array<uint8_t, 2>& bytes) noexcept;
uint32_t decodeExtended(const std::array<uint8_t, 4>& bytes) noexcept;

} // namespace canid

struct CanIdRead {
    uint32_t id = 0;
    bool found = false;
};

// The standard value wins when both are present.
CanIdRead readCanIdPair(OP5_ITEM item, uint16_t standardVid, uint16_t extendedVid);
CanIdRead readCanIdPair(const ValueInterface& item, uint16_t standardVid, uint16_t extendedVid);
// Writes only a value that differs, then deletes the other form when present;
// canid::kNone deletes both. True when every store call succeeded.
bool writeCanIdPair(OP5_ITEM item, uint32_t id, uint16_t standardVid, uint16_t extendedVid);
bool writeCanIdPair(ValueInterface& item, uint32_t id, uint16_t standardVid, uint16_t extendedVid);

// 0 for an item without either value; the extended value wins.
uint32_t readItemCanId(OP5_ITEM item);
// Writes only a value that differs and deletes the other form when present.
bool writeItemCanId(OP5_ITEM item, uint32_t id);
