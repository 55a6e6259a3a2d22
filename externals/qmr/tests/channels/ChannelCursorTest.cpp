/*
 * Reads in-memory channels through ChannelCursor, which presents samples by index or time and
 * loads them from the channel in blocks. Block A holds the current sample and block B the block
 * used before it, so a step back can swap them instead of reading again. The cursor copies the
 * channel's rate and count when it is bound and refreshes them in sync(). On top of the stored
 * samples it adds a leading sample for channels that start late, interpolation between samples,
 * sensor decoding and unit conversion. The tests cover the raw block first, then these parts in
 * turn, and last the memory channel's own controls.
 */
#include "qmr/channels/ChannelCursor.h"
#include "qmr/testing/MemoryChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qmr {
namespace {

using testing::MemoryChannel;
using zarncom::ScalarValue;

// Times are nanoseconds throughout, so this is one millisecond and the next constant one second.
constexpr int64_t kMs = 1000000;
constexpr int64_t kCursorSecond = 1000000000;

double cursorDouble(const ScalarValue& value) { return value.toDouble(); }

// Asks for the type code as well, so an empty value is not taken for the NaN that stands for a
// missing sample.
bool isDoubleNaN(const ScalarValue& value)
{
    return value.code() == ScalarValue::kDouble && std::isnan(value.toDouble());
}

// --- the raw block pieces the cursor uses ---

TEST(RawSampleBlockFormat, SetFormatTakesTheMapAndPicksTheReader)
{
    // rawBits is the expected width: the map's own bit width if it gives one, otherwise the stride
    // times 8.
    struct Case {
        int32_t rawType;
        int32_t stride;
        int32_t bits;
        uint64_t rawBits;
        bool reader;
    };
    // With stride 2 the width is 16, but a given width of 12 wins. Types 0 and 77 have no reader,
    // so their fetchRaw stays null while stride and width are still set.
    const Case cases[] = {
        {0, 8, 0, 64, false},      {2, 2, 0, 16, true},  {2, 2, 12, 12, true},
        {0x8000, 6, 0, 48, true},  {0x8003, 3, 0, 24, true}, {77, 4, 0, 32, false},
    };
    for (const Case& c : cases) {
        BitFieldMap map;
        map.storageType = c.rawType;
        map.sampleBytes = c.stride;
        map.bitWidth = c.bits;
        map.byteOffset = 1;
        map.byteLength = 2;
        RawSampleBlock block;
        block.setFormat(map);
        EXPECT_EQ(block.fieldMap.storageType, c.rawType);
        EXPECT_EQ(block.fieldMap.byteOffset, 1);
        EXPECT_EQ(block.fieldMap.byteLength, 2);
        EXPECT_EQ(block.fetchRaw, RawSampleBlock::readerFor(c.rawType)) << c.rawType;
        EXPECT_EQ(block.fetchRaw != nullptr, c.reader) << c.rawType;
        EXPECT_EQ(block.rawStride, uint64_t(c.stride));
        EXPECT_EQ(block.rawBits, c.rawBits) << c.rawType;
    }
}

// One block is filled and the other is new, so after the swap the first must look unused and the
// second must own the samples, the format and the reader.
TEST(RawSampleBlockFormat, SwapExchangesEveryMember)
{
    BitFieldMap map;
    map.storageType = 2;
    map.sampleBytes = 2;
    RawSampleBlock a;
    a.setFormat(map);
    a.start = 7;
    // Three samples of stride 2 make 6 raw bytes, so rawBytes[5] below is the last one.
    a.resizeFor(3, true);
    a.count = 3;
    a.values[1].set(ScalarValue(42, ScalarValue::kU16));
    a.times[2] = 99;
    a.rawBytes[5] = 0xAB;
    RawSampleBlock b;
    a.swap(b);
    // The new block's marker for holding nothing has moved here along with the empty vectors.
    EXPECT_EQ(a.start, RawSampleBlock::kNoBlock);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.fetchRaw, nullptr);
    EXPECT_TRUE(a.values.empty());
    EXPECT_EQ(b.start, 7u);
    EXPECT_EQ(b.count, 3u);
    EXPECT_EQ(b.fetchRaw, RawSampleBlock::readerFor(2));
    EXPECT_EQ(b.rawStride, 2u);
    EXPECT_EQ(b.fieldMap.storageType, 2);
    EXPECT_EQ(b.values[1].payload(), 42u);
    EXPECT_EQ(b.times[2], 99);
    EXPECT_EQ(b.rawBytes[5], 0xAB);
}

TEST(RawSampleBlockFormat, ResizeForKeepsContentsAndSizesByFormat)
{
    BitFieldMap map;
    map.storageType = 4;
    map.sampleBytes = 4;
    RawSampleBlock block;
    block.setFormat(map);
    block.resizeFor(2, true);
    block.values[0].set(ScalarValue(5, ScalarValue::kU32));
    block.times[1] = 11;
    block.rawBytes[7] = 3;
    // Growing to 10 samples of 4 bytes gives 40 raw bytes, and what the first two samples held
    // must still be there.
    block.resizeFor(10, true);
    EXPECT_EQ(block.values.size(), 10u);
    EXPECT_EQ(block.rawBytes.size(), 40u);
    EXPECT_EQ(block.times.size(), 10u);
    EXPECT_EQ(block.values[0].payload(), 5u);
    EXPECT_EQ(block.times[1], 11);
    EXPECT_EQ(block.rawBytes[7], 3);
    // Without times the vector is emptied rather than left at its old length.
    block.resizeFor(4, false);
    EXPECT_TRUE(block.times.empty());

    // A block without a format has no stride, so it gets room for values but none for raw bytes.
    RawSampleBlock typed;
    typed.resizeFor(4, false);
    EXPECT_EQ(typed.values.size(), 4u);
    EXPECT_TRUE(typed.rawBytes.empty());
}

// --- binding ---

