#pragma once
// Where each byte of a raw ECU value comes from, by the definition's endian mode.

#include <array>
#include <cstdint>

namespace zarncom {

// Endian modes of an ECU definition; any other number reads little endian.
inline constexpr uint32_t kEndianBig = 2;
inline constexpr uint32_t kEndianWordSwapped = 3;
inline constexpr uint32_t kEndianWordsReversed = 4;

// One entry per destination byte (least significant first), each the index of
// its source byte; positions at or above the size hold 0xFF (no byte). Sizes
// above 8 count as 8.
std::array<uint8_t, 8> byteOrderMap(uint32_t endianMode, uint32_t byteSize);

} // namespace zarncom
