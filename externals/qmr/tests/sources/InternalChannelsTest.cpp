/*
 * Checks the channels that a log computes from its own length and a sample period instead of
 * reading stored samples. A memory source supplies the duration, the period divides it into whole
 * samples, and each sample's value and time follow from its index. The tests read the channels
 * directly in blocks and through a cursor, and cover logs without laps, empty logs and a period of
 * 0. Tables of cases drive the parameterised suites, with the row index as the parameter.
 */
#include "qmr/sources/InternalChannels.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/Formatters.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/testing/MemorySource.h"

namespace qmr {
namespace {

using qmr::testing::MemorySource;
using zarncom::ScalarValue;

// Both are in nanoseconds. Together they give the 100 samples, numbered 0 to 99, that many tests
// here count on.
constexpr int64_t kTenMs = 10'000'000;
constexpr int64_t kOneSecond = 1'000'000'000;

zarn::RCPtr<MemorySource> logOf(int64_t durationNs)
{
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->durationNs = durationNs;
    return source;
}

enum class InternalKind { Time, LapTime, Lap };

// The channel is given a bare pointer to the source. Tests therefore hold the source in a local
// declared before the channel, so that it is destroyed after it.
LogChannel::Ptr internalChannel(InternalKind kind, MemorySource& source, int64_t period)
{
    switch (kind) {
    case InternalKind::Time:
        return LogChannel::Ptr(new InternalChannelTime(&source, period));
    case InternalKind::LapTime:
        return LogChannel::Ptr(new InternalChannelLapTime(&source, period));
    case InternalKind::Lap:
        // Lap leaves the switch for the final return, so the function returns a channel on every
        // path.
        break;
    }
    return LogChannel::Ptr(new InternalChannelLap(&source, period));
}

// The count goes in as the number of samples wanted and start as the index of the first. A read
// may deliver fewer, and its result tells how many entries are filled.
RawSampleBlock internalBlock(uint64_t start, uint64_t capacity, bool withTimes)
{
    RawSampleBlock block;
    block.resizeFor(capacity, withTimes);
    block.count = capacity;
    block.start = start;
    return block;
}

struct DefinitionCase {
    InternalKind kind;
    const char16_t* name;
    bool lapFormatter;
    int32_t cacheIndex;
};

class InternalChannelDefinition : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<DefinitionCase>& cases();
    // The parameter must be below the table's size, which the range given at instantiation
    // ensures.
    static const DefinitionCase& row() { return cases()[GetParam()]; }
};

TEST_P(InternalChannelDefinition, IsBuiltFromTheSourceAndPeriod)
{
    const DefinitionCase& c = row();
    const zarn::RCPtr<MemorySource> source = logOf(kOneSecond);
    const LogChannel::Ptr channel = internalChannel(c.kind, *source, kTenMs);
    const LogChannelInfo::Ptr info = channel->getInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, zarn::String(c.name));
    EXPECT_TRUE(info->hasFlag(ChannelSettings::kInternal));
    EXPECT_EQ(info->rawLayout.storageType, 72);
    EXPECT_EQ(info->rawLayout.sampleBytes, 8);
    EXPECT_TRUE(info->sensorInfo());
    EXPECT_EQ(info->rate.kind, SampleRate::Fixed);
    // The rate is a fraction of a second: 10,000,000 / 1,000,000,000 is 0.01 s for each sample. A
    // log of one second then holds 100.
    EXPECT_EQ(info->rate.value(), kTenMs);
    EXPECT_EQ(info->rate.divisor(), 1000000000);
    EXPECT_EQ(info->sampleCount, 100u);
    EXPECT_TRUE(info->displayFormat.empty());
    ASSERT_TRUE(info->formatter);
    if (c.lapFormatter)
        EXPECT_NE(dynamic_cast<const LapFormatter*>(info->formatter.get()), nullptr);
    else
        EXPECT_NE(dynamic_cast<const TimeFormatter*>(info->formatter.get()), nullptr);
    EXPECT_EQ(info->displayCacheIndex.load(), c.cacheIndex);
    EXPECT_TRUE(channel->hasData());
    EXPECT_FALSE(channel->isCalculated());
    EXPECT_FALSE(channel->dependsOn(*channel));
    EXPECT_EQ(channel->duration(), kOneSecond);
    double minimum = 5.0;
    double maximum = 6.0;
    EXPECT_FALSE(channel->storedLimits(minimum, maximum));
}