TEST(ChannelCursor, UnboundCursorHasNoRateAndNoSamples)
{
    // An unbound cursor answers instead of failing. The rate of -1 means there is none; valueAt()
    // gives the empty value, while currentValue() gives NaN.
    ChannelCursor cursor;
    EXPECT_EQ(cursor.blockSize(), 256u);
    EXPECT_EQ(cursor.count(), 0u);
    EXPECT_EQ(cursor.rate().kind, SampleRate::Undefined);
    EXPECT_EQ(cursor.sampleRateHz(), -1.0);
    EXPECT_FALSE(cursor.isValid());
    EXPECT_FALSE(cursor.seekLast());
    EXPECT_FALSE(cursor.seekTime(0));
    EXPECT_EQ(cursor.valueAt(0).code(), ScalarValue::kEmpty);
    EXPECT_TRUE(isDoubleNaN(cursor.currentValue()));
    cursor.reset();
    EXPECT_FALSE(cursor.isValid());
}

// The channel starts at 2 s, so the cursor puts a sample of its own at index 0, with time 0 and
// value NaN. The channel's samples move up by one: its first is index 1, and the count is 3 + 1 =
// 4.
TEST(ChannelCursor, LeadingSampleStandsBeforeALateChannel)
{
    const MemoryChannel::Ptr channel =
        MemoryChannel::variableRate({1.0, 2.0, 3.0}, {2 * kCursorSecond, 3 * kCursorSecond, 4 * kCursorSecond});
    ChannelCursor cursor(channel);
    EXPECT_TRUE(cursor.hasLeadingSample());
    EXPECT_EQ(cursor.count(), 4u);
    EXPECT_EQ(cursor.startTime(), 2 * kCursorSecond);
    EXPECT_EQ(cursor.timeAt(0), 0);
    EXPECT_EQ(cursor.timeAt(1), 2 * kCursorSecond);
    EXPECT_EQ(cursor.timeAt(3), 4 * kCursorSecond);
    // One second lies between the added sample and the first real one, so it belongs to index 0.
    EXPECT_EQ(cursor.indexAtTime(kCursorSecond), 0u);
    EXPECT_EQ(cursor.indexAtTime(3 * kCursorSecond), 2u);
    EXPECT_EQ(cursor.indexAtTime(5 * kCursorSecond), 3u);

    cursor.seek(0);
    ASSERT_TRUE(cursor.isValid());
    EXPECT_TRUE(isDoubleNaN(cursor.currentValue()));
    EXPECT_EQ(cursor.currentTime(), 0);
    const std::vector<double> expected = {1.0, 2.0, 3.0};
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.currentIndex(), k + 1);
        EXPECT_EQ(cursor.currentValue().toDouble(), expected[k]);
        // Index k + 1 has time k + 2 seconds, because the first stored sample is at 2 s.
        EXPECT_EQ(cursor.currentTime(), int64_t(k + 2) * kCursorSecond);
    }
    EXPECT_FALSE(cursor.next());
    // Running off the end is not final; a seek brings the cursor back.
    cursor.seek(2);
    EXPECT_EQ(cursor.currentValue().toDouble(), 2.0);
}

// A constant whose only sample is at 1 s has no value before that. With the leading sample it has
// two samples, so the cursor treats it as variable and reports no rate.
TEST(ChannelCursor, LateConstantChannelCountsAsVariable)
{
    const MemoryChannel::Ptr channel = MemoryChannel::typed({ScalarValue::fromDouble(4.0)}, {kCursorSecond},
                                                            SampleRate(SampleRate::Constant));
    ChannelCursor cursor(channel);
    EXPECT_FALSE(cursor.isConstant());
    EXPECT_TRUE(cursor.hasLeadingSample());
    EXPECT_EQ(cursor.rate().kind, SampleRate::Variable);
    EXPECT_EQ(cursor.count(), 2u);
    EXPECT_EQ(cursor.sampleRateHz(), -1.0);
}

// A constant has no time axis. Index lookup finds nothing and seekTime() takes time 0 but not one
// second, while valueAt() gives the one value for any of the times tried, negative ones included.
TEST(ChannelCursor, ConstantChannelGivesItsValueAtEveryTime)
{
    const MemoryChannel::Ptr channel = MemoryChannel::constant(ScalarValue::fromDouble(5.5));
    ChannelCursor cursor(channel);
    EXPECT_TRUE(cursor.isConstant());
    EXPECT_EQ(cursor.rate().kind, SampleRate::Constant);
    EXPECT_EQ(cursor.sampleRateHz(), 0.0);
    EXPECT_EQ(cursor.indexAtTime(kCursorSecond), ChannelCursor::kNoIndex);
    EXPECT_TRUE(cursor.seekTime(0));
    EXPECT_FALSE(cursor.seekTime(kCursorSecond));
    for (const int64_t time : {int64_t(0), int64_t(-7), kMs, 1000 * kCursorSecond}) {
        const ScalarValue value = cursor.valueAt(time);
        EXPECT_EQ(value.code(), ScalarValue::kDouble) << time;
        EXPECT_EQ(value.toDouble(), 5.5) << time;
    }
    // Any index lands on the one sample, read once.
    cursor.seek(40);
    EXPECT_EQ(cursor.currentValue().toDouble(), 5.5);
    EXPECT_EQ(cursor.blockA().count, 1u);
}

TEST(ChannelCursor, SingleSampleFixedChannelIsConstant)
{
    // Not variable and fewer than two samples: constant.
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate({8.0}, 10 * kMs);
    ChannelCursor cursor(channel);
    EXPECT_TRUE(cursor.isConstant());
    EXPECT_EQ(cursor.valueAt(3 * kCursorSecond).toDouble(), 8.0);
}

