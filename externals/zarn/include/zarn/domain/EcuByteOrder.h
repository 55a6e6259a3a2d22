#pragma once
// How the ECU library reads a raw value of any size and byte order: a byte
// shuffle, a mask, shifts and the sign bit, worked out once per item from the
// item's layout. A value reads as ((raw & valueMask) << leftShift) >>
// rightShift, its bytes placed by the map first.

#include <array>
#include <cstdint>

namespace zarn {

struct EcuValueLayout {
    static constexpr uint32_t kBigEndian = 2;
    static constexpr uint32_t kSigned = 2;

    // Bytes of the value, 0 to 8; larger sizes count as 8.
    uint8_t size = 0;
    // Byte i (from the least significant) names the source byte of position
    // i; all ones: natural order.
    uint64_t byteMap = ~uint64_t(0);
    // 0: the mask follows the size.
    uint64_t valueMask = 0;
    // Positive shifts right, negative left.
    int16_t shift = 0;
    // 0: the mask or the size decides.
    uint8_t bitCount = 0;
    uint32_t byteOrder = 0;
    uint32_t numericKind = 0;
};

struct EcuByteOrder {
    // A map byte with its top bit set gives 0.
    static constexpr uint8_t kZeroByte = 0xFF;

    // Identity map, every bit of the value, unsigned, no shifts.
    EcuByteOrder();

    // sizeOverride, when not 0, only decides whether a big-endian value has
    // all eight bytes reversed. Shifts are kept below 64 so that applying
    // them stays defined.
    static EcuByteOrder forItem(const EcuValueLayout& layout, uint32_t sizeOverride = 0);

    std::array<uint8_t, 8> byteMap;
    std::array<uint8_t, 8> byteMapCopy;
    uint64_t valueMask = ~uint64_t(0);
    // The highest bit of the mask for signed values, else 0.
    uint64_t signBit = 0;
    uint8_t rightShift = 0;
    uint8_t leftShift = 0;
};

// Lanes of a byte-selection mask: lane i (from the least significant byte)
// belongs to mask bit i; a selected lane holds its place among the selected
// bytes counted from the top one down to 0, an unselected lane FF. Mask 05
// gives FFFFFFFFFF01FF00.
uint64_t byteMaskToBitMask(uint8_t mask);

} // namespace zarn
