#pragma once
// qmr::BitOperation: one step that cuts a bit field out of a stored 64-bit
// word: a byte shuffle, a mask, two shifts and a sign fill. A channel's
// BitFieldMap runs one per level of its source chain.

#include <cstdint>

namespace qmr {

struct RawSampleLayout;

struct BitOperation {
    static constexpr uint64_t kIdentityLanes = 0x0706050403020100ull;
    // The eight bytes in reverse order, as a big-endian word is read.
    static constexpr uint64_t kReversedLanes = 0x0001020304050607ull;

    // Lane i (from the low byte) names the input byte that output byte i
    // takes; a lane outside 0 to 7 gives a zero byte.
    uint64_t byteLaneMap = kIdentityLanes;
    uint64_t mask = ~uint64_t(0);
    // The field's top bit in its final place; 0 for unsigned fields.
    uint64_t signBit = 0;
    uint8_t shiftLeft = 0;
    uint8_t shiftRight = 0;
    // A signed field with no bits left in its final place; it extracts 0.
    bool empty = false;

    // The step for a layout over words of inputWidth bytes; 0 takes the
    // layout's own sampleBytes. Any layout gives a step: shifts act modulo 64.
    static BitOperation fromLayout(const RawSampleLayout& layout, int32_t inputWidth = 0);

    // Inline, since every raw sample goes through it; the two usual lane
    // maps, stored order and a full reversal, skip the lane loop.
    uint64_t apply(uint64_t word) const noexcept
    {
        uint64_t v = byteLaneMap == kIdentityLanes  ? word
                     : byteLaneMap == kReversedLanes ? __builtin_bswap64(word)
                                                     : shuffleLanes(word);
        v &= mask;
        v <<= (shiftLeft & 63);
        v >>= (shiftRight & 63);
        return v | (uint64_t(0) - (v & signBit));
    }
    bool isIdentity() const noexcept;

    friend bool operator==(const BitOperation&, const BitOperation&) = default;

private:
    // The word's bytes moved by byteLaneMap, one lane at a time.
    uint64_t shuffleLanes(uint64_t word) const noexcept;
};

} // namespace qmr