// Sample times are index times period and are not stored. A time between samples goes to the
// earlier one: 25 ms at a 10 ms period is index 2.
TEST(ChannelCursor, FixedRateChannelComputesTimes)
{
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate({20.0, 30.0, 0.0, 10.0, 40.0}, 10 * kMs);
    ChannelCursor cursor(channel);
    EXPECT_EQ(cursor.rate().kind, SampleRate::Fixed);
    EXPECT_EQ(cursor.periodNs(), 10 * kMs);
    EXPECT_DOUBLE_EQ(cursor.sampleRateHz(), 100.0);
    EXPECT_EQ(cursor.timeAt(3), 30 * kMs);
    EXPECT_EQ(cursor.indexAtTime(25 * kMs), 2u);
    // indexAtTime() takes a time before the start as index 0, whereas seekTime() further down
    // refuses it and leaves the cursor invalid.
    EXPECT_EQ(cursor.indexAtTime(-5 * kMs), 0u);

    ASSERT_TRUE(cursor.seekTime(25 * kMs));
    EXPECT_EQ(cursor.currentIndex(), 2u);
    EXPECT_EQ(cursor.currentTime(), 20 * kMs);
    // No time vectors for a fixed rate.
    EXPECT_TRUE(cursor.blockA().times.empty());

    cursor.setInterpolationOverride(ChannelCursor::Linear);
    // 25 ms is halfway from the 0.0 at 20 ms to the 10.0 at 30 ms.
    EXPECT_DOUBLE_EQ(cursor.valueAt(25 * kMs).toDouble(), 5.0);
    EXPECT_FALSE(cursor.seekTime(-kMs));
    EXPECT_FALSE(cursor.isValid());
}

TEST(ChannelCursor, FixedRateSeekTimeTable)
{
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10 * kMs);
    struct Case {
        int64_t time;
        bool found;
        uint64_t index;
    };
    // Block size 4: some answers come from the loaded block, some from a new one.
    const Case cases[] = {
        {0, true, 0},           {10 * kMs, true, 1},  {39 * kMs, true, 3}, {30 * kMs, true, 3},
        {41 * kMs, true, 4},    {95 * kMs, true, 9},  {5 * kMs, true, 0},  {200 * kMs, false, 0},
        {-1, false, 0},         {70 * kMs, true, 7},  {69 * kMs, true, 6},
    };
    // One cursor runs through all rows, so a row starts from the block the row before it left, and
    // seeks after a failed one must work again.
    ChannelCursor cursor(channel, 4);
    for (const Case& c : cases) {
        // 95 ms still belongs to the last sample at 90 ms, but 200 ms is too far past the end and
        // is not found.
        EXPECT_EQ(cursor.seekTime(c.time), c.found) << c.time;
        if (c.found) {
            EXPECT_EQ(cursor.currentIndex(), c.index) << c.time;
            EXPECT_EQ(cursor.currentValue().toDouble(), double(c.index)) << c.time;
        }
    }
}

// Unlike a fixed rate, times outside the samples are clamped: -10 goes to the first sample and
// 1000 to the last, and the seek succeeds.
TEST(ChannelCursor, VariableRateSeekTimeTable)
{
    const MemoryChannel::Ptr channel =
        MemoryChannel::variableRate({0, 1, 2, 3, 4, 5}, {0, 100, 200, 200, 300, 450});
    struct Case {
        int64_t time;
        uint64_t index;
        int64_t sampleTime;
    };
    // Marks the row whose index depends on where the answer comes from; for that row only the
    // sample time is checked.
    constexpr uint64_t kEither = ChannelCursor::kNoIndex;
    const Case cases[] = {
        {0, 0, 0},     {50, 0, 0},      {100, 1, 100},   {150, 1, 100}, {250, 3, 200}, {300, 4, 300},
        {449, 4, 300}, {450, 5, 450},   {1000, 5, 450},  {-10, 0, 0},
        // Two samples at 200: inside a loaded block the first of them, from the channel the last.
        {200, kEither, 200},
    };
    // With blocks of 2 samples the seeks keep loading new blocks, with 256 all samples fit into
    // one.
    for (const uint64_t blockSize : {uint64_t(2), uint64_t(256)}) {
        ChannelCursor cursor(channel, blockSize);
        for (const Case& c : cases) {
            EXPECT_TRUE(cursor.seekTime(c.time)) << c.time;
            EXPECT_EQ(cursor.currentTime(), c.sampleTime) << c.time << " block " << blockSize;
            if (c.index != kEither) {
                EXPECT_EQ(cursor.currentIndex(), c.index) << c.time << " block " << blockSize;
            }
        }
    }
}

TEST(ChannelCursor, SeekTimeInsideTheBlockFindsTheFirstOfEqualTimes)
{
    const MemoryChannel::Ptr channel = MemoryChannel::variableRate({0, 1, 2, 3, 4}, {0, 100, 200, 200, 300});
    ChannelCursor cursor(channel);
    // Loads the block first, so both seeks are answered from it. Time 200 gives the first of the
    // equal samples, index 2, but 250 gives the last one before it, index 3.
    cursor.reset();
    ASSERT_TRUE(cursor.seekTime(200));
    EXPECT_EQ(cursor.currentIndex(), 2u);
    ASSERT_TRUE(cursor.seekTime(250));
    EXPECT_EQ(cursor.currentIndex(), 3u);
}

// One interpolation query: the mode, the kind of channel, the time asked for and the value
// expected.
struct ModeCase {
    int32_t mode;
    bool fixed;
    int64_t time;
    double expected;
};

