/*
 * Runs sensor settings over raw samples and checks the values, type codes and untouched entries
 * that result. decodeBlock fetches raws from a block and writes typed values, decodeBlockInPlace
 * reworks values that are already typed, and decodeRawValue and encodeValue handle one value at a
 * time. A byte window applies before the mask, and the conversion applies before the lookup table.
 * blockOf and sensor build most inputs, while the last two tests recompute the expected result for
 * each sample of larger blocks. The counter fetchCalls is shared, so it must be zeroed before a
 * decode whose fetches are counted.
 */
#include "qmr/channels/LogSensorInfo.h"
#include "qmr/channels/RawSampleBlock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace qmr {
namespace log_sensor_decode_test {

using zarncom::ScalarValue;

// Both bits are needed for a swap: the case with kByteOrderGiven alone leaves 0xABCD as it is.
constexpr uint16_t kSwap = LogSensorInfo::kByteOrderGiven | LogSensorInfo::kLittleEndian;
// Fill for values before decoding. A payload that still equals it afterwards shows that the entry
// was not written.
constexpr uint64_t kSentinel = 0x5A5A'5A5A'5A5A'5A5Aull;

// Raw samples as whole words in rawBytes; the code of a fetched value is
// nonsense on purpose, since only its bits count.
ScalarValue& fetchWord(const RawSampleBlock& block, ScalarValue& out, uint64_t index)
{
    uint64_t word = 0;
    // The offset is index * 8 whatever rawStride says, so a block read this way needs eight bytes
    // per sample. It also lets a raw carry bits above its stride, which decoding has to drop.
    std::memcpy(&word, block.rawBytes.data() + index * 8, 8);
    out = ScalarValue(word, 0x7F);
    return out;
}

// Nothing resets this by itself; a test that counts fetches sets it to 0 just before it decodes.
int fetchCalls = 0;
ScalarValue& countingFetch(const RawSampleBlock& block, ScalarValue& out, uint64_t index)
{
    ++fetchCalls;
    return fetchWord(block, out, index);
}

// Each raw takes eight bytes in rawBytes to suit fetchWord, even when the stride says fewer.
// count, rawBytes and values agree on return; tests that need them to disagree change one
// afterwards.
RawSampleBlock blockOf(int32_t rawType, uint64_t stride, const std::vector<uint64_t>& words)
{
    RawSampleBlock block;
    block.fieldMap.storageType = rawType;
    block.rawStride = stride;
    block.rawBits = stride * 8;
    block.count = words.size();
    block.rawBytes.resize(words.size() * 8);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!words.empty())
        std::memcpy(block.rawBytes.data(), words.data(), words.size() * 8);
    block.values.resize(words.size());
    for (FlaggedSample& sample : block.values)
        sample.set(ScalarValue(kSentinel, 0x11));
    block.fetchRaw = &fetchWord;
    return block;
}

// The defaults give a sensor without window or mask: the cases with byteSelect 10 leave a 16-bit
// raw whole, and a zero mask leaves all bits.
LogSensorInfo sensor(bool isSigned, uint8_t byteSelect = 10, uint64_t mask = 0, uint16_t flags = 0)
{
    LogSensorInfo info;
    info.setSigned(isSigned);
    info.byteSelect = byteSelect;
    info.bitMask = mask;
    // The flags are added rather than assigned, so those already set on the sensor survive.
    info.flags |= flags;
    return info;
}

// The 32 bits are widened with zeros, so the upper half of the word is clear unless a case sets it
// on purpose.
uint64_t floatBits(float f) { return std::bit_cast<uint32_t>(f); }
uint64_t doubleBits(double d) { return std::bit_cast<uint64_t>(d); }

