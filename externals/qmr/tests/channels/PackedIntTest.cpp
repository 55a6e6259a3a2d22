/*
 * Checks integers packed into 3, 5, 6 or 7 little-endian bytes, with and without a sign. Each test
 * builds a value from raw bytes, widens it to 64 bits and compares; some first store, mask or
 * shift in place, which means widen, compute, then keep the low N bytes again. The last test
 * checks the typed values made from ordinary integers, whose payload is 64 bits wide and whose
 * code tells signed from unsigned.
 */
#include "qmr/channels/PackedInt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qmr {
namespace {

using zarncom::ScalarValue;

// Copies N bytes out of the list whatever its length, so the list must hold at least N of them.
// Calls with two template arguments stand in extra parentheses inside the macros, since the comma
// would otherwise split the macro argument.
template <unsigned N, bool Signed = false>
PackedInt<N, Signed> packed(std::initializer_list<uint8_t> bytes)
{
    PackedInt<N, Signed> value;
    std::memcpy(value.bytes, bytes.begin(), N);
    return value;
}

TEST(PackedIntTest, ThreeByteReads)
{
    struct Case {
        uint8_t bytes[3];
        uint32_t unsignedValue;
        int32_t signedValue;
    };
    // The sign sits in bit 23, the top bit of the last byte: 00 00 80 is 0x800000 unsigned, and
    // 0x800000 - 0x1000000 = -8388608 signed.
    const Case cases[] = {
        {{0x00, 0x00, 0x00}, 0, 0},
        {{0x01, 0x02, 0x03}, 0x030201, 0x030201},
        {{0xFF, 0xFF, 0x7F}, 0x7FFFFF, 8388607},
        {{0x00, 0x00, 0x80}, 0x800000, -8388608},
        {{0xFF, 0xFF, 0xFF}, 16777215, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readUInt24LE(c.bytes), c.unsignedValue);
        EXPECT_EQ(readInt24LE(c.bytes), c.signedValue);
    }
}

TEST(PackedIntTest, WidenFromTheTopBitOfTheStoredBytes)
{
    EXPECT_EQ((packed<5>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).toUInt64()), 0xFFFFFFFFFFull);
    EXPECT_EQ((packed<5, true>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).toInt64()), -1);
    EXPECT_EQ((packed<5, true>({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).toInt64()), 0x7FFFFFFFFFll);
    EXPECT_EQ((packed<6>({1, 2, 3, 4, 5, 0x86}).toUInt64()), 0x860504030201ull);
    // Bit 47 is the sign bit of six bytes, so with nothing else set the value is the smallest one,
    // -(2^47).
    EXPECT_EQ((packed<6, true>({0, 0, 0, 0, 0, 0x80}).toInt64()), -(int64_t(1) << 47));
    EXPECT_EQ((packed<7>({1, 2, 3, 4, 5, 6, 7}).toUInt64()), 0x07060504030201ull);
    EXPECT_EQ((packed<7, true>({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).toInt64()), -2);
    EXPECT_EQ((packed<3, true>({0x00, 0x00, 0x80}).value()), -8388608);
    EXPECT_EQ((packed<3>({0x00, 0x00, 0x80}).value()), 0x800000u);
}

TEST(PackedIntTest, StoreKeepsTheLowBytesOnly)
{
    PackedInt<3> three;
    // Stored as 44 33 22; the 0x11 has no byte to go to and is dropped without an error.
    three.fromUInt64(0x11223344ull);
    EXPECT_EQ(three.bytes[0], 0x44);
    EXPECT_EQ(three.bytes[2], 0x22);
    PackedInt<7> seven;
    seven.fromUInt64(0x1122334455667788ull);
    EXPECT_EQ(seven.toUInt64(), 0x22334455667788ull);
    three.clear();
    EXPECT_EQ(three.toUInt64(), 0u);
}

TEST(PackedIntTest, AndAndShiftWorkOnTheWidenedValue)
{
    auto p3 = packed<3>({0xFF, 0xFF, 0xFF});
    p3.andAssign(0xF0F0F0);
    EXPECT_EQ(p3.toUInt64(), 0xF0F0F0u);
    p3.shiftRightAssign(4);
    EXPECT_EQ(p3.toUInt64(), 0x0F0F0Fu);
    // Three-byte shifts count modulo 32.
    p3.shiftRightAssign(32 + 8);
    // A count of 40 acts as 40 mod 32 = 8, so 0x0F0F0F becomes 0x0F0F.
    EXPECT_EQ(p3.toUInt64(), 0x0F0Fu);

    auto s3 = packed<3, true>({0x00, 0x00, 0x80});
    // The shift copies the sign down: -8388608 / 16 = -524288.
    s3.shiftRightAssign(4);
    EXPECT_EQ(s3.toInt64(), -524288);
    // Widened, -256 has ones in all but its low byte, and the low byte of -524288 is already zero,
    // so nothing changes.
    s3.andAssign(-256);
    EXPECT_EQ(s3.toInt64(), -524288);

    auto s5 = packed<5, true>({0x00, 0x00, 0x00, 0x00, 0x80});
    // Five-byte values count shifts modulo 64: 72 acts as 8, and -(2^39) shifted by 8 gives
    // -(2^31).
    s5.shiftRightAssign(64 + 8);
    EXPECT_EQ(s5.toInt64(), -(int64_t(1) << 31));

    auto u6 = packed<6>({0, 0, 0, 0, 0, 0x80});
    u6.shiftRightAssign(40);
    EXPECT_EQ(u6.toUInt64(), 0x80u);
    auto s6 = packed<6, true>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // The mask clears the stored sign bit too, so -1 turns into plain 255.
    s6.andAssign(0xFF);
    EXPECT_EQ(s6.toInt64(), 0xFF);
    auto u7 = packed<7>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    u7.andAssign(0x0F00000000000Full);
    EXPECT_EQ(u7.toUInt64(), 0x0F00000000000Full);
}

TEST(PackedIntTest, ArraysLieOverRawBytes)
{
    const uint8_t raw[] = {1, 0, 0, 2, 0, 0, 0xFF, 0xFF, 0xFF};
    PackedInt<3, true> values[3];
    // The overlay works only while a packed value is exactly its N bytes, with no padding between
    // array elements.
    static_assert(sizeof values == sizeof raw);
    std::memcpy(values, raw, sizeof raw);
    EXPECT_EQ(values[0].toInt64(), 1);
    EXPECT_EQ(values[1].toInt64(), 2);
    EXPECT_EQ(values[2].toInt64(), -1);
}

TEST(PackedIntTest, TypedValueMakers)
{
    struct Case {
        ScalarValue value;
        uint64_t payload;
        uint32_t code;
    };
    // Signed sources are sign-extended to 64 bits, so int8_t(-1) has a payload of all ones. The
    // code is the byte width, with 0x80 added for signed types even when the value is positive, as
    // for int8_t(5).
    const Case cases[] = {
        {makeValue(uint8_t(0xFF)), 0xFF, 0x01},
        {makeValue(uint16_t(0xFFFF)), 0xFFFF, 0x02},
        {makeValue(uint32_t(0xFFFFFFFF)), 0xFFFFFFFF, 0x04},
        {makeValue(uint64_t(~uint64_t(0))), ~uint64_t(0), 0x08},
        {makeValue(int8_t(-1)), ~uint64_t(0), 0x81},
        {makeValue(int16_t(-2)), uint64_t(-2), 0x82},
        {makeValue(int32_t(-3)), uint64_t(-3), 0x84},
        {makeValue(int64_t(-4)), uint64_t(-4), 0x88},
        {makeValue(int8_t(5)), 5, 0x81},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.payload(), c.payload);
        EXPECT_EQ(c.value.code(), c.code);
    }
}

} // namespace
} // namespace qmr