// The two cubic forms differ on the same data. At 125 the position in the interval is 0.25. The
// Hermite weights give 0.84375*10 + 0.140625*15 + 0.15625*30 - 0.046875*15 = 14.53125. The
// fixed-rate polynomial gives 20*0.015625 - 30*0.0625 + 30*0.25 + 10 = 15.9375.
TEST(ChannelCursor, InterpolationModesTable)
{
    // Samples 0, 10, 30, 40 every 100 ns.
    const ModeCase cases[] = {
        {ChannelCursor::None, false, 150, 10.0},
        {ChannelCursor::None, false, 199, 10.0},
        {ChannelCursor::Linear, false, 150, 20.0},
        {ChannelCursor::Linear, false, 125, 15.0},
        {ChannelCursor::Cosine, false, 150, 20.0},
        {ChannelCursor::Cosine, false, 125, 10.0 + 20.0 * (1.0 - std::cos(0.25 * std::numbers::pi)) / 2.0},
        // Hermite: tangents 15 and 15 over equal intervals.
        {ChannelCursor::Cubic, false, 150, 20.0},
        {ChannelCursor::Cubic, false, 125, 14.53125},
        // Fixed rate: a = 20, b = -30, c = 30.
        {ChannelCursor::Cubic, true, 125, 15.9375},
        {ChannelCursor::Linear, true, 125, 15.0},
        {ChannelCursor::None, true, 125, 10.0},
        // On a sample: its value in every mode.
        {ChannelCursor::Cubic, false, 200, 30.0},
        {ChannelCursor::Linear, false, 100, 10.0},
    };
    const std::vector<double> values = {0.0, 10.0, 30.0, 40.0};
    for (const ModeCase& c : cases) {
        const MemoryChannel::Ptr channel =
            c.fixed ? MemoryChannel::fixedRate(values, 100) : MemoryChannel::variableRate(values, {0, 100, 200, 300});
        ChannelCursor cursor(channel);
        cursor.setInterpolationOverride(c.mode);
        EXPECT_EQ(cursor.interpolationMode(), c.mode);
        const ScalarValue value = cursor.valueAt(c.time);
        EXPECT_NEAR(cursorDouble(value), c.expected, 1e-9) << "mode " << c.mode << " fixed " << c.fixed << " time " << c.time;
        // On a sample its own value is given back and nothing is computed, so the type is only
        // checked between samples.
        if (c.mode == ChannelCursor::Cubic && c.time != 200) {
            EXPECT_EQ(value.code(), ScalarValue::kDouble);
        }
    }
}

TEST(ChannelCursor, InterpolationModeComesFromTheDefinitionUnlessOverridden)
{
    LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Speed", SampleRate(SampleRate::Variable));
    info->interpolate.current = ChannelCursor::Linear;
    const MemoryChannel::Ptr channel(new MemoryChannel(info));
    channel->setTypedSamples({ScalarValue::fromDouble(0), ScalarValue::fromDouble(10)}, {0, 100});
    ChannelCursor cursor(channel);
    EXPECT_EQ(cursor.interpolationOverride(), ChannelCursor::kDefinitionMode);
    EXPECT_EQ(cursor.interpolationMode(), ChannelCursor::Linear);
    EXPECT_DOUBLE_EQ(cursor.valueAt(30).toDouble(), 3.0);
    cursor.setInterpolationOverride(ChannelCursor::None);
    EXPECT_DOUBLE_EQ(cursor.valueAt(30).toDouble(), 0.0);
}

TEST(ChannelCursor, IntegerSamplesInterpolateAsTheirType)
{
    const MemoryChannel::Ptr channel = MemoryChannel::typed(
        {ScalarValue(10, ScalarValue::kU16), ScalarValue(20, ScalarValue::kU16)}, {0, 100}, SampleRate(SampleRate::Variable));
    ChannelCursor cursor(channel);
    cursor.setInterpolationOverride(ChannelCursor::Linear);
    // The expected value comes from ScalarValue itself, so the test asks that the cursor hands
    // integers over to it and does not depend on how that rounds.
    const ScalarValue expected = ScalarValue(10, ScalarValue::kU16).interpolate(ScalarValue(20, ScalarValue::kU16), 0.5);
    const ScalarValue value = cursor.valueAt(50);
    EXPECT_EQ(value.code(), expected.code());
    EXPECT_EQ(value.payload(), expected.payload());
}

// Two samples at one time make an interval of length zero, over which no position can be computed.
// The cursor keeps the value it found and moves on to the next later time.
TEST(ChannelCursor, EqualTimesAreSkippedBeforeInterpolating)
{
    const MemoryChannel::Ptr channel = MemoryChannel::variableRate({0.0, 5.0, 7.0, 27.0}, {0, 10, 10, 20});
    // A channel that answers a time with the first of the samples at it.
    channel->setIndexAtTimeFirstOfEqual(true);
    ChannelCursor cursor(channel);
    // Halfway from 5.0 to 27.0 is 16.0; starting from the skipped 7.0 would give 17.0.
    cursor.setInterpolationOverride(ChannelCursor::Linear);
    // From sample 1 (t 10) past sample 2 (t 10) to sample 3 (t 20).
    EXPECT_DOUBLE_EQ(cursor.valueAt(15).toDouble(), 16.0);
    // Interpolating moves the cursor to the right end of the interval.
    EXPECT_EQ(cursor.currentIndex(), 3u);
}

// After the two samples at 10 there is no later time to interpolate towards, so the value found
// first, 2.0, is given and not the 3.0 beside it.
TEST(ChannelCursor, EqualTimesAtTheEndGiveTheEarlierValue)
{
    const MemoryChannel::Ptr channel = MemoryChannel::variableRate({1.0, 2.0, 3.0}, {0, 10, 10});
    channel->setIndexAtTimeFirstOfEqual(true);
    ChannelCursor cursor(channel);
    cursor.setInterpolationOverride(ChannelCursor::Linear);
    EXPECT_DOUBLE_EQ(cursor.valueAt(12).toDouble(), 2.0);
}

// Cubic needs one sample after the interval. The last interval has none, so the result is NaN for
// both kinds of channel and not a silent change to linear.
TEST(ChannelCursor, CubicInTheLastIntervalIsNaN)
{
    for (const bool fixed : {false, true}) {
        const std::vector<double> values = {0.0, 10.0, 20.0};
        const MemoryChannel::Ptr channel =
            fixed ? MemoryChannel::fixedRate(values, 100) : MemoryChannel::variableRate(values, {0, 100, 200});
        ChannelCursor cursor(channel);
        cursor.setInterpolationOverride(ChannelCursor::Cubic);
        // 150 lies between samples 1 and 2, the last two of the channel.
        EXPECT_TRUE(isDoubleNaN(cursor.valueAt(150))) << fixed;
        // The cursor is left on t1's sample.
        EXPECT_EQ(cursor.currentIndex(), 2u) << fixed;
        // The first interval takes sample 0 as the one before it: y-1 = y0 = 0.
        // Hermite: tangents 10 and 10 keep the line; fixed: a = 10, b = -10, c = 10.
        EXPECT_NEAR(cursor.valueAt(50).toDouble(), fixed ? 3.75 : 5.0, 1e-9) << fixed;
        EXPECT_EQ(cursor.currentIndex(), 1u) << fixed;
    }
}

