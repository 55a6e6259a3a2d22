/*
 * Turns an ECU value's layout into a byte map, a value mask, shifts and a sign bit, and spreads a
 * byte mask into lane indices.
 */
#include "zarn/domain/EcuByteOrder.h"

#include <algorithm>
#include <bit>

namespace zarn {

namespace {

constexpr uint64_t lowBits(unsigned count)
{
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}

// A shift of 64 or more is undefined on a 64-bit value.
constexpr uint8_t boundedShift(int shift)
{
    return static_cast<uint8_t>(std::min(shift, 63));
}

} // namespace

EcuByteOrder::EcuByteOrder() : byteMap{0, 1, 2, 3, 4, 5, 6, 7}, byteMapCopy(byteMap) {}

EcuByteOrder EcuByteOrder::forItem(const EcuValueLayout& layout, uint32_t sizeOverride)
{
    EcuByteOrder order;
    // An all-ones map means none is given and the identity order stays; otherwise the lowest byte
    // is entry 0.
    if (layout.byteMap != ~uint64_t(0))
        for (unsigned i = 0; i < 8; ++i)
            order.byteMap[i] = static_cast<uint8_t>(layout.byteMap >> (8 * i));
    const unsigned size = std::min<unsigned>(layout.size, 8);
    const uint64_t sizeMask = size == 0 ? ~uint64_t(0) : lowBits(8 * size);

    if (layout.byteOrder == EcuValueLayout::kBigEndian) {
        // For size 2 the map becomes 1, 0 and then kZeroByte. With an override of 8 the whole map
        // is turned first, which leaves 7, 6 and then kZeroByte.
        const uint32_t width = sizeOverride != 0 ? sizeOverride : size;
        if (width == 8)
            std::reverse(order.byteMap.begin(), order.byteMap.end());
        else
            std::reverse(order.byteMap.begin(), order.byteMap.begin() + size);
        std::fill(order.byteMap.begin() + size, order.byteMap.end(), kZeroByte);
    }

    if (layout.bitCount > 0) {
        order.valueMask = lowBits(layout.bitCount);
        if (layout.valueMask != 0)
            order.valueMask &= layout.valueMask;
    } else {
        order.valueMask = layout.valueMask != 0 ? layout.valueMask : sizeMask;
    }
    // A zero mask would make the sign bit shift below negative.
    if (order.valueMask == 0)
        order.valueMask = sizeMask;

    const int shift = layout.shift;
    order.rightShift = shift > 0 ? boundedShift(shift) : 0;
    order.leftShift = shift < 0 ? boundedShift(-shift) : 0;

    // The sign is the mask's highest set bit: mask 0x0FFF gives 0x800.
    if (layout.numericKind == EcuValueLayout::kSigned)
        order.signBit = uint64_t(1) << (std::bit_width(order.valueMask) - 1);
    order.byteMapCopy = order.byteMap;
    return order;
}

uint64_t byteMaskToBitMask(uint8_t mask)
{
    // Set bits are numbered from the lowest up and clear ones get 0xFF: mask 0x05 gives
    // 0xFFFFFFFFFF01FF00.
    int index = std::popcount(mask) - 1;
    uint64_t lanes = 0;
    for (int bit = 7; bit >= 0; --bit) {
        uint64_t lane = 0xFF;
        if ((mask >> bit) & 1)
            lane = static_cast<uint64_t>(index--);
        lanes |= lane << (8 * bit);
    }
    return lanes;
}

} // namespace zarn
