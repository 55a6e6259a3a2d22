/*
 * Checks how a block of raw sample bytes becomes typed values, either one at a time through the
 * reader chosen for the storage type or all at once through decode. A helper builds a block the
 * way a cursor would, and tables of bytes with their expected payload and type code drive both
 * paths, which must agree. Further tests cover fields cut out of longer records, signed and
 * floating kinds, and what happens when bytes, values or a reader are lacking.
 */
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/channels/RawSampleLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace qmr {
namespace {

using zarncom::ScalarValue;

// Serves both as the payload of a sign-extended -1 and as the largest possible index.
constexpr uint64_t kAllBits = ~uint64_t(0);

// Bytes one element takes for a storage type. 0x8001 to 0x8008 carry their width in the low digit,
// so 0x8003 gives 3. Whatever else is not listed counts as 8, which fits types 8 and 136 and gives
// the types without a reader a stride as well.
uint64_t elementBytes(int32_t rawType)
{
    switch (rawType) {
    case 1:
    case 129:
        return 1;
    case 2:
    case 130:
        return 2;
    case 3:
    case 131:
        return 3;
    case 4:
    case 68:
    case 132:
        return 4;
    default:
        return rawType > 0x8000 && rawType <= 0x8008 ? uint64_t(rawType - 0x8000) : 8;
    }
}

// A block as a cursor sets it up for the map's storage type.
RawSampleBlock blockOf(int32_t rawType, const std::vector<uint8_t>& bytes, uint64_t count, BitFieldMap map = {})
{
    RawSampleBlock block;
    map.storageType = rawType;
    // Records of type 0x8000 have no fixed width, so their stride comes from the map. It has to be
    // read here, before the map is moved into the block below.
    block.rawStride = rawType == 0x8000 ? uint64_t(map.sampleBytes) : elementBytes(rawType);
    block.fieldMap = std::move(map);
    // Null for a storage type that has no reader; the block is then built all the same, and the
    // tests for that case rely on it.
    block.fetchRaw = RawSampleBlock::readerFor(rawType);
    block.start = 0;
    block.count = count;
    block.rawBytes.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.rawBytes.begin());
    // Decoding writes no further than the values already sized here, so this has to match the
    // count before decode is called.
    block.values.resizeDiscard(count);
    return block;
}

BitFieldMap recordMap(int32_t recordBytes, int32_t offset, int32_t length)
{
    BitFieldMap map;
    map.sampleBytes = recordBytes;
    map.byteOffset = offset;
    map.byteLength = length;
    return map;
}

// One element to read: the raw bytes, which element of them to take, and the payload and type code
// that should come out.
struct ReadCase {
    int32_t rawType;
    std::vector<uint8_t> bytes;
    uint64_t index;
    uint64_t payload;
    uint32_t code;
};

// Shared by the single-read test and the decode test, so a storage type added here is checked on
// both paths. Types 3 and 131 are reported with the 4-byte codes 0x04 and 0x84, and the 0x8001 to
// 0x8008 groups with the unsigned 8-byte code 0x08. Type 129 gives 0x01 and is not sign-extended.
const std::vector<ReadCase>& readCases()
{
    static const std::vector<ReadCase> cases = {
        {1, {0xFF}, 0, 0xFF, 0x01},
        {129, {0xFF}, 0, 0xFF, 0x01},
        {1, {0x01, 0x80}, 1, 0x80, 0x01},
        {2, {0x34, 0x12, 0xFE, 0xFF}, 1, 0xFFFE, 0x02},
        {130, {0x34, 0x12, 0xFE, 0xFF}, 1, uint64_t(-2), 0x82},
        {130, {0xFF, 0x7F}, 0, 0x7FFF, 0x82},
        {3, {0xFF, 0xFF, 0xFF}, 0, 16777215, 0x04},
        {131, {0xFF, 0xFF, 0xFF}, 0, uint64_t(-1), 0x84},
        {3, {0x00, 0x00, 0x80}, 0, 8388608, 0x04},
        {131, {0x00, 0x00, 0x80}, 0, uint64_t(-8388608), 0x84},
        {131, {0, 0, 0, 0xFF, 0xFF, 0x7F}, 1, 0x7FFFFF, 0x84},
        {4, {0xFF, 0xFF, 0xFF, 0xFF}, 0, 0xFFFFFFFF, 0x04},
        {132, {0xFF, 0xFF, 0xFF, 0xFF}, 0, uint64_t(-1), 0x84},
        {68, {0x00, 0x00, 0x80, 0xBF}, 0, 0xBF800000, 0x44},
        {8, {1, 2, 3, 4, 5, 6, 7, 0x88}, 0, 0x8807060504030201ull, 0x08},
        {136, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, uint64_t(-2), 0x88},
        {0x8001, {0x11, 0x22}, 1, 0x22, 0x08},
        {0x8002, {0x11, 0x22, 0x33, 0x44}, 1, 0x4433, 0x08},
        {0x8003, {0, 0, 0, 0xFF, 0xFF, 0xFF}, 1, 0xFFFFFF, 0x08},
        {0x8004, {1, 2, 3, 4}, 0, 0x04030201, 0x08},
        {0x8005, {1, 2, 3, 4, 5}, 0, 0x0504030201ull, 0x08},
        {0x8006, {1, 2, 3, 4, 5, 6}, 0, 0x060504030201ull, 0x08},
        {0x8007, {1, 2, 3, 4, 5, 6, 7}, 0, 0x07060504030201ull, 0x08},
        {0x8008, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0x0807060504030201ull, 0x08},
    };
    return cases;
}

TEST(RawSampleBlockTest, EachReaderReadsItsStorage)
{
    for (const ReadCase& c : readCases()) {
        // A count of index + 1 makes the wanted element the last one of the block.
        RawSampleBlock block = blockOf(c.rawType, c.bytes, c.index + 1);
        ASSERT_NE(block.fetchRaw, nullptr) << c.rawType;
        ScalarValue out;
        block.readOne(out, c.index);
        EXPECT_EQ(out.payload(), c.payload) << c.rawType;
        EXPECT_EQ(out.code(), c.code) << c.rawType;
    }
}

TEST(RawSampleBlockTest, DecodeGivesWhatTheReadersGive)
{
    for (const ReadCase& c : readCases()) {
        RawSampleBlock block = blockOf(c.rawType, c.bytes, c.index + 1);
        block.decode();
        const FlaggedSample& sample = block.values[c.index];
        EXPECT_EQ(sample.payload(), c.payload) << c.rawType;
        EXPECT_EQ(sample.typeCode(), c.code) << c.rawType;
    }
}

TEST(RawSampleBlockTest, SignedKindMarksTheCodeAndOnlyASignStepExtends)
{
    BitFieldMap map;
    map.valueKind = RawSampleLayout::kSigned;
    // The kind alone turns code 0x01 into 0x81 but leaves the payload 0xFF as it was read.
    // Extending the sign takes an operation in the map, which the second half of the test adds.
    for (int32_t rawType : {1, 129}) {
        RawSampleBlock block = blockOf(rawType, {0xFF}, 1, map);
        block.decodeBytes();
        EXPECT_EQ(block.values[0].payload(), 0xFFu);
        EXPECT_EQ(block.values[0].typeCode(), 0x81);
    }
    RawSampleLayout signedByte;
    signedByte.sampleBytes = 1;
    signedByte.valueKind = RawSampleLayout::kSigned;
    // With the step in place 0xFF becomes all ones, while 0x7F has a clear top bit and stays 0x7F.
    map.addOperation(BitOperation::fromLayout(signedByte));
    RawSampleBlock block = blockOf(1, {0xFF, 0x7F}, 2, map);
    block.decode();
    EXPECT_EQ(block.values[0].payload(), kAllBits);
    EXPECT_EQ(block.values[0].typeCode(), 0x81);
    EXPECT_EQ(block.values[1].payload(), 0x7Fu);
}

TEST(RawSampleBlockTest, DecodeTypesFloatingFields)
{
    struct Case {
        int32_t rawType;
        std::vector<uint8_t> bytes;
        int32_t width;
        uint64_t payload;
        uint32_t code;
    };
    // The bit width picks the floating format. At 16 bits the half 0x3C00 is widened to the float
    // 1.0; 32 and 64 bits are taken as they are. A width that is no floating format, here 24,
    // gives a quiet NaN with the double code 0x48.
    const Case cases[] = {
        {0x8002, {0x00, 0x3C}, 16, std::bit_cast<uint32_t>(1.0f), 0x44},
        {0x8004, {0x00, 0x00, 0x80, 0x3F}, 32, std::bit_cast<uint32_t>(1.0f), 0x44},
        {68, {0x00, 0x00, 0x80, 0x3F}, 32, std::bit_cast<uint32_t>(1.0f), 0x44},
        {0x8008, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 64, std::bit_cast<uint64_t>(1.0), 0x48},
        {2, {0x01, 0x00}, 24, 0x7FF8000000000000ull, 0x48},
    };
    for (const Case& c : cases) {
        BitFieldMap map;
        map.valueKind = RawSampleLayout::kFloating;
        map.bitWidth = c.width;
        RawSampleBlock block = blockOf(c.rawType, c.bytes, 1, map);
        block.decode();
        EXPECT_EQ(block.values[0].payload(), c.payload) << c.rawType;
        EXPECT_EQ(block.values[0].typeCode(), c.code) << c.rawType;
    }
}

TEST(RawSampleBlockTest, RecordFieldsComeFromInsideEachRecord)
{
    struct Case {
        const char* what;
        int32_t recordBytes;
        int32_t offset;
        int32_t length;
        std::vector<uint8_t> bytes;
        uint64_t count;
        std::vector<ScalarValue> expected;
    };
    const std::vector<uint8_t> twoRecords = {0xA0, 0xA1, 0x34, 0x12, 0xA4, 0xA5,
                                             0xB0, 0xB1, 0x78, 0x56, 0xB4, 0xB5};
    const ScalarValue empty;
    // A field is cut at the end of its record and at 8 bytes: offset 2 and length 255 in a record
    // of 6 leave 4 bytes, A5A41234. A field that lies outside its record gives 0 with code 8,
    // whereas a record not wholly present in the raw bytes gives an empty value with code 0.
    const Case cases[] = {
        {"bytes 2 and 3 of records of 6", 6, 2, 2, twoRecords, 2, {{0x1234, 8}, {0x5678, 8}}},
        {"a long field stops at the record's end", 6, 2, 255, twoRecords, 2,
         {{0xA5A41234ull, 8}, {0xB5B45678ull, 8}}},
        {"at most a word", 12, 0, 200, twoRecords, 1, {{0xB1B0A5A41234A1A0ull, 8}}},
        {"a short last record is empty", 6, 2, 2, {0xA0, 0xA1, 0x34, 0x12, 0xA4, 0xA5, 0xB0, 0xB1, 0x78}, 2,
         {{0x1234, 8}, empty}},
        {"records past the raw bytes are empty", 6, 2, 2, twoRecords, 4, {{0x1234, 8}, {0x5678, 8}, empty, empty}},
        {"a field outside its record reads nothing", 6, 6, 2, twoRecords, 3, {{0, 8}, {0, 8}, empty}},
        {"a negative offset reads nothing", 6, -1, 2, twoRecords, 1, {{0, 8}}},
        {"a negative length reads nothing", 6, 2, -5, twoRecords, 1, {{0, 8}}},
        {"records of no bytes", 0, 0, 4, twoRecords, 2, {{0, 8}, {0, 8}}},
        {"no raw bytes", 6, 0, 2, {}, 1, {empty}},
    };
    for (const Case& c : cases) {
        RawSampleBlock block = blockOf(0x8000, c.bytes, c.count, recordMap(c.recordBytes, c.offset, c.length));
        block.decodeRecordFields();
        for (uint64_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(block.values[i].payload(), c.expected[i].payload()) << c.what << " " << i;
            EXPECT_EQ(block.values[i].typeCode(), c.expected[i].code()) << c.what << " " << i;
            ScalarValue one;
            // Reading a single record must give the same result as decoding the block, including
            // the empty and cut cases.
            block.readOne(one, i);
            EXPECT_EQ(one.payload(), c.expected[i].payload()) << c.what << " " << i;
            EXPECT_EQ(one.code(), c.expected[i].code()) << c.what << " " << i;
        }
    }
}

TEST(RawSampleBlockTest, RecordFieldsGoThroughTheMap)
{
    // The field is bytes 1 and 2 of the record, FE FF, read as 0xFFFE. The signed two-byte step
    // extends it to -2, and the signed kind turns the reader's code 0x08 into 0x88.
    BitFieldMap map = recordMap(4, 1, 2);
    map.valueKind = RawSampleLayout::kSigned;
    RawSampleLayout signedWord;
    signedWord.valueKind = RawSampleLayout::kSigned;
    map.addOperation(BitOperation::fromLayout(signedWord));
    RawSampleBlock block = blockOf(0x8000, {0x00, 0xFE, 0xFF, 0x00}, 1, map);
    block.decode();
    EXPECT_EQ(block.values[0].payload(), uint64_t(-2));
    EXPECT_EQ(block.values[0].typeCode(), 0x88);
}

TEST(RawSampleBlockTest, ElementsPastTheRawBytesAreEmpty)
{
    for (int32_t rawType : {1, 2, 3, 4, 8, 68, 129, 130, 131, 132, 136, 0x8003, 0x8008}) {
        const uint64_t bytes = elementBytes(rawType);
        // One whole element and part of the next.
        RawSampleBlock block = blockOf(rawType, std::vector<uint8_t>(bytes + bytes - 1, 0x11), 3);
        BitFieldMap map;
        map.storageType = rawType;
        // A signed kind adds 0x80 to the code of a value that was read. An absent element must
        // keep code 0 in spite of it, or it would look like a real sample.
        map.valueKind = RawSampleLayout::kSigned;
        block.fieldMap = map;
        block.decode();
        EXPECT_NE(block.values[0].typeCode(), 0) << rawType;
        for (uint64_t i = 1; i < 3; ++i) {
            EXPECT_EQ(block.values[i].typeCode(), 0) << rawType << " " << i;
            EXPECT_EQ(block.values[i].payload(), 0u) << rawType << " " << i;
            // Starts out non-empty, so that the check shows the read clears its output and does
            // not just leave it alone.
            ScalarValue one(1, 1);
            block.readOne(one, i);
            EXPECT_EQ(one.code(), 0u) << rawType << " " << i;
        }
        ScalarValue far(1, 1);
        // With the largest index, index times stride no longer fits 64 bits. For a stride of 2,
        // the end offset (index + 1) * 2 would wrap to 0 and seem to lie inside the bytes.
        block.readOne(far, kAllBits);
        EXPECT_EQ(far.code(), 0u) << rawType;
    }
}

TEST(RawSampleBlockTest, DecodeWritesNoMoreThanTheValuesHold)
{
    RawSampleBlock block = blockOf(1, {1, 2, 3, 4}, 2);
    // The count now promises more than the two values allocated; decode has to stop at the smaller
    // of the two and must not grow the buffer.
    block.count = 4;
    block.decode();
    EXPECT_EQ(block.values.size(), 2u);
    EXPECT_EQ(block.values[1].payload(), 2u);

    // Fewer samples than values: the rest keeps what it held.
    RawSampleBlock shorter = blockOf(1, {1, 2, 3, 4}, 4);
    for (FlaggedSample& sample : shorter.values)
        sample.set({99, 0x48});
    shorter.count = 1;
    shorter.decode();
    EXPECT_EQ(shorter.values[0].payload(), 1u);
    EXPECT_EQ(shorter.values[1].payload(), 99u);
}

TEST(RawSampleBlockTest, TypesWithoutAReaderDecodeNothing)
{
    // Includes the neighbours of valid ranges: 0x7FFF lies just below the record type 0x8000, and
    // 0x8009 just above the widest byte group.
    for (int32_t rawType : {0, 5, 72, 128, 0x7FFF, 0x8009, -1}) {
        EXPECT_EQ(RawSampleBlock::readerFor(rawType), nullptr) << rawType;
        RawSampleBlock block = blockOf(rawType, {1, 2, 3, 4, 5, 6, 7, 8}, 1);
        // A marker value that must survive, since decode without a reader leaves the values alone
        // and does not clear them.
        block.values[0].set({7, 0x48});
        block.decode();
        EXPECT_EQ(block.values[0].payload(), 7u) << rawType;
        EXPECT_EQ(block.values[0].typeCode(), 0x48) << rawType;
    }
}

TEST(RawSampleBlockTest, ReadOneWithoutAReaderIsEmpty)
{
    // A fresh block has no reader and no buffers, and its start is the marker for holding no
    // block, as 0 would be a valid start.
    RawSampleBlock block;
    EXPECT_EQ(block.start, RawSampleBlock::kNoBlock);
    ScalarValue out(5, ScalarValue::kU8);
    block.readOne(out, 0);
    EXPECT_EQ(out.payload(), 0u);
    EXPECT_EQ(out.code(), 0u);
    EXPECT_EQ(block.valuesData(), nullptr);
}

TEST(RawSampleBlockTest, FreeBuffersEmptiesTheBlock)
{
    RawSampleBlock block = blockOf(2, {1, 2, 3, 4}, 2);
    // The helper leaves the times empty, so they are filled here to show that this buffer is
    // released as well.
    block.times.resize(2);
    ASSERT_NE(block.valuesData(), nullptr);
    block.freeBuffers();
    EXPECT_EQ(block.count, 0u);
    EXPECT_EQ(block.valuesData(), nullptr);
    // Capacity is checked along with size, because the memory itself has to go and not only the
    // contents.
    for (size_t size : {block.times.size(), block.times.capacity(), block.values.size(), block.values.capacity(),
                        block.rawBytes.size(), block.rawBytes.capacity()})
        EXPECT_EQ(size, 0u);
    EXPECT_EQ(block.times.data(), nullptr);
    EXPECT_EQ(block.rawBytes.data(), nullptr);
    // The format stays: the block can be filled again.
    EXPECT_NE(block.fetchRaw, nullptr);
}

} // namespace
} // namespace qmr