// The last value is held. Carrying the line on would give 1 + 5 = 6 at time 500.
TEST(ChannelCursor, PastTheLastSampleGivesTheLastValue)
{
    const MemoryChannel::Ptr channel = MemoryChannel::variableRate({1.0, 2.0}, {0, 100});
    ChannelCursor cursor(channel);
    cursor.setInterpolationOverride(ChannelCursor::Linear);
    EXPECT_EQ(cursor.valueAt(500).toDouble(), 2.0);
}

// --- reads ---

TEST(ChannelCursor, ShortReadsShrinkTheBlock)
{
    std::vector<double> values;
    for (int i = 0; i < 10; ++i)
        values.push_back(i * 1.5);
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate(values, kMs);
    // The channel hands out at most 3 samples per read although the cursor asks for 8.
    channel->setReadCap(3);
    ChannelCursor cursor(channel, 8);
    cursor.reset();
    ASSERT_TRUE(cursor.isValid());
    EXPECT_EQ(cursor.blockA().count, 3u);
    // The vector is cut as well, so it does not end in entries that were never read.
    EXPECT_EQ(cursor.blockA().values.size(), 3u);
    std::vector<double> read{cursor.currentValue().toDouble()};
    // A short read does not mean the end: the cursor goes on from where it stopped until a read
    // gives nothing.
    while (cursor.next())
        read.push_back(cursor.currentValue().toDouble());
    EXPECT_EQ(read, values);
    // Blocks from 0, 3, 6 and 9, and the empty one after the end.
    EXPECT_EQ(channel->readCount(), 5u);
}

// Covers an empty channel, the index just past the end, one far past it, and the marker for no
// index.
TEST(ChannelCursor, ReadOfNothingLeavesTheCursorInvalid)
{
    struct Case {
        uint64_t samples;
        uint64_t index;
    };
    const Case cases[] = {{0, 0}, {3, 3}, {3, 100}, {3, ChannelCursor::kNoIndex}};
    for (const Case& c : cases) {
        std::vector<double> values(c.samples, 1.0);
        const MemoryChannel::Ptr channel = MemoryChannel::fixedRate(values, kMs);
        ChannelCursor cursor(channel);
        cursor.seek(c.index);
        EXPECT_FALSE(cursor.isValid()) << c.samples << " " << c.index;
        // The block goes back to its unused state, so a later seek cannot match it by its start.
        EXPECT_EQ(cursor.blockA().start, RawSampleBlock::kNoBlock);
        EXPECT_EQ(cursor.blockA().count, 0u);
        EXPECT_TRUE(isDoubleNaN(cursor.currentValue()));
        EXPECT_EQ(cursor.currentTime(), 0);
        EXPECT_FALSE(cursor.next());
    }
}

// The bytes are pairs with the low byte first: 1, 2 and 0xFFFF.
TEST(ChannelCursor, RawStorageIsDecodedThroughTheChannel)
{
    const MemoryChannel::Ptr channel = MemoryChannel::raw(
        {1, 0, 2, 0, 0xFF, 0xFF}, MemoryChannel::rawDefinition(u"Raw", SampleRate::fromMilliseconds(1), 2, 2));
    ChannelCursor cursor(channel);
    // The reader is chosen when the channel is bound, before anything is read.
    ASSERT_NE(cursor.blockA().fetchRaw, nullptr);
    cursor.reset();
    const uint64_t expected[] = {1, 2, 0xFFFF};
    for (const uint64_t value : expected) {
        ASSERT_TRUE(cursor.isValid());
        EXPECT_EQ(cursor.currentValue().code(), ScalarValue::kU16);
        EXPECT_EQ(cursor.currentValue().payload(), value);
        EXPECT_EQ(cursor.convertedValue().toDouble(), double(value));
        cursor.next();
    }
    EXPECT_FALSE(cursor.isValid());
}

TEST(ChannelCursor, ShortRecordFieldReadsAsTheEmptyValue)
{
    // Records of 4 bytes, the field 2 bytes at offset 2; the second record is cut short.
    const MemoryChannel::Ptr channel = MemoryChannel::raw(
        {0, 0, 0x34, 0x12, 0, 0, 0x78},
        MemoryChannel::rawDefinition(u"Record", SampleRate::fromMilliseconds(1), 0x8000, 4, 2, 2));
    ChannelCursor cursor(channel, 2);
    cursor.reset();
    ASSERT_TRUE(cursor.isValid());
    // The cut record still counts as a sample, so the indexes after it would not move.
    EXPECT_EQ(cursor.blockA().count, 2u);
    EXPECT_EQ(cursor.currentValue().code(), ScalarValue::kU64);
    EXPECT_EQ(cursor.currentValue().payload(), 0x1234u);
    EXPECT_EQ(cursor.convertedValue().payload(), 0x1234u);
    ASSERT_TRUE(cursor.next());
    // The second record starts at byte 4, so its field needs bytes 6 and 7, and the data ends with
    // byte 6. The byte that exists, 0x78, is not given out as half a value.
    EXPECT_EQ(cursor.currentValue().code(), ScalarValue::kEmpty);
    EXPECT_EQ(cursor.currentValue().payload(), 0u);
    EXPECT_EQ(cursor.convertedValue().code(), ScalarValue::kEmpty);
}

