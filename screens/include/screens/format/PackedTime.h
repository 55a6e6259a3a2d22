#pragma once
// The packed time value that time formats read: eight bytes, byte 0 lowest,
// carried through the formatting calls in the bit pattern of a double.
//   0 minutes, 1 hours (bit 7: negative), 2 hundredths, 3 seconds,
//   4 days (or day of the month), 5 month, 6 year (two digits), 7 thousandths.

#include <bit>
#include <cstdint>

namespace packedtime {

inline constexpr uint8_t negativeBit = 0x80;

constexpr uint8_t byteOf(uint64_t packed, int n) noexcept
{
    return static_cast<uint8_t>(packed >> (8 * n));
}

constexpr uint64_t withByte(uint64_t packed, int n, uint8_t value) noexcept
{
    const int shift = 8 * n;
    return (packed & ~(uint64_t{0xff} << shift)) | (uint64_t{value} << shift);
}

// A number of seconds as a packed time: the magnitude is packed and a
// negative value sets the sign bit of the hours; milliseconds that round up
// to a whole second carry into the seconds; days keep their low 8 bits.
// Seconds beyond 2^53 (and infinities) saturate there; NaN packs as zero.
uint64_t pack(double seconds) noexcept;

inline double asDouble(uint64_t packed) noexcept { return std::bit_cast<double>(packed); }
inline uint64_t fromDouble(double bits) noexcept { return std::bit_cast<uint64_t>(bits); }

} // namespace packedtime
