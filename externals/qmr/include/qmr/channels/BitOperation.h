#pragma once
// qmr::BitOperation: one step that cuts a bit field out of a stored 64-bit
// word: a byte shuffle, a mask, two shifts and a sign fill. A channel's
// BitFieldMap runs one per level of its source chain.

#include <cstdint>

namespace qmr {

struct RawSampleLayout;

struct BitOperation {
    static constexpr uint64_t kIdentityLanes = 0x0706050403020100ull;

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

    uint64_t apply(uint64_t word) const noexcept;
    bool isIdentity() const noexcept;

    friend bool operator==(const BitOperation&, const BitOperation&) = default;
};

} // namespace qmr