TEST(ChannelCursor, TypedSamplesAreDecodedByTheSensor)
{
    LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Scaled", SampleRate::fromMilliseconds(1));
    zarn::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
    sensor->conversion = zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(2), ScalarValue::fromDouble(1));
    info->setSensorInfo(sensor);
    const MemoryChannel::Ptr channel(new MemoryChannel(info));
    channel->setTypedSamples({ScalarValue::fromDouble(3.0), ScalarValue::fromDouble(-1.0)}, {});
    ChannelCursor cursor(channel);
    cursor.reset();
    EXPECT_DOUBLE_EQ(cursor.currentValue().toDouble(), 7.0);
    cursor.next();
    EXPECT_DOUBLE_EQ(cursor.currentValue().toDouble(), -1.0);
}

// The converted value comes from the raw path. A channel of typed samples has no raw reader, so it
// gives the empty value here.
TEST(ChannelCursor, TypedChannelHasNoConvertedValue)
{
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate({1.0, 2.0}, kMs);
    ChannelCursor cursor(channel);
    cursor.reset();
    EXPECT_EQ(cursor.blockA().fetchRaw, nullptr);
    EXPECT_EQ(cursor.convertedValue().code(), ScalarValue::kEmpty);
}

// The channel starts at 1 s, so index 1 is its first sample. Blocks of one sample make the second
// seek read again, and that read is the one that fails.
TEST(ChannelCursor, FailingReadPropagatesAndInvalidatesTheBlock)
{
    const MemoryChannel::Ptr channel = MemoryChannel::variableRate({1.0, 2.0}, {kCursorSecond, 2 * kCursorSecond});
    ChannelCursor cursor(channel, 1);
    cursor.seek(1);
    EXPECT_EQ(cursor.currentValue().toDouble(), 1.0);
    channel->setReadFailure(std::make_exception_ptr(std::runtime_error("read failed")));
    EXPECT_THROW(cursor.seek(2), std::runtime_error);
    // What the failed read left is not taken for samples.
    EXPECT_FALSE(cursor.isValid());
    channel->setReadFailure(nullptr);
    // The error is not remembered; the same seek works once the channel can be read again.
    cursor.seek(2);
    EXPECT_EQ(cursor.currentValue().toDouble(), 2.0);
}

// A variable or undefined rate gives -1, constant and off give 0. Otherwise the rate is one over
// the period: 250 microseconds give 4000 Hz and a period of 1/50 s gives 50 Hz.
TEST(ChannelCursor, SampleRateHzTable)
{
    struct Case {
        SampleRate rate;
        size_t samples;
        double expected;
    };
    const Case cases[] = {
        {SampleRate::fromMilliseconds(10), 3, 100.0},
        {SampleRate::fromMicroseconds(250), 3, 4000.0},
        {SampleRate(SampleRate::Variable), 3, -1.0},
        {SampleRate(SampleRate::Constant), 1, 0.0},
        {SampleRate(SampleRate::Off), 3, 0.0},
        {SampleRate(SampleRate::Periodic, Rational{1, 50}), 3, 50.0},
        {SampleRate(SampleRate::Undefined), 3, -1.0},
        // A fixed rate of period 0 counts as no rate.
        {SampleRate::fromNanoseconds(0), 3, -1.0},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> times;
        for (size_t i = 0; i < c.samples; ++i)
            times.push_back(int64_t(i));
        // Fixed and constant channels get no time list; the other kinds have one time per sample.
        const bool timed = c.rate.kind != SampleRate::Fixed && c.rate.kind != SampleRate::Constant;
        const MemoryChannel::Ptr channel =
            MemoryChannel::doubles(std::vector<double>(c.samples, 1.0), timed ? times : std::vector<int64_t>{}, c.rate);
        ChannelCursor cursor(channel);
        EXPECT_DOUBLE_EQ(cursor.sampleRateHz(), c.expected) << zarn::toUtf8(c.rate.toText());
    }
    ChannelCursor unbound;
    EXPECT_EQ(unbound.sampleRateHz(), -1.0);
}

// A period of zero cannot be divided by, so the cursor treats the rate as undefined. Lookups by
// time then fail and sample times are 0.
TEST(ChannelCursor, FixedRateOfPeriodZeroCountsAsNoRate)
{
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate({1.0, 2.0, 3.0}, 0);
    ChannelCursor cursor(channel);
    EXPECT_EQ(cursor.rate().kind, SampleRate::Undefined);
    EXPECT_EQ(cursor.periodNs(), 0);
    EXPECT_EQ(cursor.indexAtTime(5 * kMs), ChannelCursor::kNoIndex);
    EXPECT_EQ(cursor.timeAt(2), 0);
    EXPECT_FALSE(cursor.seekTime(5 * kMs));
    EXPECT_EQ(cursor.valueAt(5 * kMs).code(), ScalarValue::kEmpty);
    // The samples still read in order.
    cursor.reset();
    EXPECT_EQ(cursor.currentValue().toDouble(), 1.0);
    EXPECT_EQ(cursor.currentTime(), 0);
}

// --- the two blocks ---

TEST(ChannelCursor, BackwardStepSwapsBlocksWithoutReading)
{
    std::vector<double> values;
    for (int i = 0; i < 12; ++i)
        values.push_back(i);
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate(values, kMs);
    ChannelCursor cursor(channel, 4);
    // Loads indexes 4 to 7, the first read.
    cursor.seek(4);
    EXPECT_EQ(channel->readCount(), 1u);
    // Just before the block: the block ending where it began is read.
    cursor.seek(3);
    EXPECT_EQ(channel->readCount(), 2u);
    EXPECT_EQ(cursor.blockA().start, 0u);
    EXPECT_EQ(cursor.blockB().start, 4u);
    struct Step {
        uint64_t index;
        uint64_t start;
    };
    // The indexes jump between 0 to 3 and 4 to 7, which the two blocks hold together, so a step
    // only swaps A and B and the read count stays at 2.
    const Step steps[] = {{4, 4}, {3, 0}, {7, 4}, {0, 0}, {5, 4}, {2, 0}};
    for (const Step& step : steps) {
        cursor.seek(step.index);
        EXPECT_EQ(cursor.blockA().start, step.start) << step.index;
        EXPECT_EQ(cursor.currentValue().toDouble(), double(step.index));
    }
    EXPECT_EQ(channel->readCount(), 2u);
    // Far away: a new block from the index.
    cursor.seek(9);
    EXPECT_EQ(channel->readCount(), 3u);
    // The new block starts at the index asked for and is not aligned to a multiple of the block
    // size.
    EXPECT_EQ(cursor.blockA().start, 9u);
}

