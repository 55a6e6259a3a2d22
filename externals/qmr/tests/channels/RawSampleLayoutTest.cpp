/*
 * Checks the description of how one raw sample is stored: its width, storage type, byte lanes and
 * value kind. Setting a byte mask derives width, type and lane map together, and setting a kind
 * from a stored code may also correct the bit length. Each test starts from a default layout and
 * looks at what a setter changes and what it leaves alone.
 */
#include "qmr/channels/RawSampleLayout.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(RawSampleLayoutTest, DefaultsDescribeTwoByteSamples)
{
    const RawSampleLayout layout;
    EXPECT_EQ(layout.storageType, 2);
    EXPECT_EQ(layout.sampleBytes, 2);
    // A lane map of -1 means that there is none. Zero could not play that part, as it is a map
    // whose lanes all name byte 0.
    EXPECT_EQ(layout.byteLaneMap, -1);
    EXPECT_FALSE(layout.hasByteLaneMap());
    EXPECT_EQ(layout.bitMask, 0u);
    EXPECT_EQ(layout.bitShift, 0);
    EXPECT_EQ(layout.byteOffset, 0);
    EXPECT_EQ(layout.dbcStartBit, 0);
    EXPECT_EQ(layout.dbcLength, 0);
    EXPECT_EQ(layout.byteMask, 0);
    EXPECT_EQ(layout.byteLength, 0);
    EXPECT_EQ(layout.byteOrder, 0);
    EXPECT_EQ(layout.valueKind, 0);
    EXPECT_EQ(layout.inputWidth(), 2);
}

TEST(RawSampleLayoutTest, ByteMaskSetsWidthTypeAndLanes)
{
    struct Case {
        uint8_t mask;
        int64_t map;
        int32_t sampleBytes;
        int32_t storageType;
        int64_t lanes;
    };
    // Each set mask bit takes the next stored byte, and an unset one gets the lane FF. Mask 0x05
    // sets bits 0 and 2, so two bytes are stored: lane 0 takes byte 0, lane 1 is FF, lane 2 takes
    // byte 1, which reads 01FF00 at the low end. The storage type is 0x8000 plus the number of
    // bytes.
    const Case cases[] = {
        {0x05, -1, 2, 0x8002, int64_t(0xFFFFFFFFFF01FF00ull)},
        {0xFF, -1, 8, 0x8008, int64_t(0x0706050403020100ull)},
        {0x80, -1, 1, 0x8001, int64_t(0x00FFFFFFFFFFFFFFull)},
        // A given map is kept.
        {0x03, 0x0100, 2, 0x8002, 0x0100},
        // No mask: width and type stay, the map is stored as given.
        {0x00, -1, 2, 2, -1},
        {0x00, 0x0001, 2, 2, 0x0001},
    };
    for (const Case& c : cases) {
        RawSampleLayout layout;
        layout.setByteMask(c.mask, c.map);
        EXPECT_EQ(layout.byteMask, c.mask);
        EXPECT_EQ(layout.sampleBytes, c.sampleBytes) << int(c.mask);
        EXPECT_EQ(layout.storageType, c.storageType) << int(c.mask);
        EXPECT_EQ(layout.byteLaneMap, c.lanes) << int(c.mask);
        // Under a mask the lanes spread over a whole 8-byte word, so the input is 8 wide however
        // few bytes are stored.
        EXPECT_EQ(layout.inputWidth(), c.mask != 0 ? 8 : 2);
    }
}

TEST(RawSampleLayoutTest, GroupStorageTypeFollowsTheWidth)
{
    RawSampleLayout layout;
    layout.sampleBytes = 5;
    // The type does not follow by itself when the width is assigned directly; this call brings it
    // in line, 0x8000 + 5 here.
    layout.setGroupStorageType();
    EXPECT_EQ(layout.storageType, 0x8005);
}

TEST(RawSampleLayoutTest, ValueKindFromTheStoredDataType)
{
    struct Case {
        int32_t code;
        uint8_t lengthBefore;
        int32_t kind;
        uint8_t lengthAfter;
        int32_t codeBack;
    };
    // Code 2 keeps a length of 16 and forces any other length shown to 32, while code 3 sets 64
    // even over a 16. The integer codes leave the length alone. Both floating codes give the same
    // kind, so the way back to a code needs the length: 64 gives 3, otherwise 2.
    const Case cases[] = {
        {0, 12, RawSampleLayout::kSigned, 12, 0},
        {1, 12, RawSampleLayout::kUnsigned, 12, 1},
        {2, 16, RawSampleLayout::kFloating, 16, 2},
        {2, 12, RawSampleLayout::kFloating, 32, 2},
        {2, 64, RawSampleLayout::kFloating, 32, 2},
        {3, 16, RawSampleLayout::kFloating, 64, 3},
        // Only the low byte counts.
        {0x103, 0, RawSampleLayout::kFloating, 64, 3},
        {0x101, 0, RawSampleLayout::kUnsigned, 0, 1},
    };
    for (const Case& c : cases) {
        RawSampleLayout layout;
        layout.dbcLength = c.lengthBefore;
        layout.setValueKindFromCode(c.code);
        EXPECT_EQ(layout.valueKind, c.kind) << c.code;
        EXPECT_EQ(layout.dbcLength, c.lengthAfter) << c.code;
        EXPECT_EQ(layout.valueKindCode(), c.codeBack) << c.code;
    }
}

TEST(RawSampleLayoutTest, UnknownDataTypesChangeNothing)
{
    RawSampleLayout layout;
    layout.dbcLength = 12;
    // An unknown code is ignored without an error, so the kind stays unset, and an unset kind
    // reads back as -1.
    layout.setValueKindFromCode(4);
    layout.setValueKindFromCode(0xFF);
    EXPECT_EQ(layout.valueKind, RawSampleLayout::kKindNone);
    EXPECT_EQ(layout.dbcLength, 12);
    EXPECT_EQ(layout.valueKindCode(), -1);
}

TEST(RawSampleLayoutTest, LaneMapCanBeCleared)
{
    RawSampleLayout layout;
    layout.byteLaneMap = 0x0001;
    EXPECT_TRUE(layout.hasByteLaneMap());
    layout.clearByteLaneMap();
    EXPECT_FALSE(layout.hasByteLaneMap());
    EXPECT_EQ(layout.byteLaneMap, -1);
}

} // namespace
} // namespace qmr
