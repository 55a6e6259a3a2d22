#pragma once
// The key of the integrity block that V3.31 and later files carry after their
// header. The block only tells whether the file is the one that was written:
// the key is built into every copy of the program, so it tells nothing about
// who wrote it. Reading and writing must use the same settings.

#include <array>
#include <cstdint>

namespace zarncom::detail {

inline constexpr std::array<uint8_t, 16> kZinBlockKeySeed = {
    0x5A, 0x49, 0x4E, 0x2D, 0x9C, 0x31, 0x07, 0xE4, 0x6B, 0xD2, 0x18, 0xA7, 0x43, 0xF0, 0x8E, 0x25};

// Mixer coefficients: multiply, shift-and-exclusive-or, cubic polynomial.
inline constexpr uint32_t kZinBlockKeyMultiplier = 0x9E3779B1u;
inline constexpr unsigned kZinBlockKeyShift = 13;
inline constexpr uint32_t kZinBlockKeyCubic = 0x2Bu;
inline constexpr uint32_t kZinBlockKeySquare = 0x65u;
inline constexpr uint32_t kZinBlockKeyLinear = 0x1Fu;
inline constexpr uint32_t kZinBlockKeyConstant = 0xB7u;

// One key byte from the seed byte at index i; the low byte is kept.
constexpr uint8_t mixZinBlockKeyByte(uint8_t seed, uint32_t i)
{
    uint32_t x = (seed + i) * kZinBlockKeyMultiplier;
    x ^= x >> kZinBlockKeyShift;
    const uint32_t y = ((kZinBlockKeyCubic * x + kZinBlockKeySquare) * x + kZinBlockKeyLinear) * x + kZinBlockKeyConstant;
    return static_cast<uint8_t>(y & 0xFF);
}

} // namespace zarncom::detail