// Follows the cursor through 10 samples in blocks of 4. Skipping inside the block reads nothing
// new, while skipping from 2 to 5 leaves it and loads 5 to 8. The next block then holds sample 9
// alone, and after it there is none.
TEST(ChannelCursor, SkipNextBlockAndSeekLast)
{
    std::vector<double> values;
    for (int i = 0; i < 10; ++i)
        values.push_back(i);
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate(values, kMs);
    ChannelCursor cursor(channel, 4);
    cursor.reset();
    cursor.skip(0);
    EXPECT_EQ(cursor.currentIndex(), 0u);
    cursor.skip(2);
    EXPECT_EQ(cursor.currentIndex(), 2u);
    cursor.skip(3);
    EXPECT_EQ(cursor.currentIndex(), 5u);
    EXPECT_EQ(cursor.blockA().start, 5u);
    EXPECT_TRUE(cursor.nextBlock());
    EXPECT_EQ(cursor.currentIndex(), 9u);
    EXPECT_FALSE(cursor.nextBlock());
    // Works from the state after the end, where no sample is current.
    EXPECT_TRUE(cursor.seekLast());
    EXPECT_EQ(cursor.currentValue().toDouble(), 9.0);
    cursor.reset();
    EXPECT_EQ(cursor.currentIndex(), 0u);
    // Gives up the loaded samples too, not only the position.
    cursor.release();
    EXPECT_FALSE(cursor.isValid());
    EXPECT_TRUE(cursor.blockA().values.empty());
}

TEST(ChannelCursor, SetChannelRebindsAndSwapExchanges)
{
    const MemoryChannel::Ptr first = MemoryChannel::fixedRate({1.0, 2.0}, kMs);
    const MemoryChannel::Ptr second = MemoryChannel::variableRate({7.0, 8.0, 9.0}, {0, 5, 9});
    ChannelCursor cursor(first);
    cursor.reset();
    // Binding the channel that is already bound keeps the position; binding another one drops it.
    cursor.setChannel(first);
    EXPECT_TRUE(cursor.isValid());
    cursor.setChannel(second);
    EXPECT_FALSE(cursor.isValid());
    EXPECT_EQ(cursor.count(), 3u);
    EXPECT_EQ(cursor.rate().kind, SampleRate::Variable);
    cursor.setChannelMinimal(first);
    // Minimal binding brings the block size down from the default 256 to 2 for this channel of two
    // samples.
    EXPECT_EQ(cursor.blockSize(), 2u);
    EXPECT_EQ(cursor.count(), 2u);

    ChannelCursor other(second, 16);
    // The block size goes along with the channel, so both cursors keep working with the settings
    // they had.
    cursor.swap(other);
    EXPECT_EQ(cursor.channel().get(), second.get());
    EXPECT_EQ(cursor.blockSize(), 16u);
    EXPECT_EQ(other.channel().get(), first.get());
    EXPECT_EQ(other.blockSize(), 2u);
    // A null channel unbinds the cursor.
    cursor.setChannel(nullptr);
    EXPECT_EQ(cursor.rate().kind, SampleRate::Undefined);
    EXPECT_EQ(cursor.count(), 0u);
}

// The count is the cursor's own copy. The channel may grow from 3 to 5 samples, but the cursor
// goes on with 3 until sync() looks again.
TEST(ChannelCursor, DefinitionChangeIsPickedUpAtTheNextSync)
{
    const MemoryChannel::Ptr channel = MemoryChannel::variableRate({1.0, 2.0, 3.0}, {0, 10, 20});
    ChannelCursor cursor(channel);
    cursor.reset();
    EXPECT_EQ(cursor.count(), 3u);
    channel->setTypedSamples({ScalarValue::fromDouble(1), ScalarValue::fromDouble(2), ScalarValue::fromDouble(3),
                              ScalarValue::fromDouble(4), ScalarValue::fromDouble(5)},
                             {0, 10, 20, 30, 40});
    EXPECT_EQ(cursor.count(), 3u);
    cursor.sync();
    EXPECT_EQ(cursor.count(), 5u);
    // The loaded block stays until the next fill.
    EXPECT_EQ(cursor.blockA().count, 3u);
    // The last index is now 4, outside the loaded block of 3, so this seek reads the new samples.
    EXPECT_TRUE(cursor.seekLast());
    EXPECT_EQ(cursor.currentValue().toDouble(), 5.0);
}

TEST(ChannelCursor, BlockSizeMayChangeBetweenFills)
{
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate({0, 1, 2, 3, 4, 5, 6, 7}, kMs);
    ChannelCursor cursor(channel, 2);
    cursor.reset();
    EXPECT_EQ(cursor.blockA().count, 2u);
    // Takes effect with the next fill. Index 2 lies outside the loaded 0 and 1, so that fill
    // happens here and brings 5 samples.
    cursor.setBlockSize(5);
    cursor.seek(2);
    EXPECT_EQ(cursor.blockA().count, 5u);
}

// --- units ---

