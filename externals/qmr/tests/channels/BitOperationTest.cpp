/*
 * Checks how a sample layout becomes one BitOperation and what that operation does to a 64-bit
 * word. apply() works in a fixed order: pick bytes by the lane map, mask, shift left, shift right,
 * fill the sign. One table compares the fields fromLayout() derives and the result they give, and
 * another sets the fields by hand. The remaining tests give layouts far out of range and compare
 * apply() with a plain byte-by-byte version on pseudo-random operations.
 */
#include "qmr/channels/BitOperation.h"
#include "qmr/channels/RawSampleLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace qmr {
namespace {

constexpr uint64_t kAll = ~uint64_t(0);

// Gives a layout that has only its sample size set; the rows change what they need on top.
RawSampleLayout layoutOf(int32_t sampleBytes)
{
    RawSampleLayout layout;
    layout.sampleBytes = sampleBytes;
    return layout;
}

TEST(BitOperationTest, DefaultIsTheIdentity)
{
    const BitOperation op;
    // Byte i of the map names the source byte of result byte i, so counting up from 0 leaves the
    // word as it is.
    EXPECT_EQ(op.byteLaneMap, 0x0706050403020100ull);
    EXPECT_EQ(op.mask, kAll);
    EXPECT_EQ(op.signBit, 0u);
    EXPECT_EQ(op.shiftLeft, 0);
    EXPECT_EQ(op.shiftRight, 0);
    EXPECT_FALSE(op.empty);
    EXPECT_TRUE(op.isIdentity());
    EXPECT_EQ(op.apply(0x0123456789ABCDEFull), 0x0123456789ABCDEFull);
}

TEST(BitOperationTest, FromLayoutAndApply)
{
    // A row holds the layout, the operation expected from it, and one word with its result.
    struct Case {
        const char* what;
        RawSampleLayout layout;
        // Bytes of the word to reorder; with 0 the layout's own size counts. The wider row
        // reverses all 8 bytes although the sample has 2, so 0x0102 ends up at the top as
        // 0x0201000000000000.
        int32_t inputWidth;
        uint64_t lanes;
        uint64_t mask;
        uint8_t shiftLeft;
        uint8_t shiftRight;
        uint64_t signBit;
        bool empty;
        uint64_t word;
        uint64_t result;
    };
    // Copies a fresh layout, lets the row change it and returns it, so rows share no state.
    auto with = [](int32_t bytes, auto change) {
        RawSampleLayout layout = layoutOf(bytes);
        change(layout);
        return layout;
    };
    // A byte mask spreads the input bytes over the positions of its set bits: 0x05 puts byte 0 at
    // position 0 and byte 1 at position 2, so 0xBBAA becomes 0xBB00AA. The last row has a field of
    // 64 bits, a width at which a mask made with 1 << length would not be defined.
    const Case cases[] = {
        {"plain two bytes", layoutOf(2), 0, 0x0706050403020100ull, kAll, 0, 0, 0, false, 0xBEEF, 0xBEEF},
        {"byte mask 05", with(2, [](RawSampleLayout& l) { l.byteMask = 0x05; }), 0, 0xFFFFFFFFFF01FF00ull, kAll, 0,
         0, 0, false, 0xBBAA, 0xBB00AA},
        {"little-endian field", with(2, [](RawSampleLayout& l) {
             l.dbcStartBit = 4;
             l.dbcLength = 4;
         }),
         0, 0x0706050403020100ull, 0xF0, 0, 4, 0, false, 0x00F0, 0xF},
        {"little-endian field, start 10 length 12", with(8, [](RawSampleLayout& l) {
             // Twelve bits from bit 10 give mask 0xFFF << 10 = 0x3FFC00. From 0x12345678 this
             // leaves 0x345400, and shifted right by 10 that is 0xD15.
             l.byteOrder = RawSampleLayout::kLittleEndian;
             l.dbcStartBit = 10;
             l.dbcLength = 12;
         }),
         0, 0x0706050403020100ull, 0x3FFC00, 0, 10, 0, false, 0x12345678, 0xD15},
        {"big-endian 16 bits at 8", with(2, [](RawSampleLayout& l) {
             l.byteOrder = RawSampleLayout::kBigEndian;
             l.dbcStartBit = 8;
             l.dbcLength = 16;
         }),
         0, 0xFFFFFFFFFFFF0001ull, 0xFFFF, 0, 0, 0, false, 0x3412, 0x1234},
        {"big-endian 8 bits at 12", with(2, [](RawSampleLayout& l) {
             // The start bit names the field's lowest bit before the byte swap. Bit 12 is bit 4 of
             // byte 1, and byte 1 becomes byte 0, so the field starts at bit 4: 0xABCD swaps to
             // 0xCDAB, the mask leaves 0xDA0 and the shift gives 0xDA.
             l.byteOrder = RawSampleLayout::kBigEndian;
             l.dbcStartBit = 12;
             l.dbcLength = 8;
         }),
         0, 0xFFFFFFFFFFFF0001ull, 0xFF0, 0, 4, 0, false, 0xABCD, 0xDA},
        {"big-endian in a CAN frame", with(8, [](RawSampleLayout& l) {
             // With 8 bytes the whole frame is reversed, so byte 1 moves to byte 6 and start bit 8
             // becomes bit 48.
             l.byteOrder = RawSampleLayout::kBigEndian;
             l.dbcStartBit = 8;
             l.dbcLength = 16;
         }),
         0, 0x0001020304050607ull, 0xFFFF000000000000ull, 0, 48, 0, false, 0x3412, 0x1234},
        {"big-endian with a mask too", with(2, [](RawSampleLayout& l) {
             // Both masks are combined, but only the start bit sets the shift: 0x1234 & 0x0FF0
             // stays in place as 0x0230 and is not moved down by 4.
             l.byteOrder = RawSampleLayout::kBigEndian;
             l.dbcStartBit = 8;
             l.dbcLength = 16;
             l.bitMask = 0x0FF0;
         }),
         0, 0xFFFFFFFFFFFF0001ull, 0x0FF0, 0, 0, 0, false, 0x3412, 0x0230},
        {"big-endian three bytes", with(3, [](RawSampleLayout& l) { l.byteOrder = RawSampleLayout::kBigEndian; }), 0,
         0xFFFFFFFFFF000102ull, kAll, 0, 0, 0, false, 0x112233, 0x332211},
        {"big-endian four bytes", with(4, [](RawSampleLayout& l) { l.byteOrder = RawSampleLayout::kBigEndian; }), 0,
         0xFFFFFFFF00010203ull, kAll, 0, 0, 0, false, 0xAABBCCDDEEull, 0xEEDDCCBB},
        {"big-endian eight bytes", with(8, [](RawSampleLayout& l) { l.byteOrder = RawSampleLayout::kBigEndian; }), 0,
         0x0001020304050607ull, kAll, 0, 0, 0, false, 0x0102030405060708ull, 0x0807060504030201ull},
        {"big-endian over a wider word", with(2, [](RawSampleLayout& l) { l.byteOrder = RawSampleLayout::kBigEndian; }),
         8, 0x0001020304050607ull, kAll, 0, 0, 0, false, 0x0102ull, 0x0201000000000000ull},
        {"byte mask, big-endian", with(2, [](RawSampleLayout& l) {
             // The mask places bytes 0 and 1 at positions 1 and 2, and the reversal over all 8
             // lanes then moves them to positions 6 and 5.
             l.byteMask = 0x06;
             l.byteOrder = RawSampleLayout::kBigEndian;
         }),
         0, 0xFF0001FFFFFFFFFFull, kAll, 0, 0, 0, false, 0x00CCBBAAull, 0x00AABB0000000000ull},
        {"given lanes", with(2, [](RawSampleLayout& l) { l.byteLaneMap = int64_t(0xFFFFFFFFFFFF0001ull); }), 0,
         0xFFFFFFFFFFFF0001ull, kAll, 0, 0, 0, false, 0x1122, 0x2211},
        {"lanes out of range give zero bytes", with(2, [](RawSampleLayout& l) { l.byteLaneMap = 0x0A0B0C0D0E0F0908; }),
         0, 0x0A0B0C0D0E0F0908ull, kAll, 0, 0, 0, false, 0xFFFFFFFFFFFFFFFFull, 0},
        {"signed bit mask", with(2, [](RawSampleLayout& l) {
             // The sign is the top bit of the mask, 0x800, not the top bit of the two-byte sample.
             l.valueKind = RawSampleLayout::kSigned;
             l.bitMask = 0x0FFF;
         }),
         0, 0x0706050403020100ull, 0x0FFF, 0, 0, 0x800, false, 0x0800, uint64_t(-2048)},
        {"bit mask right-aligned", with(2, [](RawSampleLayout& l) { l.bitMask = 0xFF00; }), 0, 0x0706050403020100ull,
         0xFF00, 0, 8, 0, false, 0x1234, 0x12},
        {"bit mask kept in place", with(2, [](RawSampleLayout& l) {
             // Right-aligning would shift down by 8 and the layout shifts up by 8. The two are
             // added before the operation is made, so neither shift remains and the low byte stays
             // zero.
             l.bitMask = 0xFF00;
             l.bitShift = 8;
         }),
         0, 0x0706050403020100ull, 0xFF00, 0, 0, 0, false, 0x1234, 0x1200},
        {"shift without mask", with(2, [](RawSampleLayout& l) { l.bitShift = 4; }), 0, 0x0706050403020100ull, 0xFFFF,
         4, 0, 0, false, 0x1234, 0x12340},
        {"signed eight bytes", with(8, [](RawSampleLayout& l) { l.valueKind = RawSampleLayout::kSigned; }), 0,
         0x0706050403020100ull, kAll, 0, 0, 0x8000000000000000ull, false, 0x8000000000000001ull,
         0x8000000000000001ull},
        {"signed two bytes", with(2, [](RawSampleLayout& l) { l.valueKind = RawSampleLayout::kSigned; }), 0,
         0x0706050403020100ull, 0xFFFF, 0, 0, 0x8000, false, 0xFFFE, uint64_t(-2)},
        {"signed little-endian field", with(8, [](RawSampleLayout& l) {
             // The sign is tested after the shift, so its bit is 0x8 and not 0x80: 0x80 moves down
             // to 0x8 and fills to -8.
             l.valueKind = RawSampleLayout::kSigned;
             l.dbcStartBit = 4;
             l.dbcLength = 4;
         }),
         0, 0x0706050403020100ull, 0xF0, 0, 4, 0x8, false, 0x80, uint64_t(-8)},
        {"signed field shifted out", with(2, [](RawSampleLayout& l) {
             // The shift of 4 + 8 = 12 leaves nothing of bits 4 to 7, so there is no sign bit and
             // the operation is marked empty.
             l.valueKind = RawSampleLayout::kSigned;
             l.bitMask = 0xF0;
             l.bitShift = -8;
         }),
         0, 0x0706050403020100ull, 0xF0, 0, 12, 0, true, 0xF0, 0},
        {"sixty-four bit field", with(8, [](RawSampleLayout& l) { l.dbcLength = 64; }), 0, 0x0706050403020100ull, kAll,
         0, 0, 0, false, 0xFEDCBA9876543210ull, 0xFEDCBA9876543210ull},
    };
    for (const Case& c : cases) {
        // The derived fields are checked before the result, so a failing row tells whether the
        // layout or apply() went wrong.
        const BitOperation op = BitOperation::fromLayout(c.layout, c.inputWidth);
        EXPECT_EQ(op.byteLaneMap, c.lanes) << c.what;
        EXPECT_EQ(op.mask, c.mask) << c.what;
        EXPECT_EQ(op.shiftLeft, c.shiftLeft) << c.what;
        EXPECT_EQ(op.shiftRight, c.shiftRight) << c.what;
        EXPECT_EQ(op.signBit, c.signBit) << c.what;
        EXPECT_EQ(op.empty, c.empty) << c.what;
        EXPECT_EQ(op.apply(c.word), c.result) << c.what;
    }
}

TEST(BitOperationTest, ApplyShufflesMasksShiftsAndFillsTheSign)
{
    struct Case {
        const char* what;
        BitOperation op;
        uint64_t word;
        uint64_t result;
    };
    auto op = [](uint64_t lanes, uint64_t mask, uint8_t left, uint8_t right, uint64_t sign) {
        BitOperation o;
        o.byteLaneMap = lanes;
        o.mask = mask;
        o.shiftLeft = left;
        o.shiftRight = right;
        o.signBit = sign;
        return o;
    };
    // Left before right matters: 0xFF00000000000012 << 8 drops the top byte and leaves 0x1200, and
    // >> 4 gives 0x120. Counts wrap at 64, so 68 and 72 act as 4 and 8 and turn 0x1234 into 0x123.
    const Case cases[] = {
        {"reverse", op(0x0001020304050607ull, kAll, 0, 0, 0), 0x0102030405060708ull, 0x0807060504030201ull},
        {"swap the low bytes", op(0x8080808080800001ull, kAll, 0, 0, 0), 0x1122334455667788ull, 0x8877},
        {"shift left then right", op(BitOperation::kIdentityLanes, kAll, 8, 4, 0), 0xFF00000000000012ull, 0x120},
        {"shift counts modulo 64", op(BitOperation::kIdentityLanes, kAll, 64 + 4, 64 + 8, 0), 0x1234, 0x123},
        {"sign bit clear", op(BitOperation::kIdentityLanes, 0xFF, 0, 0, 0x80), 0x7F, 0x7F},
        {"sign bit set", op(BitOperation::kIdentityLanes, 0xFF, 0, 0, 0x80), 0x80, 0xFFFFFFFFFFFFFF80ull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.op.apply(c.word), c.result) << c.what;
        EXPECT_FALSE(c.op.isIdentity()) << c.what;
    }
}

TEST(BitOperationTest, OddWidthsStillGiveAnOperation)
{
    // Widths no logger writes: the lanes stay inside the word and the
    // result is defined for every word.
    const int32_t widths[] = {INT32_MIN, -3, 0, 1, 5, 7, 9, 200, INT32_MAX};
    // The two extremes would overflow an int if they were negated or turned into bits without a
    // check.
    for (int32_t width : widths) {
        for (int32_t order : {RawSampleLayout::kLittleEndian, RawSampleLayout::kBigEndian}) {
            RawSampleLayout layout = layoutOf(width);
            layout.byteOrder = order;
            layout.valueKind = RawSampleLayout::kSigned;
            layout.dbcStartBit = 255;
            layout.dbcLength = 200;
            layout.bitShift = -30000;
            const BitOperation op = BitOperation::fromLayout(layout, width);
            // The result is not compared; the call itself must work for these operations.
            op.apply(~uint64_t(0));
            for (int lane = 0; lane < 8; ++lane) {
                const uint8_t value = uint8_t(op.byteLaneMap >> (8 * lane));
                // A derived lane either names one of the 8 bytes or is 0xFF for a zero byte.
                EXPECT_TRUE(value < 8 || value == 0xFF) << width << " lane " << lane;
            }
        }
    }
}

} // namespace
} // namespace qmr

