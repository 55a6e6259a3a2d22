#pragma once
// The bits of one signal in a CAN payload, in the numbering the setup keeps
// for both byte orders: 8 x byte index + bit in the byte, from the least
// significant bit. A little-endian signal climbs through higher bit numbers;
// a big-endian one climbs to bit 7 of its byte and goes on at bit 0 of the
// byte before it.

#include <cstdint>

namespace can {

struct CanBitRange {
    // The least significant bit.
    int32_t start = 0;
    // 0 or less: no bits.
    int32_t length = 0;
    // 0 little-endian (Intel), 1 big-endian (Motorola).
    int32_t order = 0;

    bool isEmpty() const noexcept { return length <= 0; }
    // The bits of the range in byte b, as a little-endian range inside that
    // byte; an empty one (length 0) when the range misses it. A negative b
    // throws zarn::InternalException "CanBitRange intersect unhandled condition".
    CanBitRange intersect(int byteIndex) const;
    // The most significant bit, in plain numbering.
    int32_t lastBit() const noexcept;

    friend bool operator==(const CanBitRange&, const CanBitRange&) = default;
};

} // namespace can