TEST(ChannelCursor, TargetUnitsTable)
{
    // A converted value is the sample times gain plus offset.
    struct Case {
        const char16_t* source;
        const char16_t* target;
        double gain;
        double offset;
    };
    // 100 C becomes 100 * 1.8 + 32 = 212 F. Where no conversion exists, gain 1 and offset 0 let
    // the values through as they are.
    const Case cases[] = {
        {u"distance:m", u"distance:mm", 1000.0, 0.0},
        {u"distance:mm", u"distance:m", 0.001, 0.0},
        {u"temperature:C", u"temperature:F", 1.8, 32.0},
        {u"distance:m", u"distance:m", 1.0, 0.0},
        // Another quantity, an unknown unit, no units: unchanged.
        {u"distance:m", u"temperature:F", 1.0, 0.0},
        {u"distance:m", u"distance:parsec-ish", 1.0, 0.0},
        {u"", u"distance:mm", 1.0, 0.0},
    };
    for (const Case& c : cases) {
        LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Units", SampleRate::fromMilliseconds(1));
        // An empty source is not set at all, so the definition stays without units.
        if (*c.source != 0)
            info->sourceUnits = zarn::units::UnitID(zarn::String(c.source));
        const MemoryChannel::Ptr channel(new MemoryChannel(info));
        channel->setTypedSamples({ScalarValue::fromDouble(100.0), ScalarValue::fromDouble(2.5)}, {});
        ChannelCursor cursor(channel);
        cursor.setTargetUnits(zarn::units::UnitID(zarn::String(c.target)));
        const std::string label = zarn::toUtf8(zarn::String(c.source)) + " -> " + zarn::toUtf8(zarn::String(c.target));
        EXPECT_NEAR(cursor.gain(), c.gain, 1e-9) << label;
        EXPECT_NEAR(cursor.offset(), c.offset, 1e-9) << label;
        cursor.reset();
        EXPECT_NEAR(cursor.currentValue().toDouble(), c.gain * 100.0 + c.offset, 1e-6) << label;
    }
}

TEST(ChannelCursor, ConvertedIntegersBecomeDoubles)
{
    LogChannelInfo::Ptr info =
        MemoryChannel::typedDefinition(u"Counts", SampleRate::fromMilliseconds(1), ScalarValue::kS16);
    info->sourceUnits = zarn::units::UnitID(zarn::String(u"distance:m"));
    const MemoryChannel::Ptr channel(new MemoryChannel(info));
    // The second sample has another integer type than the definition names, so the conversion has
    // to go by the type of the sample itself.
    channel->setTypedSamples({ScalarValue::fromSigned(-3, ScalarValue::kS16), ScalarValue(7, ScalarValue::kU8)}, {});
    ChannelCursor cursor(channel);
    cursor.reset();
    EXPECT_EQ(cursor.currentValue().code(), ScalarValue::kS16);
    cursor.setTargetUnits(zarn::units::UnitID(zarn::String(u"distance:cm")));
    // The unit applies to the sample already loaded, without a new seek. The type changes from
    // integer to double, since a gain need not be whole.
    EXPECT_EQ(cursor.currentValue().code(), ScalarValue::kDouble);
    EXPECT_DOUBLE_EQ(cursor.currentValue().toDouble(), -300.0);
    cursor.next();
    EXPECT_DOUBLE_EQ(cursor.currentValue().toDouble(), 700.0);
    // Rebinding starts without a conversion.
    cursor.setChannel(MemoryChannel::fixedRate({1.0, 2.0}, kMs));
    EXPECT_EQ(cursor.gain(), 1.0);
    ChannelCursor unbound;
    // Without a channel there are no source units to convert from, so the gain stays 1.
    unbound.setTargetUnits(zarn::units::UnitID(zarn::String(u"distance:cm")));
    EXPECT_EQ(unbound.gain(), 1.0);
}

// --- the memory channel's own controls ---

TEST(MemoryChannel, GateHoldsAReadUntilOpened)
{
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate({1.0, 2.0, 3.0}, kMs);
    channel->closeGate();
    double read = 0.0;
    // Reads in a second thread, because the closed gate blocks the read inside reset().
    std::thread reader([&] {
        ChannelCursor cursor(channel);
        cursor.reset();
        read = cursor.currentValue().toDouble();
    });
    // Waits until one read stands at the gate. The reader cannot have written its result yet, so
    // the check of 0.0 does not depend on timing.
    channel->waitForGate(1);
    EXPECT_EQ(read, 0.0);
    channel->openGate();
    // Joining first makes the thread's write visible to the check after it.
    reader.join();
    EXPECT_EQ(read, 1.0);
    EXPECT_EQ(channel->readCount(), 1u);
}

// Asks the channel directly, without a cursor. Nothing is found at time 4, before the first sample
// at 5, because the added leading sample belongs to the cursor and not to the channel.
TEST(MemoryChannel, KindAnswersFromItsSamples)
{
    const MemoryChannel::Ptr variable = MemoryChannel::variableRate({1.0, 2.0, 3.0}, {5, 10, 20});
    uint64_t index = 99;
    EXPECT_FALSE(variable->indexAtTime(4, index));
    EXPECT_TRUE(variable->indexAtTime(15, index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(variable->timeAt(2), 20);
    // The duration is the time of the last sample; the fixed channel below gives 20 for three
    // samples at period 10, not 30.
    EXPECT_EQ(variable->duration(), 20);
    EXPECT_TRUE(variable->hasData());
    EXPECT_FALSE(variable->isCalculated());
    variable->setCalculated(true);
    EXPECT_TRUE(variable->isCalculated());
    double low = 0.0;
    double high = 0.0;
    EXPECT_FALSE(variable->storedLimits(low, high));
    EXPECT_FALSE(variable->dependsOn(*variable));
    EXPECT_EQ(variable->getInfo()->sampleCount, 3u);

    const MemoryChannel::Ptr fixed = MemoryChannel::fixedRate({1.0, 2.0, 3.0}, 10);
    EXPECT_TRUE(fixed->indexAtTime(25, index));
    EXPECT_EQ(index, 2u);
    // A time past the end is clamped to the last index.
    EXPECT_TRUE(fixed->indexAtTime(1000, index));
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(fixed->timeAt(2), 20);
    EXPECT_EQ(fixed->duration(), 20);

    // With no samples even time 0 has no index, and the duration is 0.
    const MemoryChannel::Ptr empty = MemoryChannel::fixedRate({}, 10);
    EXPECT_FALSE(empty->hasData());
    EXPECT_FALSE(empty->indexAtTime(0, index));
    EXPECT_EQ(empty->duration(), 0);
}

} // namespace
} // namespace qmr
