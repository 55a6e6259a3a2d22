#pragma once
// What a value identifier (VID) holds, known from its number alone: the kind
// code, the unit size and the two text classes. The OP5_vid* calls answer from
// this table; the program's own classifiers read it too.

#include <cstdint>

namespace op5 {

// Kind codes.
namespace vidkind {
inline constexpr int kNone = 0;
inline constexpr int kFlag = 1;
inline constexpr int kUInt8 = 2;
inline constexpr int kUInt16 = 3;
inline constexpr int kUInt32 = 4;
inline constexpr int kDouble = 5;
inline constexpr int kDateTime = 6;
inline constexpr int kUtf8Text = 7;
inline constexpr int kUtf16Text = 8;
inline constexpr int kData = 9;
inline constexpr int kRecordAddress = 10;
inline constexpr int kVersion = 11;
inline constexpr int kUInt64 = 12;
} // namespace vidkind

// Kind code 0 to 12.
int vidDataType(uint16_t vid) noexcept;
// Bytes of one unit: the whole value for fixed kinds, one code unit for texts,
// 0 for data blocks and unknown identifiers.
uint32_t vidSize(uint16_t vid) noexcept;
// Short-text class (1-byte length in device files) and long-text class.
bool isTextVid(uint16_t vid) noexcept;
bool isLongTextVid(uint16_t vid) noexcept;
// Kinds whose values have one fixed width (vidSize bytes).
bool isFixedSizeKind(int kind) noexcept;
// Texts compared and searched as decoded text rather than as bytes.
bool isTextKind(int kind) noexcept;

} // namespace op5