const std::vector<DefinitionCase>& InternalChannelDefinition::cases()
{
    // A static local is built at the first call, so the table is ready whenever the suite asks for
    // its size. A row added here becomes a test without further changes.
    static const std::vector<DefinitionCase> cases{
        DefinitionCase{InternalKind::Time, u":Time", false, -1},
        DefinitionCase{InternalKind::LapTime, u":LapTime", false, -1},
        DefinitionCase{InternalKind::Lap, u":Lap", true, 0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, InternalChannelDefinition,
                         ::testing::Range<std::size_t>(0, InternalChannelDefinition::cases().size()));

TEST(InternalChannelTime, SecondsSinceTheStartOfTheLog)
{
    const zarn::RCPtr<MemorySource> source = logOf(kOneSecond);
    const LogChannel::Ptr channel = internalChannel(InternalKind::Time, *source, kTenMs);
    // Ten samples are asked for from index 98, but the log ends after 99, so 2 are delivered.
    RawSampleBlock block = internalBlock(98, 10, true);
    uint64_t next = 0;
    ASSERT_EQ(channel->readBlock(block, next), 2u);
    // This is the index the read began at, not the one after the last sample delivered.
    EXPECT_EQ(next, 98u);
    EXPECT_EQ(block.values[1].typeCode(), ScalarValue::kDouble);
    EXPECT_DOUBLE_EQ(block.values[1].value().toDouble(), 0.99);
    EXPECT_DOUBLE_EQ(block.values[0].value().toDouble(), 0.98);
    EXPECT_EQ(block.times[1], 99 * kTenMs);

    // Index 100 equals the sample count, so there is nothing to read; the start index is reported
    // all the same.
    RawSampleBlock past = internalBlock(100, 10, true);
    EXPECT_EQ(channel->readBlock(past, next), 0u);
    EXPECT_EQ(next, 100u);
}

TEST(InternalChannelTime, ReadsNoMoreThanTheBlockHolds)
{
    const zarn::RCPtr<MemorySource> source = logOf(kOneSecond);
    const LogChannel::Ptr channel = internalChannel(InternalKind::Time, *source, kTenMs);
    // The log has 96 samples more than this block takes. Without times the block's time buffer
    // stays empty and the read must fill the values alone.
    RawSampleBlock block = internalBlock(0, 4, false);
    uint64_t next = 0;
    ASSERT_EQ(channel->readBlock(block, next), 4u);
    EXPECT_TRUE(block.times.empty());
    EXPECT_DOUBLE_EQ(block.values[3].value().toDouble(), 0.03);
}

// What a channel delivers when the source knows no laps: lap time runs on from the start of the
// log, so index 61 gives 0.61 s, and the lap number is -1 as a signed integer.
struct NoLapCase {
    InternalKind kind;
    uint64_t index;
    uint32_t code;
    double value;
};

class InternalChannelWithoutLaps : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<NoLapCase>& cases();
    static const NoLapCase& row() { return cases()[GetParam()]; }
};

TEST_P(InternalChannelWithoutLaps, HasNoLapInformation)
{
    const NoLapCase& c = row();
    const zarn::RCPtr<MemorySource> source = logOf(kOneSecond);
    const LogChannel::Ptr channel = internalChannel(c.kind, *source, kTenMs);
    RawSampleBlock block = internalBlock(c.index, 1, true);
    uint64_t next = 0;
    ASSERT_EQ(channel->readBlock(block, next), 1u);
    EXPECT_EQ(block.values[0].typeCode(), c.code);
    EXPECT_DOUBLE_EQ(block.values[0].value().toDouble(), c.value);
}

const std::vector<NoLapCase>& InternalChannelWithoutLaps::cases()
{
    static const std::vector<NoLapCase> cases{
        NoLapCase{InternalKind::LapTime, 0, ScalarValue::kDouble, 0.0},
        NoLapCase{InternalKind::LapTime, 61, ScalarValue::kDouble, 0.61},
        NoLapCase{InternalKind::Lap, 0, ScalarValue::kS32, -1.0},
        NoLapCase{InternalKind::Lap, 99, ScalarValue::kS32, -1.0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, InternalChannelWithoutLaps,
                         ::testing::Range<std::size_t>(0, InternalChannelWithoutLaps::cases().size()));

// The index counts only when found is true; otherwise the test expects the caller's variable to be
// untouched.
struct InternalIndexCase {
    int64_t time;
    bool found;
    uint64_t index;
};

class InternalChannelIndex : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<InternalIndexCase>& cases();
    static const InternalIndexCase& row() { return cases()[GetParam()]; }
};

// 4 ns apart over a 20 ns log: 5 samples.
TEST_P(InternalChannelIndex, DividesByThePeriod)
{
    const InternalIndexCase& c = row();
    const zarn::RCPtr<MemorySource> source = logOf(20);
    InternalChannelTime channel(source.get(), 4);
    ASSERT_EQ(channel.sampleCount(), 5u);
    // 77 lies outside the valid indexes 0 to 4, so a write on a failed lookup would be noticed.
    uint64_t index = 77;
    EXPECT_EQ(channel.indexAtTime(c.time, index), c.found);
    EXPECT_EQ(index, c.found ? c.index : 77u);
}

const std::vector<InternalIndexCase>& InternalChannelIndex::cases()
{
    // The division truncates toward zero. Time 19 gives 19 / 4 = 4, the last sample, and 20 gives
    // 5, which is out of range. Time -1 gives 0 and is found, while -4 gives -1 and is not.
    static const std::vector<InternalIndexCase> cases{
        InternalIndexCase{0, true, 0},
        InternalIndexCase{3, true, 0},
        InternalIndexCase{4, true, 1},
        InternalIndexCase{19, true, 4},
        InternalIndexCase{20, false, 0},
        InternalIndexCase{-1, true, 0},
        InternalIndexCase{-4, false, 0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Times, InternalChannelIndex,
                         ::testing::Range<std::size_t>(0, InternalChannelIndex::cases().size()));

TEST(InternalChannelFixedRate, TimesAndDurationFromThePeriod)
{
    // 22 / 4 leaves a remainder of 2 ns, which belongs to no sample: 5 samples of 4 ns make the 20
    // expected below.
    const zarn::RCPtr<MemorySource> source = logOf(22);
    InternalChannelLap channel(source.get(), 4);
    EXPECT_EQ(channel.sampleCount(), 5u);
    EXPECT_EQ(channel.timeAt(4), 16);
    // The whole samples, not the log's length.
    EXPECT_EQ(channel.duration(), 20);
}

TEST(InternalChannelFixedRate, AnEmptyLogHasNoData)
{
    const zarn::RCPtr<MemorySource> source = logOf(0);
    InternalChannelTime channel(source.get(), kTenMs);
    EXPECT_EQ(channel.sampleCount(), 0u);
    EXPECT_FALSE(channel.hasData());
    // The block has room for 4 samples, yet none may be delivered.
    RawSampleBlock block = internalBlock(0, 4, true);
    uint64_t next = 0;
    EXPECT_EQ(channel.readBlock(block, next), 0u);
}

// A period of 0 neither divides the log nor a time.
TEST(InternalChannelFixedRate, PeriodZeroGivesNoSamplesAndNoIndex)
{
    const zarn::RCPtr<MemorySource> source = logOf(kOneSecond);
    // Integer division by zero is undefined in C++, so each kind has to answer without dividing.
    // Time 0, found in any log with samples, must fail here too.
    for (const InternalKind kind : {InternalKind::Time, InternalKind::LapTime, InternalKind::Lap}) {
        const LogChannel::Ptr channel = internalChannel(kind, *source, 0);
        EXPECT_EQ(channel->getInfo()->sampleCount, 0u);
        EXPECT_FALSE(channel->hasData());
        for (const int64_t time : {int64_t(-1), int64_t(0), int64_t(5)}) {
            uint64_t index = 42;
            EXPECT_FALSE(channel->indexAtTime(time, index));
            EXPECT_EQ(index, 42u);
        }
        EXPECT_EQ(channel->duration(), 0);
    }
}

TEST(InternalChannelTime, ReadsThroughACursor)
{
    const zarn::RCPtr<MemorySource> source = logOf(kOneSecond);
    ChannelCursor cursor(internalChannel(InternalKind::Time, *source, kTenMs), 16);
    EXPECT_EQ(cursor.count(), 100u);
    EXPECT_EQ(cursor.periodNs(), kTenMs);
    uint64_t read = 0;
    double last = -1.0;
    // The walk starts from a reset and ends when next returns false after sample 99. Counting the
    // steps shows that none is skipped or repeated.
    cursor.reset();
    while (cursor.isValid()) {
        EXPECT_DOUBLE_EQ(cursor.currentValue().toDouble(), double(read) / 100.0);
        last = cursor.currentValue().toDouble();
        ++read;
        if (!cursor.next())
            break;
    }
    EXPECT_EQ(read, 100u);
    EXPECT_DOUBLE_EQ(last, 0.99);
    // 555,000,000 / 10,000,000 is 55.5, so the time falls within sample 55.
    EXPECT_EQ(cursor.indexAtTime(555'000'000), 55u);
}

TEST(InternalChannelLap, ReadsThroughACursor)
{
    const zarn::RCPtr<MemorySource> source = logOf(kOneSecond);
    ChannelCursor cursor(internalChannel(InternalKind::Lap, *source, kTenMs), 16);
    // A seek straight into the middle must load the sample without a walk up to it.
    cursor.seek(50);
    ASSERT_TRUE(cursor.isValid());
    EXPECT_EQ(cursor.currentValue().code(), ScalarValue::kS32);
    EXPECT_EQ(cursor.currentValue().toDouble(), -1.0);
}

} // namespace
} // namespace qmr
