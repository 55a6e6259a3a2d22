#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "zarn/domain/EcuByteOrder.h"

using namespace zarn;

namespace {

using Map = std::array<uint8_t, 8>;
constexpr uint8_t X = 0xFF;
constexpr Map kIdentity{0, 1, 2, 3, 4, 5, 6, 7};

EcuValueLayout layout(uint8_t size, bool bigEndian = false, bool isSigned = false)
{
    EcuValueLayout l;
    l.size = size;
    l.byteOrder = bigEndian ? EcuValueLayout::kBigEndian : 0;
    l.numericKind = isSigned ? EcuValueLayout::kSigned : 0;
    return l;
}

} // namespace

TEST(EcuByteOrderTest, DefaultReadsTheWholeValueAsItLies)
{
    const EcuByteOrder order;
    EXPECT_EQ(order.byteMap, kIdentity);
    EXPECT_EQ(order.byteMapCopy, kIdentity);
    EXPECT_EQ(order.valueMask, ~uint64_t(0));
    EXPECT_EQ(order.signBit, 0u);
    EXPECT_EQ(order.rightShift, 0);
    EXPECT_EQ(order.leftShift, 0);
}

TEST(EcuByteOrderTest, MapsMasksSignsAndShifts)
{
    auto with = [](EcuValueLayout l, auto change) {
        change(l);
        return l;
    };
    const struct {
        const char* what;
        EcuValueLayout layout;
        uint32_t sizeOverride;
        Map map;
        uint64_t mask;
        uint64_t sign;
        uint8_t right;
        uint8_t left;
    } cases[] = {
        {"2-byte big-endian", layout(2, true), 0, {1, 0, X, X, X, X, X, X}, 0xFFFF, 0, 0, 0},
        {"2-byte little-endian", layout(2), 0, kIdentity, 0xFFFF, 0, 0, 0},
        {"1-byte big-endian", layout(1, true), 0, {0, X, X, X, X, X, X, X}, 0xFF, 0, 0, 0},
        {"8-byte big-endian", layout(8, true), 0, {7, 6, 5, 4, 3, 2, 1, 0}, ~uint64_t(0), 0, 0, 0},
        {"4-byte big-endian read as 8", layout(4, true), 8, {7, 6, 5, 4, X, X, X, X}, 0xFFFFFFFF, 0, 0, 0},
        {"size 0", layout(0), 0, kIdentity, ~uint64_t(0), 0, 0, 0},
        {"size beyond 8 counts as 8", layout(12, true), 0, {7, 6, 5, 4, 3, 2, 1, 0}, ~uint64_t(0), 0, 0, 0},
        {"own map", with(layout(4), [](auto& l) { l.byteMap = 0xFFFFFFFF00010203; }), 0,
         {3, 2, 1, 0, X, X, X, X}, 0xFFFFFFFF, 0, 0, 0},
        {"4-byte signed, 12 bits", with(layout(4, false, true), [](auto& l) { l.bitCount = 12; }), 0, kIdentity,
         0xFFF, 0x800, 0, 0},
        {"2-byte signed", layout(2, true, true), 0, {1, 0, X, X, X, X, X, X}, 0xFFFF, 0x8000, 0, 0},
        {"mask beside a bit count", with(layout(2), [](auto& l) { l.bitCount = 8; l.valueMask = 0xF0F0; }), 0,
         kIdentity, 0xF0, 0, 0, 0},
        {"empty mask falls back to the size", with(layout(2), [](auto& l) { l.bitCount = 4; l.valueMask = 0xF0; }),
         0, kIdentity, 0xFFFF, 0, 0, 0},
        {"mask alone", with(layout(4, false, true), [](auto& l) { l.valueMask = 0x3FF0; }), 0, kIdentity, 0x3FF0,
         0x2000, 0, 0},
        {"shift right", with(layout(2), [](auto& l) { l.shift = 3; }), 0, kIdentity, 0xFFFF, 0, 3, 0},
        {"shift left", with(layout(2), [](auto& l) { l.shift = -5; }), 0, kIdentity, 0xFFFF, 0, 0, 5},
        {"shifts stay below 64", with(layout(8), [](auto& l) { l.shift = 200; }), 0, kIdentity, ~uint64_t(0), 0, 63,
         0},
        {"most negative shift", with(layout(8), [](auto& l) { l.shift = INT16_MIN; }), 0, kIdentity, ~uint64_t(0),
         0, 0, 63},
        {"64-bit count", with(layout(8, false, true), [](auto& l) { l.bitCount = 64; }), 0, kIdentity,
         ~uint64_t(0), uint64_t(1) << 63, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EcuByteOrder order = EcuByteOrder::forItem(c.layout, c.sizeOverride);
        EXPECT_EQ(order.byteMap, c.map);
        EXPECT_EQ(order.byteMapCopy, c.map);
        EXPECT_EQ(order.valueMask, c.mask);
        EXPECT_EQ(order.signBit, c.sign);
        EXPECT_EQ(order.rightShift, c.right);
        EXPECT_EQ(order.leftShift, c.left);
    }
}

TEST(ByteMaskToBitMaskTest, LanesCountDownFromTheTopSelectedByte)
{
    const struct {
        uint8_t mask;
        uint64_t lanes;
    } cases[] = {
        {0x00, 0xFFFFFFFFFFFFFFFF}, {0xFF, 0x0706050403020100}, {0x05, 0xFFFFFFFFFF01FF00},
        {0x80, 0x00FFFFFFFFFFFFFF}, {0x81, 0x01FFFFFFFFFFFF00}, {0x0F, 0xFFFFFFFF03020100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(byteMaskToBitMask(c.mask), c.lanes) << int(c.mask);
}
