/*
 * Translates a raw sample layout into one operation on a 64-bit word: reorder the bytes, mask the
 * field, then shift it into place. fromLayout() settles these in that order, because the field's
 * position depends on the byte order and the shift on the position. A lane map holds one byte per
 * result byte, naming the source byte it comes from.
 */
#include "qmr/channels/BitOperation.h"

#include <bit>

#include "qmr/channels/RawSampleLayout.h"
#include "zarn/base/FloorLog2.h"
#include "zarn/domain/EcuByteOrder.h"

namespace qmr {

namespace {

// A lane number of 8 or more selects no source byte, so shuffleLanes() leaves zero there.
constexpr uint64_t kZeroLane = 0xFF;

uint8_t laneOf(uint64_t lanes, int i) { return uint8_t(lanes >> (8 * i)); }

uint64_t withLane(uint64_t lanes, int i, uint64_t value)
{
    const int shift = 8 * i;
    return (lanes & ~(uint64_t(0xFF) << shift)) | ((value & 0xFF) << shift);
}

// Lanes 0 to n-1 in reverse order; n is at most 8.
uint64_t reverseLanes(uint64_t lanes, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const uint8_t a = laneOf(lanes, i);
        lanes = withLane(lanes, i, laneOf(lanes, j));
        lanes = withLane(lanes, j, a);
    }
    return lanes;
}

// A shift by 64 would be undefined in C++, hence the separate case for full width.
uint64_t lowBits(int64_t count)
{
    if (count <= 0)
        return 0;
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}

} // namespace

BitOperation BitOperation::fromLayout(const RawSampleLayout& layout, int32_t inputWidth)
{
    BitOperation op;
    // An input width of 0 means the sample's own size.
    int32_t width = inputWidth == 0 ? layout.sampleBytes : inputWidth;

    uint64_t lanes = kIdentityLanes;
    if (layout.byteLaneMap != RawSampleLayout::kNoLaneMap) {
        lanes = static_cast<uint64_t>(layout.byteLaneMap);
    } else if (layout.byteMask != 0) {
        lanes = zarn::byteMaskToBitMask(layout.byteMask);
        width = 8;
    }

    const bool bigEndian = layout.byteOrder == RawSampleLayout::kBigEndian;
    if (bigEndian) {
        if (width == 8) {
            lanes = reverseLanes(lanes, 8);
        } else {
            // The stored sample's own width decides, not the word's; wider
            // than a word reverses the whole word.
            const int bytes = layout.sampleBytes;
            if (bytes >= 2)
                lanes = reverseLanes(lanes, bytes < 8 ? bytes : 8);
            // Bytes beyond the sample are zeroed, so neighbouring data in the word cannot reach
            // the field.
            for (int i = bytes; bytes > 0 && i < 8; ++i)
                lanes = withLane(lanes, i, kZeroLane);
        }
    }

    uint64_t mask = ~uint64_t(0);
    uint8_t position = 0;
    if (layout.dbcLength != 0) {
        mask = lowBits(layout.dbcLength);
        const uint8_t start = layout.dbcStartBit;
        position = start;
        if (bigEndian) {
            // DBC counts big-endian start bits from the most significant byte,
            // bits within a byte from the least significant end.
            position = uint8_t((start & 7) - (start & 0xF8) + 56);
            if (width < 8)
                position = uint8_t(position - uint8_t(64 - 8 * int64_t(width)));
        }
        mask <<= (position & 63);
        if (layout.bitMask != 0)
            mask &= layout.bitMask;
    } else if (layout.bitMask != 0) {
        mask = layout.bitMask;
        // The lowest set bit is the field's position: mask 0xF0 gives 4, so the field moves right
        // by 4.
        position = uint8_t(std::countr_zero(layout.bitMask));
    } else if (layout.valueKind == RawSampleLayout::kSigned || layout.bitShift != 0) {
        // Without an explicit field the sample's full width is the field; 2 bytes give 0xFFFF.
        mask = lowBits(8 * int64_t(layout.sampleBytes));
    }

    // One net shift, so at most one of the two directions is nonzero.
    const int shift = int(layout.bitShift) - int(position);
    op.byteLaneMap = lanes;
    op.mask = mask;
    op.shiftLeft = shift > 0 ? uint8_t(shift) : 0;
    op.shiftRight = shift < 0 ? uint8_t(-shift) : 0;

    if (layout.valueKind == RawSampleLayout::kSigned) {
        // The sign bit is the top bit of the mask after shifting: mask 0xF000 shifted right by 12
        // is 0xF, so the sign bit is 8. A mask with nothing left has no sign bit and makes the
        // operation empty.
        const uint64_t placed = (mask >> (op.shiftRight & 63)) << (op.shiftLeft & 63);
        if (placed == 0)
            op.empty = true;
        else
            op.signBit = uint64_t(1) << zarn::floorLog2(placed);
    }
    return op;
}

// Result byte i comes from the source byte named in lane i; if lane 0 holds 3, byte 3 of the word
// becomes the lowest byte.
uint64_t BitOperation::shuffleLanes(uint64_t word) const noexcept
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t lane = laneOf(byteLaneMap, i);
        if (lane < 8)
            v |= ((word >> (8 * lane)) & 0xFF) << (8 * i);
    }
    return v;
}

// Relies on the member defaults describing an operation that changes nothing.
bool BitOperation::isIdentity() const noexcept { return *this == BitOperation(); }

} // namespace qmr