// The default conversion is the identity over doubles, so each sample comes
// out as the double of the value the conversion was handed.
TEST(LogSensorDecodeTest, IntegerRawsOfEveryWidthBySignWindowMaskAndByteOrder)
{
    // A window of n from 1 to 9 takes the eight bits starting at bit n - 1 of a 16-bit raw. Window
    // 5 of 0x1A34 is (0x1A34 >> 4) & 0xFF = 0xA3, which a signed sensor reads as 0xA3 - 0x100 =
    // -93. A mask of 0x0F then leaves 3.
    struct Case {
        const char* what;
        uint64_t stride;
        bool isSigned;
        uint8_t byteSelect;
        uint64_t mask;
        uint16_t flags;
        uint64_t raw;
        double expected;
    };
    // With a mask, the sign still comes from the top bit of the raw's own width: 0x0FFF under mask
    // 0x0FFF stays 4095 because bit 15 is clear, while 0xFFF0 under 0xFF00 becomes 0xFF00, or
    // -256. The swap flags have no effect on the one-byte and five-byte raws.
    const Case cases[] = {
        {"u8", 1, false, 10, 0, 0, 0x80, 128},
        {"s8", 1, true, 10, 0, 0, 0x80, -128},
        {"u8 ignores higher bits", 1, false, 10, 0, 0, 0xFF05, 5},
        {"u8 is not swapped", 1, false, 10, 0, kSwap, 0x12, 0x12},
        {"u16 swapped", 2, false, 0, 0, kSwap, 0xABCD, 0xCDAB},
        {"u16 order given, big-endian", 2, false, 0, 0, LogSensorInfo::kByteOrderGiven, 0xABCD, 0xABCD},
        {"s16 swapped", 2, true, 0, 0, kSwap, 0x00FF, -256},
        {"u16 window 5", 2, false, 5, 0, 0, 0x1A34, 0xA3},
        {"s16 window 5", 2, true, 5, 0, 0, 0x1A34, -93},
        {"u16 window 9", 2, false, 9, 0, 0, 0xABCD, 0xAB},
        {"u16 window 1", 2, false, 1, 0, 0, 0xABCD, 0xCD},
        {"u16 no selection", 2, false, 10, 0, 0, 0xABCD, 0xABCD},
        {"u16 window then mask", 2, false, 5, 0x0F, 0, 0x1A34, 3},
        {"s16 mask keeps the word's sign", 2, true, 0, 0x0FFF, 0, 0x0FFF, 4095},
        {"s16 mask with the top bit", 2, true, 0, 0xFF00, 0, 0xFFF0, -256},
        {"s16 mask of low bytes only", 2, true, 0, 0xFFFF'0000'00FF, 0, 0x8001, 1},
        {"u24", 3, false, 10, 0, 0, 0xFFFFFF, 16777215},
        {"s24", 3, true, 10, 0, 0, 0xFFFFFF, -1},
        {"u24 swapped", 3, false, 10, 0, kSwap, 0x112233, 0x332211},
        {"s32", 4, true, 10, 0, 0, 0xFFFF'FFFF, -1},
        {"u32 swapped", 4, false, 10, 0, kSwap, 0x11223344, 0x44332211},
        {"s40", 5, true, 10, 0, 0, 0x80'0000'0000, -549755813888.0},
        {"u40 not swapped", 5, false, 10, 0, kSwap, 0x01'0000'0002, 4294967298.0},
        {"s48", 6, true, 10, 0, 0, 0xFFFF'FFFF'FFFE, -2},
        {"u56", 7, false, 10, 0, 0, 0xFF'0000'0000'0001, 71776119061217281.0},
        {"s64", 8, true, 10, 0, 0, ~uint64_t(0), -1},
        {"u64", 8, false, 10, 0, 0, ~uint64_t(0), 18446744073709551615.0},
        {"s64 swapped", 8, true, 10, 0, kSwap, 0xFF00'0000'0000'0000, 255},
        {"s64 masked", 8, true, 10, 0xF0, 0, 0xFF, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same raw is stored twice, so the second sample shows that nothing carries over from
        // the first.
        RawSampleBlock block = blockOf(int32_t(c.stride), c.stride, {c.raw, c.raw});
        sensor(c.isSigned, c.byteSelect, c.mask, c.flags).decodeBlock(block);
        for (const FlaggedSample& sample : block.values) {
            EXPECT_EQ(sample.typeCode(), ScalarValue::kDouble);
            // Wide integers may round on the way to double. The u56 and u64 literals round in the
            // same way, so the comparison can still be exact.
            EXPECT_EQ(sample.value().toDouble(), c.expected);
        }
    }
}

TEST(LogSensorDecodeTest, FloatAndDoubleRawsKeepTheirTypeThroughMaskAndByteOrder)
{
    struct Case {
        const char* what;
        int32_t rawType;
        uint64_t mask;
        uint16_t flags;
        uint64_t raw;
        double expected;
    };
    // 1.1f has the bits 0x3F8CCCCD. Masking with 0xFFFF0000 leaves 0x3F8C0000, which is 1.09375,
    // so the mask works on the bit pattern and not on the number.
    const uint64_t onePointOne = floatBits(1.1f);
    const Case cases[] = {
        {"float", 0x44, 0, 0, floatBits(1.5f) | 0xFFFF'FFFF'0000'0000ull, 1.5},
        {"float, low half cleared", 0x44, 0xFFFF'0000, 0, onePointOne,
         double(std::bit_cast<float>(uint32_t(onePointOne & 0xFFFF0000)))},
        {"float swapped", 0x44, 0, kSwap, __builtin_bswap32(uint32_t(floatBits(-2.5f))), -2.5},
        {"double", 0x48, 0, 0, doubleBits(2.25), 2.25},
        {"double swapped", 0x48, 0, kSwap, __builtin_bswap64(doubleBits(-0.125)), -0.125},
        {"double masked", 0x48, 0xFFFF'FFFF'0000'0000ull, 0, doubleBits(1.1),
         std::bit_cast<double>(doubleBits(1.1) & 0xFFFF'FFFF'0000'0000ull)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stride is 8 for floats as well, so the storage type has to tell a float from a
        // double. The first case also sets the upper 32 bits, which must not reach the float.
        RawSampleBlock block = blockOf(c.rawType, 8, {c.raw});
        LogSensorInfo info = sensor(false, 10, c.mask, c.flags);
        // An integer gain keeps the float's own type.
        info.conversion = zarncom::RationalFunction(ScalarValue(1, ScalarValue::kU8), ScalarValue(0, ScalarValue::kU8),
                                                    ScalarValue(0, ScalarValue::kU8), ScalarValue(1, ScalarValue::kU8));
        info.decodeBlock(block);
        EXPECT_EQ(block.values[0].typeCode(), uint8_t(c.rawType));
        EXPECT_EQ(block.values[0].value().toDouble(), c.expected);
    }
}

TEST(LogSensorDecodeTest, ConversionAndTableApplyAfterTheRawSteps)
{
    zarncom::FunctionTable table;
    // Two points make one straight segment with slope 10, so an input of 5 gives 50.
    table.breakpoints() = {{ScalarValue::fromDouble(0), ScalarValue::fromDouble(0)},
                           {ScalarValue::fromDouble(20), ScalarValue::fromDouble(200)}};
    // This follows the last change to the breakpoints and comes before any lookup; the other
    // filled tables in these tests keep the same order.
    table.updateEnds();
    struct Case {
        const char* what;
        int32_t rawType;
        uint64_t stride;
        zarncom::RationalFunction conversion;
        bool tabled;
        uint64_t raw;
        double expected;
    };
    const auto linear = zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(2), ScalarValue::fromDouble(1));
    // The four coefficients a, b, c, d give (a * x + b) / (c * x + d), so this one is 12 / x: 4
    // gives 3, and 0 gives infinity instead of an error.
    const zarncom::RationalFunction reciprocal(ScalarValue::fromDouble(0), ScalarValue::fromDouble(12),
                                               ScalarValue::fromDouble(1), ScalarValue::fromDouble(0));
    // The conversion feeds the table: a raw 2 becomes 2 * 2 + 1 = 5, which the table turns into
    // 50. The other order would give 20 and then 41.
    const Case cases[] = {
        {"gain and offset", 1, 1, linear, false, 3, 7},
        {"rational", 2, 2, reciprocal, false, 4, 3},
        {"zero denominator", 2, 2, reciprocal, false, 0, std::numeric_limits<double>::infinity()},
        {"table", 1, 1, {}, true, 5, 50},
        {"conversion then table", 1, 1, linear, true, 2, 50},
        {"float through table", 0x44, 4, {}, true, floatBits(10.0f), 100},
        {"double through conversion", 0x48, 8, linear, false, doubleBits(1.5), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawSampleBlock block = blockOf(c.rawType, c.stride, {c.raw});
        LogSensorInfo info = sensor(false, 10, 0, c.tabled ? LogSensorInfo::kLookupTable : 0);
        info.conversion = c.conversion;
        // The table is set in every case, but only kLookupTable makes it count: without the flag a
        // raw 3 ends at 7, not 70.
        info.table = table;
        info.decodeBlock(block);
        EXPECT_EQ(block.values[0].value().toDouble(), c.expected);
    }
}

TEST(LogSensorDecodeTest, BlocksThatDecodeNothing)
{
    // No samples: nothing fetched, nothing written.
    RawSampleBlock empty = blockOf(2, 2, {7});
    // One raw and one value remain in the block, so only count can stop the decode.
    empty.count = 0;
    empty.fetchRaw = &countingFetch;
    fetchCalls = 0;
    sensor(false).decodeBlock(empty);
    EXPECT_EQ(fetchCalls, 0);
    EXPECT_EQ(empty.values[0].payload(), kSentinel);

    // Strides outside 1 to 8 leave the values as they were.
    for (uint64_t stride : {0u, 9u, 16u}) {
        // blockOf sizes its buffers from the number of words and not from the stride, so the block
        // is well formed even with a stride of 0 or 16.
        RawSampleBlock block = blockOf(2, stride, {7});
        sensor(true).decodeBlock(block);
        EXPECT_EQ(block.values[0].payload(), kSentinel) << stride;
        EXPECT_EQ(block.values[0].typeCode(), 0x11) << stride;
    }

    // Without a reader every sample is a raw zero.
    RawSampleBlock unread = blockOf(2, 2, {7, 8});
    unread.fetchRaw = nullptr;
    // The buffer holds 7 and 8, yet both results are 0.0: without a reader the bytes are not
    // consulted.
    sensor(false, 10, 0, 0).decodeBlock(unread);
    for (const FlaggedSample& sample : unread.values)
        EXPECT_EQ(sample.value().toDouble(), 0.0);

    // Never past the values the block holds.
    RawSampleBlock short_ = blockOf(1, 1, {1, 2, 3});
    // count is still 3, so the smaller of count and the number of values sets the limit.
    short_.values.resize(2);
    short_.fetchRaw = &countingFetch;
    fetchCalls = 0;
    sensor(false).decodeBlock(short_);
    EXPECT_EQ(fetchCalls, 2);
}

TEST(LogSensorDecodeTest, ByteGroupsAreUnpackedAndThenDecodedInPlace)
{
    RawSampleBlock block;
    block.fieldMap.storageType = 0x8003;
    block.rawStride = 3;
    block.rawBits = 24;
    block.count = 2;
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0xFF, 0xFF, 0xFF};
    block.rawBytes.resize(sizeof bytes);
    std::memcpy(block.rawBytes.data(), bytes, sizeof bytes);
    block.values.resize(2);
    block.fetchRaw = &countingFetch;
    fetchCalls = 0;
    // The first group is 0x030201 and the mask leaves 0x01. The second leaves 0xFF, whose top bit
    // is the mask's top bit, so it becomes -1.
    sensor(true, 10, 0xFF).decodeBlock(block);
    // The reader is set but not called, since this storage type is unpacked straight from
    // rawBytes.
    EXPECT_EQ(fetchCalls, 0);
    // Little-endian groups come out as 8-byte codes; the signed mask makes them signed.
    EXPECT_EQ(block.values[0].typeCode(), ScalarValue::kS64);
    EXPECT_EQ(int64_t(block.values[0].payload()), 1);
    EXPECT_EQ(int64_t(block.values[1].payload()), -1);
}

TEST(LogSensorDecodeTest, InPlaceDecodingMasksTypedSamples)
{
    struct Case {
        const char* what;
        bool isSigned;
        uint64_t mask;
        // Width used to restore the sign of a signed sample under an unsigned sensor. With 16,
        // -256 under mask 0xFFFF becomes 0xFF00 and then -256 again; with 0 it stays 0xFF00.
        uint64_t rawBits;
        ScalarValue in;
        // A signed sensor turns code 0x02 into 0x82, but leaves 0x22 as it is even though the
        // payload is sign-extended. Masked floating samples come out as 0x88 for either kind of
        // sensor.
        uint32_t code;
        uint64_t payload;
    };
    // Floats and doubles are cut toward zero before masking: -3.9 becomes -3, which is 0xFD under
    // mask 0xFF and reads as -3 only on a signed sensor. Code 0x42 is not converted as a number;
    // its bits are masked directly, so 0x1234 gives 0x34.
    const Case cases[] = {
        {"double truncated", false, 0xFF, 16, ScalarValue::fromDouble(3.9), 0x88, 3},
        {"negative float, signed", true, 0xFF, 16, ScalarValue::fromFloat(-3.9f), 0x88, uint64_t(-3)},
        {"negative float, unsigned", false, 0xFF, 16, ScalarValue::fromFloat(-3.9f), 0x88, 0xFD},
        {"huge double clamps", false, 0xFF, 16, ScalarValue::fromDouble(1e300), 0x88, 0xFF},
        {"other floating code keeps its bits", false, 0xFF, 16, ScalarValue(0x1234, 0x42), 0x88, 0x34},
        {"signed sensor, u16", true, 0x0FFF, 16, ScalarValue(0x0FFF, 0x02), 0x82, uint64_t(-1)},
        {"unsigned sensor, u16", false, 0x0FFF, 16, ScalarValue(0x0FFF, 0x02), 0x02, 0x0FFF},
        {"unsigned sensor, s16 by raw width", false, 0xFFFF, 16, ScalarValue(uint64_t(-256), 0x82), 0x82,
         uint64_t(-256)},
        {"unsigned sensor, s16 positive", false, 0x00FF, 16, ScalarValue(uint64_t(-256), 0x82), 0x82, 0},
        {"signed sensor, flagged kind", true, 0x0F, 16, ScalarValue(0x0F, 0x22), 0x22, uint64_t(-1)},
        {"no mask changes nothing", true, 0, 16, ScalarValue(0xFFFF, 0x02), 0x02, 0xFFFF},
        {"no raw width", false, 0xFFFF, 0, ScalarValue(uint64_t(-256), 0x82), 0x82, 0xFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawSampleBlock block;
        block.count = 1;
        block.rawBits = c.rawBits;
        block.values.resize(1);
        // No raw bytes or reader are set up, because this path takes its input from values and
        // writes its result back there.
        block.values[0].set(c.in);
        sensor(c.isSigned, 10, c.mask).decodeBlockInPlace(block);
        EXPECT_EQ(block.values[0].typeCode(), c.code);
        EXPECT_EQ(block.values[0].payload(), c.payload);
    }
}

TEST(LogSensorDecodeTest, InPlaceDecodingConvertsAndLooksUp)
{
    LogSensorInfo info = sensor(false);
    info.conversion = zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(2), ScalarValue::fromDouble(0));
    RawSampleBlock block;
    block.count = 2;
    // One value more than count, to show that entries past count are left alone.
    block.values.resize(3);
    block.values[0].set(ScalarValue(3, ScalarValue::kU8));
    block.values[1].set(ScalarValue::fromDouble(-1.25));
    block.values[2].set(ScalarValue(kSentinel, 0x11));
    info.decodeBlockInPlace(block);
    EXPECT_EQ(block.values[0].value().toDouble(), 6.0);
    EXPECT_EQ(block.values[1].value().toDouble(), -2.5);
    EXPECT_EQ(block.values[2].payload(), kSentinel);

    info.flags |= LogSensorInfo::kLookupTable;
    // The sensor is reused, so the earlier gain has to go: with it, 5 would become 10 and the
    // table would give 1 instead of 0.5.
    info.conversion = {};
    info.table.breakpoints() = {{ScalarValue::fromDouble(0), ScalarValue::fromDouble(0)},
                                {ScalarValue::fromDouble(10), ScalarValue::fromDouble(1)}};
    info.table.updateEnds();
    block.values[0].set(ScalarValue::fromDouble(5));
    block.count = 1;
    info.decodeBlockInPlace(block);
    EXPECT_EQ(block.values[0].value().toDouble(), 0.5);
}

TEST(LogSensorDecodeTest, RawValuesDecodeWithoutConversion)
{
    struct Case {
        const char* what;
        bool isSigned;
        uint8_t byteSelect;
        uint64_t mask;
        uint16_t flags;
        uint64_t raw;
        // Width in bytes. Widths 1 to 4 and 8 decode here, while 9 gives 0.
        int width;
        int64_t expected;
    };
    // Here a signed sensor takes the sign from the mask's top bit: 0xFF under mask 0xF0 leaves
    // 0xF0, which reads as 0xF0 - 0x100 = -16. The result is an int64_t, so an unsigned 64-bit raw
    // of all ones comes back as -1.
    const Case cases[] = {
        {"mask's top bit makes the sign", true, 0, 0x0FFF, 0, 0x0FFF, 2, -1},
        {"unsigned keeps it", false, 0, 0x0FFF, 0, 0x0FFF, 2, 4095},
        {"s8", true, 10, 0, 0, 0x80, 1, -128},
        {"u16 swapped", false, 10, 0, kSwap, 0xABCD, 2, 0xCDAB},
        {"s16 window 5", true, 5, 0, 0, 0x1A34, 2, -93},
        {"window only of 16-bit values", false, 5, 0, 0, 0x1A34, 4, 0x1A34},
        {"s32 masked", true, 10, 0xF0, 0, 0xFF, 4, -16},
        {"s24", true, 10, 0, 0, 0xFFFFFF, 3, -1},
        {"u64", false, 10, 0, 0, ~uint64_t(0), 8, -1},
        {"bad width", true, 10, 0, 0, 0xFF, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sensor(c.isSigned, c.byteSelect, c.mask, c.flags).decodeRawValue(c.raw, c.width), c.expected);
    }
}

TEST(LogSensorDecodeTest, BlockAndSingleValuePathsDifferOnTheMaskSign)
{
    // Bit 11 is the mask's top bit and bit 15 is the word's. For 0x0FFF the first is set and the
    // second clear, so the paths must disagree: decodeBlock gives 4095 and the other two give -1.
    // Code that moves from one path to another changes its results for such sensors.
    const LogSensorInfo info = sensor(true, 0, 0x0FFF);
    RawSampleBlock block = blockOf(2, 2, {0x0FFF});
    info.decodeBlock(block);
    EXPECT_EQ(block.values[0].value().toDouble(), 4095.0);
    EXPECT_EQ(info.decodeRawValue(0x0FFF, 2), -1);
    RawSampleBlock typed;
    typed.count = 1;
    typed.rawBits = 16;
    typed.values.resize(1);
    typed.values[0].set(ScalarValue(0x0FFF, ScalarValue::kU16));
    info.decodeBlockInPlace(typed);
    EXPECT_EQ(typed.values[0].typeCode(), ScalarValue::kS16);
    EXPECT_EQ(int64_t(typed.values[0].payload()), -1);
}

TEST(LogSensorDecodeTest, EncodingGivesTheStoredRawValue)
{
    zarncom::FunctionTable table;
    table.breakpoints() = {{ScalarValue::fromDouble(0), ScalarValue::fromDouble(0)},
                           {ScalarValue::fromDouble(10), ScalarValue::fromDouble(100)}};
    table.updateEnds();
    const auto linear = zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(2), ScalarValue::fromDouble(1));
    struct Case {
        const char* what;
        bool isSigned;
        uint8_t byteSelect;
        uint64_t mask;
        zarncom::RationalFunction conversion;
        bool tabled;
        ScalarValue in;
        // With one byte the window is ignored: a value of 2 with window 3 stays 2, while with two
        // bytes it moves up to 2 << 2 = 8.
        int width;
        uint32_t code;
        uint64_t payload;
    };
    // Encoding runs the decoding steps backwards, table first and then the inverse conversion: 70
    // goes back through the table to 7, and (7 - 1) / 2 gives 3. A mask is applied to the two's
    // complement bits, so -5 under 0x0F is 0x0B. With no selection, mask, conversion or table, a
    // double keeps its type and value.
    const Case cases[] = {
        {"nothing to do", false, 10, 0, {}, false, ScalarValue::fromDouble(3.25), 2, 0x48, doubleBits(3.25)},
        {"window 3", false, 3, 0, {}, false, ScalarValue(2, ScalarValue::kU16), 2, 0x08, 8},
        {"window 3, one byte", false, 3, 0, {}, false, ScalarValue(2, ScalarValue::kU16), 1, 0x01, 2},
        {"signed one byte", true, 0, 0, {}, false, ScalarValue::fromDouble(-5), 1, 0x81, uint64_t(-5)},
        {"signed word", true, 0, 0, {}, false, ScalarValue::fromDouble(-5), 2, 0x82, uint64_t(-5)},
        {"signed window", true, 3, 0, {}, false, ScalarValue::fromDouble(-5), 2, 0x88, uint64_t(-5) << 2},
        {"signed, no selection", true, 10, 0x0F, {}, false, ScalarValue::fromDouble(-5), 2, 0x88, 0x0B},
        {"mask", false, 10, 0x0F, {}, false, ScalarValue(0x1234, ScalarValue::kU16), 2, 0x08, 0x4},
        {"inverse conversion", false, 0, 0, linear, false, ScalarValue::fromDouble(7), 2, 0x08, 3},
        {"table back", false, 0, 0, {}, true, ScalarValue::fromDouble(50), 2, 0x08, 5},
        {"table then conversion", false, 0, 0, linear, true, ScalarValue::fromDouble(70), 2, 0x08, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogSensorInfo info = sensor(c.isSigned, c.byteSelect, c.mask, c.tabled ? LogSensorInfo::kLookupTable : 0);
        info.conversion = c.conversion;
        info.table = table;
        ScalarValue value = c.in;
        // The argument is changed in place and returned by reference, so the result is not a
        // separate value.
        EXPECT_EQ(&info.encodeValue(value, c.width), &value);
        EXPECT_EQ(value.code(), c.code);
        EXPECT_EQ(value.payload(), c.payload);
    }
}

TEST(LogSensorDecodeTest, EncodingIsUndoneByDecoding)
{
    struct Case {
        bool isSigned;
        uint8_t byteSelect;
        int64_t value;
    };
    // The windowed values must fit in eight bits of the sensor's sign. For instance, -3 with
    // window 9 is shifted up by 8 and stored as 0xFD00, and decoding takes 0xFD back out as -3.
    const Case cases[] = {{false, 0, 1234}, {true, 0, -1234}, {false, 5, 0xA3}, {true, 9, -3}, {false, 1, 0x7F}};
    for (const Case& c : cases) {
        const LogSensorInfo info = sensor(c.isSigned, c.byteSelect);
        ScalarValue value = ScalarValue::fromDouble(double(c.value));
        info.encodeValue(value, 2);
        // The payload of a negative value is extended to 64 bits, so it is cut to the two bytes
        // that would be stored.
        EXPECT_EQ(info.decodeRawValue(value.payload() & 0xFFFF, 2), c.value) << c.value;
    }
}

// The storage type's own reader, called through another pointer, so that
// the block reads one sample at a time.
ScalarValue& viaOwnReader(const RawSampleBlock& block, ScalarValue& out, uint64_t index)
{
    // The storage type must have a reader, as the pointer is called unchecked. The test that uses
    // this asserts so for the same type first.
    return RawSampleBlock::readerFor(block.fieldMap.storageType)(block, out, index);
}

// Returns the fixed edge values first and then repeatable pseudo-random words. The edge values are
// kept even if count is smaller than their number.
std::vector<uint64_t> testWords(size_t count)
{
    // These sit on either side of the sign bit for 8, 16, 24 and 32 bits. 2^53 + 1 is the smallest
    // positive integer that a double cannot hold exactly.
    std::vector<uint64_t> words = {0, ~uint64_t(0), 0x80, 0x7F, 0x8000, 0x7FFF, 0x800000, 0x7FFFFF,
                                   0x80000000, 0x7FFFFFFF, uint64_t(1) << 63, (uint64_t(1) << 53) + 1};
    // The fixed start makes every run use the same words, so a failing sample number can be
    // reproduced.
    uint64_t state = 0xB7E151628AED2A6Bull;
    while (words.size() < count) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so higher bits are mixed
        // into them; narrow raws keep only the low bytes.
        words.push_back(state ^ (state >> 29));
    }
    return words;
}

// Points are stored in the order given, without sorting, because some tables are meant to have
// inputs that rise and fall.
zarncom::FunctionTable tableOf(const std::vector<std::pair<int64_t, double>>& points)
{
    zarncom::FunctionTable table;
    for (const auto& [raw, real] : points)
        table.breakpoints().push_back({ScalarValue::fromSigned(raw, ScalarValue::kS64), ScalarValue::fromDouble(real)});
    table.updateEnds();
    return table;
}

// Payloads are compared as bits and not as numbers: 0.0 and -0.0 differ, while NaNs with equal
// bits match. The expected code is cut to the eight bits that a sample's type code has.
void expectSameSample(const FlaggedSample& actual, const ScalarValue& expected, const std::string& what)
{
    EXPECT_EQ(actual.typeCode(), uint8_t(expected.code())) << what;
    EXPECT_EQ(actual.payload(), expected.payload()) << what;
}

// Whatever path a block takes, each sample must be what the sensor's
// conversion and table give for the raw value, payload and code.
TEST(LogSensorDecodeTest, BlocksGiveWhatEachSampleConvertsAndLooksUpTo)
{
    const auto d = [](double v) { return ScalarValue::fromDouble(v); };
    // Two of these reach a zero denominator with the edge words: 12 / x at 0, and (3x - 2) / (128
    // - x) at 128, which is the word 0x80 read as unsigned.
    const std::pair<const char*, zarncom::RationalFunction> conversions[] = {
        {"identity", {}},
        {"gain and offset", zarncom::RationalFunction::makeLinear(d(0.5), d(10.0))},
        {"small gain", zarncom::RationalFunction::makeLinear(d(1e-3), d(-0.1))},
        {"reciprocal", {d(0.0), d(12.0), d(1.0), d(0.0)}},
        {"rational", {d(3.0), d(-2.0), d(-1.0), d(128.0)}},
        {"integer gain", {ScalarValue::fromSigned(3, ScalarValue::kS32), d(0.0), d(0.0), d(1.0)}},
        {"float offset", {d(2.0), ScalarValue::fromFloat(0.25f), d(0.0), d(1.0)}},
    };
    const std::pair<const char*, zarncom::FunctionTable> tables[] = {
        {"no table", {}},
        {"rising", tableOf({{-8388608, 1.0}, {-1000, 2.5}, {0, -3.0}, {255, 4.0}, {65535, 7.0}, {8388607, 9.0}})},
        {"up and down", tableOf({{0, 1.0}, {300, 2.0}, {100, 3.0}, {70000, 4.0}, {-5, 5.0}})},
        {"falling", tableOf({{1000000, 1.0}, {10, 2.0}, {-10, 3.0}})},
    };
    struct Raw {
        int32_t type;
        uint64_t stride;
    };
    // Types 130, 131, 132 and 136 are 2, 3, 4 and 8 with 0x80 added. Each is run with both sensor
    // signs, so the sign of the storage type and that of the sensor also disagree.
    const Raw raws[] = {{1, 1}, {2, 2}, {130, 2}, {3, 3}, {131, 3}, {4, 4}, {132, 4}, {8, 8}, {136, 8}};
    const std::vector<uint64_t> words = testWords(600);
    for (const auto& [conversionName, conversion] : conversions) {
        for (const auto& [tableName, table] : tables) {
            for (const Raw& raw : raws) {
                for (bool isSigned : {false, true}) {
                    const std::string what = std::string(conversionName) + ", " + tableName + ", raw type " +
                                             std::to_string(raw.type) + (isSigned ? ", signed" : ", unsigned");
                    const uint16_t tabled = table.breakpoints().empty() ? 0 : LogSensorInfo::kLookupTable;
                    LogSensorInfo info = sensor(isSigned, 10, 0, tabled);
                    info.conversion = conversion;
                    info.table = table;
                    RawSampleBlock block;
                    RawSampleBlock oneByOne;
                    // Both blocks get identical raws and differ only in their reader, so the
                    // results must agree whichever way the samples are fetched.
                    for (RawSampleBlock* b : {&block, &oneByOne}) {
                        b->fieldMap.storageType = raw.type;
                        b->rawStride = raw.stride;
                        b->rawBits = raw.stride * 8;
                        b->count = words.size();
                        b->rawBytes.resize(words.size() * raw.stride);
                        // The raws are packed at their true stride here, unlike in blockOf, since
                        // the storage type's own reader is used.
                        for (size_t i = 0; i < words.size(); ++i)
                            std::memcpy(b->rawBytes.data() + i * raw.stride, &words[i], raw.stride);
                        b->values.resize(words.size());
                    }
                    block.fetchRaw = RawSampleBlock::readerFor(raw.type);
                    ASSERT_NE(block.fetchRaw, nullptr) << what;
                    oneByOne.fetchRaw = &viaOwnReader;
                    info.decodeBlock(block);
                    info.decodeBlock(oneByOne);

                    const int n = int(raw.stride);
                    // The code handed to the conversion follows the width and the sensor's sign,
                    // not the sign of the storage type. Three-byte raws use the four-byte code, so
                    // a signed one gives 0x84.
                    const uint32_t code = (n == 1 ? 1u : n == 2 ? 2u : n <= 4 ? 4u : 8u) | (isSigned ? 0x80u : 0u);
                    for (size_t i = 0; i < words.size(); ++i) {
                        ScalarValue fetched;
                        block.readOne(fetched, i);
                        uint64_t x = fetched.payload();
                        // Narrow raws are first cut to their width, which removes any sign
                        // extension the reader added, and then extended by the sensor's sign. For
                        // one byte, 0x80 gives (0x80 ^ 0x80) - 0x80 = -128, and 0x7F gives 0xFF -
                        // 0x80 = 127. Eight-byte raws already fill the payload.
                        if (n < 8) {
                            const uint64_t sign = uint64_t(1) << (8 * n - 1);
                            x &= (sign << 1) - 1;
                            if (isSigned)
                                x = (x ^ sign) - sign;
                        }
                        // The identity conversion is evaluated as well, because decodeBlock passes
                        // even those samples through it and they come out as doubles.
                        ScalarValue expected = conversion.evaluate(ScalarValue(x, code));
                        if (!table.breakpoints().empty())
                            expected = table.lookup(expected);
                        expectSameSample(block.values[i], expected, what + ", sample " + std::to_string(i));
                        expectSameSample(oneByOne.values[i], expected,
                                         what + ", one by one, sample " + std::to_string(i));
                    }
                }
            }
        }
    }
}

// Samples already typed, of every kind, through the conversion and table in place.
TEST(LogSensorDecodeTest, InPlaceBlocksGiveWhatEachSampleConvertsAndLooksUpTo)
{
    const auto d = [](double v) { return ScalarValue::fromDouble(v); };
    const zarncom::RationalFunction conversions[] = {
        {},
        zarncom::RationalFunction::makeLinear(d(0.5), d(10.0)),
        {d(0.0), d(12.0), d(1.0), d(0.0)},
        {ScalarValue::fromSigned(3, ScalarValue::kS32), d(0.0), d(0.0), d(1.0)},
    };
    const zarncom::FunctionTable tables[] = {
        {},
        tableOf({{-1000, 2.5}, {0, -3.0}, {255, 4.0}, {65535, 7.0}}),
        tableOf({{0, 1.0}, {300, 2.0}, {100, 3.0}, {-5, 5.0}}),
    };
    const uint32_t codes[] = {ScalarValue::kEmpty, ScalarValue::kU8,   ScalarValue::kU16,     ScalarValue::kU32,
                              ScalarValue::kU64,   ScalarValue::kS16,  ScalarValue::kS32,     ScalarValue::kS64,
                              ScalarValue::kBool,  ScalarValue::kFloat, ScalarValue::kDouble, ScalarValue::kComCode16};
    const std::vector<uint64_t> words = testWords(300);
    std::vector<ScalarValue> samples;
    for (size_t i = 0; i < words.size(); ++i) {
        // The kinds are dealt out in turn, so the 300 samples hold 25 of each.
        const uint32_t code = codes[i % std::size(codes)];
        // The growing shift varies the magnitude. It does not fit the payload to its kind, so
        // narrow codes such as kU8 can carry bits above their width.
        uint64_t payload = words[i] >> (i % 40);
        // Floating samples are built from numbers, because arbitrary bits could be NaN or
        // infinity. The signed shift and the division by 1 + i spread their sizes and give the
        // doubles fractions.
        if (code == ScalarValue::kFloat)
            payload = floatBits(float(int64_t(words[i]) >> (i % 50)));
        else if (code == ScalarValue::kDouble)
            payload = doubleBits(double(int64_t(words[i])) / double(1 + i));
        samples.push_back(ScalarValue(payload, code));
    }
    for (size_t c = 0; c < std::size(conversions); ++c) {
        for (size_t t = 0; t < std::size(tables); ++t) {
            const uint16_t tabled = tables[t].breakpoints().empty() ? 0 : LogSensorInfo::kLookupTable;
            LogSensorInfo info = sensor(false, 10, 0, tabled);
            info.conversion = conversions[c];
            info.table = tables[t];
            RawSampleBlock block;
            block.rawBits = 64;
            block.count = samples.size();
            block.values.resize(samples.size());
            for (size_t i = 0; i < samples.size(); ++i)
                block.values[i].set(samples[i]);
            info.decodeBlockInPlace(block);
            for (size_t i = 0; i < samples.size(); ++i) {
                ScalarValue expected = samples[i];
                // Unlike decodeBlock, decoding in place leaves a sample's type alone when the
                // conversion is the identity, so evaluating it here would wrongly expect a double.
                if (!conversions[c].isIdentity())
                    expected = conversions[c].evaluate(expected);
                if (!tables[t].breakpoints().empty())
                    expected = tables[t].lookup(expected);
                // The expected value goes through a FlaggedSample too, so whatever storing does to
                // a value applies to both sides.
                expectSameSample(block.values[i], FlaggedSample::from(expected).value(),
                                 "conversion " + std::to_string(c) + ", table " + std::to_string(t) + ", sample " +
                                     std::to_string(i));
            }
        }
    }
}

} // namespace log_sensor_decode_test
} // namespace qmr