namespace qmr {
namespace {

// The byte shuffle one lane at a time, as the lane map reads.
uint64_t applyLaneByLane(const BitOperation& op, uint64_t word)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        const uint64_t lane = (op.byteLaneMap >> (8 * i)) & 0xFF;
        // A lane of 8 or more adds nothing, which leaves its result byte zero.
        if (lane < 8)
            v |= ((word >> (8 * lane)) & 0xFF) << (8 * i);
    }
    v &= op.mask;
    // Shifting a 64-bit value by 64 or more is undefined in C++, hence the wrap to 0 to 63.
    v <<= (op.shiftLeft & 63);
    v >>= (op.shiftRight & 63);
    // The masked sign is 0 or one bit, and 0 minus that bit sets it and all bits above: for 0x80
    // this gives 0xFFFFFFFFFFFFFF80.
    return v | (uint64_t(0) - (v & op.signBit));
}

TEST(BitOperationTest, ApplyMatchesTheLaneByLaneShuffleForAnyMap)
{
    // A fixed start, so a failing combination comes back on the next run.
    uint64_t state = 0xA4093822299F31D0ull;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat quickly, so higher bits are mixed into them.
        return state ^ (state >> 29);
    };
    // Chosen by hand: full and partial reversals, a byte taken twice, lane 8 just past the range,
    // byte 0 everywhere, and a map that gives only zero bytes.
    std::vector<uint64_t> maps = {BitOperation::kIdentityLanes, BitOperation::kReversedLanes,
                                  0xFFFFFFFFFFFF0001ull,        0xFFFFFFFFFF000102ull,
                                  0x0706050403020101ull,        0x0001020304050608ull,
                                  0x0000000000000000ull,        kAll};
    for (int i = 0; i < 200; ++i) {
        uint64_t lanes = 0;
        // Lanes 0 to 15: about half of them give a zero byte.
        for (int k = 0; k < 8; ++k)
            lanes |= (next() & 0xF) << (8 * k);
        maps.push_back(lanes);
    }
    for (uint64_t lanes : maps) {
        for (int i = 0; i < 50; ++i) {
            BitOperation op;
            op.byteLaneMap = lanes;
            // One number supplies both shift counts and the sign position. The counts are whole
            // bytes, so values above 63 occur and the wrap is tried too.
            const uint64_t r = next();
            // Every third round keeps all bits, and every second one has no sign bit, so the plain
            // paths are tried with the random ones.
            op.mask = i % 3 == 0 ? kAll : next();
            op.shiftLeft = uint8_t(r);
            op.shiftRight = uint8_t(r >> 8);
            op.signBit = i % 2 == 0 ? 0 : uint64_t(1) << ((r >> 16) & 63);
            // The first two rounds of a map take the words 0 and all ones, where a wrong lane or
            // fill shows most clearly.
            const uint64_t word = i == 0 ? 0 : i == 1 ? kAll : next();
            EXPECT_EQ(op.apply(word), applyLaneByLane(op, word)) << std::hex << "lanes " << lanes << " word " << word;
        }
    }
}

} // namespace
} // namespace qmr
