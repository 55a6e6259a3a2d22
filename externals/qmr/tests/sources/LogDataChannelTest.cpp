/*
 * Checks a channel that puts sample questions to its source under a fixed index, and the
 * fixed-rate variant that works out times from a period and a count. A MemorySource with two
 * unlike stored channels supplies the samples, and storedDefinition makes the definition a channel
 * is built from. Two parameterised suites run tables for hasData and for the fixed-rate time
 * lookup. The other tests cover refused construction, a changed definition and reading through
 * ChannelCursor. Channels are built from a plain source pointer, so each test holds its RCPtr to
 * the source for as long as it uses the channel.
 */
#include "qmr/sources/LogDataChannel.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/testing/MemorySource.h"
#include "zarn/base/Exception.h"

namespace qmr {
namespace {

using qmr::testing::MemorySource;
using zarncom::ScalarValue;

// The count is only what the definition claims; nothing here ties it to what a source stores. The
// fixed-rate tests rely on that and claim 5 samples over an empty source or over a channel that
// stores 3.
LogChannelInfo::Ptr storedDefinition(const SampleRate& rate, uint64_t count)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = u"stored";
    info->rawLayout.storageType = static_cast<int32_t>(ScalarValue::kDouble);
    info->rawLayout.sampleBytes = 8;
    info->rate = rate;
    info->sampleCount = count;
    return info;
}

// Two stored channels, so a call made for the wrong index answers wrongly.
zarn::RCPtr<MemorySource> twoChannelSource()
{
    zarn::RCPtr<MemorySource> source(new MemorySource);
    MemorySource::StoredChannel first;
    first.values = {1.0, 2.0};
    first.times = {0, 10};
    // Durations are set by hand and not derived from the times (11 after a last time of 10, 300
    // after 250), so a test can tell that a duration came from the source.
    first.duration = 11;
    source->stored[0] = first;
    MemorySource::StoredChannel second;
    second.values = {5.0, 6.0, 7.0};
    second.times = {0, 100, 250};
    // Limits are set on this channel only; the first keeps the default, so storedLimits must fail
    // for index 0.
    second.hasLimits = true;
    second.minimum = -3.0;
    second.maximum = 9.0;
    second.duration = 300;
    source->stored[1] = second;
    return source;
}

LogDataChannel::Ptr variableChannel(MemorySource& source, uint64_t index, uint64_t count)
{
    return LogDataChannel::Ptr(new LogDataChannel(&source, storedDefinition(SampleRate(SampleRate::Variable), count), index));
}

TEST(LogDataChannel, SampleOperationsAreTheSourcesForTheChannelIndex)
{
    const zarn::RCPtr<MemorySource> source = twoChannelSource();
    const LogDataChannel::Ptr channel = variableChannel(*source, 1, 3);
    EXPECT_EQ(channel->channelIndex(), 1u);
    EXPECT_EQ(channel->source(), source.get());

    RawSampleBlock block;
    block.resizeFor(8, true);
    // Asks for 8 samples from index 1 of a channel that has 3, so the read comes back short: 2
    // samples, 6.0 and 7.0, with next at 3, one past the last sample read.
    block.count = 8;
    block.start = 1;
    uint64_t next = 1;
    ASSERT_EQ(channel->readBlock(block, next), 2u);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(block.values[0].value().toDouble(), 6.0);
    EXPECT_EQ(block.values[1].value().toDouble(), 7.0);
    EXPECT_EQ(block.times[0], 100);
    EXPECT_EQ(block.times[1], 250);

    // 120 lies between the stored times 100 and 250, and the lookup gives the sample at or before
    // it, index 1. A time before the first sample finds nothing.
    uint64_t index = 99;
    ASSERT_TRUE(channel->indexAtTime(120, index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(channel->indexAtTime(-1, index));
    EXPECT_EQ(channel->timeAt(2), 250);
    EXPECT_EQ(channel->duration(), 300);

    double minimum = 0.0;
    double maximum = 0.0;
    ASSERT_TRUE(channel->storedLimits(minimum, maximum));
    EXPECT_EQ(minimum, -3.0);
    EXPECT_EQ(maximum, 9.0);

    // The same source asked under index 0 must give the first channel's answers, 11 and 10 where
    // index 1 gave 300 and 250.
    const LogDataChannel::Ptr other = variableChannel(*source, 0, 2);
    EXPECT_FALSE(other->storedLimits(minimum, maximum));
    EXPECT_EQ(other->duration(), 11);
    EXPECT_EQ(other->timeAt(1), 10);
}

// The last check pins the edge case: a stored channel does not count as depending on itself.
TEST(LogDataChannel, IsNeitherCalculatedNorDependent)
{
    const zarn::RCPtr<MemorySource> source = twoChannelSource();
    const LogDataChannel::Ptr channel = variableChannel(*source, 0, 2);
    const LogDataChannel::Ptr other = variableChannel(*source, 1, 3);
    EXPECT_FALSE(channel->isCalculated());
    EXPECT_FALSE(channel->dependsOn(*other));
    EXPECT_FALSE(channel->dependsOn(*channel));
}

// The flag picks both the class and the rate: true builds LogDataChannelFixedRate with a 4 ns
// period, false builds the base class with a variable rate.
struct HasDataCase {
    bool fixed;
    uint64_t count;
    bool expected;
};

class LogDataChannelHasData : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<HasDataCase>& cases();
    // Can be static because GetParam is static in gtest; it may be called only while a
    // parameterised test is running.
    static const HasDataCase& row() { return cases()[GetParam()]; }
};

// The source stores no channel at all, yet the rows with 1 and 5 samples expect true, so the
// answer has to come from the definition's count.
TEST_P(LogDataChannelHasData, FollowsTheSampleCount)
{
    const HasDataCase& c = row();
    zarn::RCPtr<MemorySource> source(new MemorySource);
    const SampleRate rate = c.fixed ? SampleRate::fromNanoseconds(4) : SampleRate(SampleRate::Variable);
    const LogChannelInfo::Ptr info = storedDefinition(rate, c.count);
    const LogDataChannel::Ptr channel(c.fixed ? new LogDataChannelFixedRate(source.get(), info, 0)
                                              : new LogDataChannel(source.get(), info, 0));
    EXPECT_EQ(channel->hasData(), c.expected);
}

// The local static is built on the first call, so the table is ready whenever the Range below asks
// for its size, and the references that row() hands out stay valid.
const std::vector<HasDataCase>& LogDataChannelHasData::cases()
{
    static const std::vector<HasDataCase> cases{
        HasDataCase{false, 0, false},
        HasDataCase{true, 0, false},
        HasDataCase{false, 1, true},
        HasDataCase{true, 5, true}};
    return cases;
}

// The end of Range is exclusive: four rows give the parameters 0 to 3. Taking it from size() means
// a new row is run without a change here.
INSTANTIATE_TEST_SUITE_P(Counts, LogDataChannelHasData,
                         ::testing::Range<std::size_t>(0, LogDataChannelHasData::cases().size()));

// The index is compared only when found is true; in the other rows its 0 is a filler.
struct FixedIndexCase {
    int64_t time;
    bool found;
    uint64_t index;
};

class LogDataChannelFixedIndex : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<FixedIndexCase>& cases();
    static const FixedIndexCase& row() { return cases()[GetParam()]; }
};

// 4 ns apart, 5 samples: the quotient truncates towards zero.
TEST_P(LogDataChannelFixedIndex, DividesByThePeriod)
{
    const FixedIndexCase& c = row();
    zarn::RCPtr<MemorySource> source(new MemorySource);
    LogDataChannelFixedRate channel(source.get(), storedDefinition(SampleRate::fromNanoseconds(4), 5), 0);
    // 77 cannot be an index among 5 samples, so finding it again after a failed lookup proves that
    // the output was left untouched.
    uint64_t index = 77;
    EXPECT_EQ(channel.indexAtTime(c.time, index), c.found);
    EXPECT_EQ(index, c.found ? c.index : 77u);
}

// 19 / 4 is 4, the last sample, while 20 / 4 is 5, equal to the count and so refused. -1 and -3
// truncate to 0 and are found at the first sample; -4 gives -1 and is refused. Rounding down
// instead would break the rows for -1 and -3.
const std::vector<FixedIndexCase>& LogDataChannelFixedIndex::cases()
{
    static const std::vector<FixedIndexCase> cases{
        FixedIndexCase{0, true, 0},
        FixedIndexCase{3, true, 0},
        FixedIndexCase{4, true, 1},
        FixedIndexCase{19, true, 4},
        FixedIndexCase{20, false, 0},
        FixedIndexCase{-1, true, 0},
        FixedIndexCase{-3, true, 0},
        FixedIndexCase{-4, false, 0},
        FixedIndexCase{-5, false, 0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Times, LogDataChannelFixedIndex,
                         ::testing::Range<std::size_t>(0, LogDataChannelFixedIndex::cases().size()));

// Channel 1 of the source stores the times 0, 100, 250 and a duration of 300. The expected 16 (4 *
// 4 ns) and 20 (5 * 4 ns) match none of these, so they must be computed from the period and count.
TEST(LogDataChannelFixedRate, AnswersTimesItself)
{
    const zarn::RCPtr<MemorySource> source = twoChannelSource();
    LogDataChannelFixedRate channel(source.get(), storedDefinition(SampleRate::fromNanoseconds(4), 5), 1);
    EXPECT_EQ(channel.periodNs(), 4);
    EXPECT_EQ(channel.sampleCount(), 5u);
    EXPECT_EQ(channel.timeAt(4), 16);
    EXPECT_EQ(channel.timeAt(0), 0);
    EXPECT_EQ(channel.duration(), 20);
    // Limits are still the source's.
    double minimum = 0.0;
    double maximum = 0.0;
    EXPECT_TRUE(channel.storedLimits(minimum, maximum));
    EXPECT_EQ(maximum, 9.0);
}

TEST(LogDataChannelFixedRate, KeepsItsPeriodAndCountWhenTheDefinitionChanges)
{
    zarn::RCPtr<MemorySource> source(new MemorySource);
    const LogDataChannel::Ptr channel(
        new LogDataChannelFixedRate(source.get(), storedDefinition(SampleRate::fromNanoseconds(4), 5), 0));
    // The period and count are taken at construction. With the new definition timeAt(2) would be
    // 20, the duration 500 and time 20 would be found at index 2; with the kept values they are 8,
    // 20 and not found, since 20 / 4 is past the fifth sample.
    channel->setInfo(storedDefinition(SampleRate::fromNanoseconds(10), 50));
    EXPECT_EQ(channel->timeAt(2), 8);
    EXPECT_EQ(channel->duration(), 20);
    uint64_t index = 0;
    EXPECT_FALSE(channel->indexAtTime(20, index));
}

// Rates without a period give 0: no index, whatever the time, and no division.
TEST(LogDataChannelFixedRate, PeriodZeroGivesNoIndex)
{
    zarn::RCPtr<MemorySource> source(new MemorySource);
    for (const SampleRate& rate : {SampleRate::fromNanoseconds(0), SampleRate(SampleRate::Constant),
                                   SampleRate(SampleRate::Undefined)}) {
        LogDataChannelFixedRate channel(source.get(), storedDefinition(rate, 5), 0);
        EXPECT_EQ(channel.periodNs(), 0);
        // With a period of 4 the times 0 and 3 would be found at index 0, so their refusal here
        // comes from the zero period alone.
        for (const int64_t time : {int64_t(-4), int64_t(0), int64_t(3), int64_t(1000)}) {
            uint64_t index = 42;
            EXPECT_FALSE(channel.indexAtTime(time, index)) << time;
            EXPECT_EQ(index, 42u);
        }
        // The count is still 5, but 3 * 0 and 5 * 0 both give 0.
        EXPECT_EQ(channel.timeAt(3), 0);
        EXPECT_EQ(channel.duration(), 0);
    }
}

TEST(LogDataChannelFixedRate, RefusesAVariableRate)
{
    zarn::RCPtr<MemorySource> source(new MemorySource);
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared too. FAIL
    // returns from the test if the constructor lets the rate through.
    try {
        LogDataChannelFixedRate channel(source.get(), storedDefinition(SampleRate(SampleRate::Variable), 3), 0);
        FAIL() << "a variable rate was accepted";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), zarn::String(u"LogDataChannelFixedRate: Variable rate channel."));
    }
}

TEST(LogDataChannel, ReadsThroughACursor)
{
    const zarn::RCPtr<MemorySource> source = twoChannelSource();
    ChannelCursor cursor(variableChannel(*source, 1, 3), 2);
    EXPECT_EQ(cursor.count(), 3u);
    std::vector<double> values;
    std::vector<int64_t> times;
    cursor.reset();
    while (cursor.isValid()) {
        values.push_back(cursor.currentValue().toDouble());
        times.push_back(cursor.currentTime());
        // Leaving on a failed next() keeps the loop from depending on what isValid() says after
        // the last sample.
        if (!cursor.next())
            break;
    }
    EXPECT_EQ(values, (std::vector<double>{5.0, 6.0, 7.0}));
    EXPECT_EQ(times, (std::vector<int64_t>{0, 100, 250}));
    // 260 is past the last stored time, 250, and still gives the last index instead of failing.
    EXPECT_EQ(cursor.indexAtTime(260), 2u);
}

// Values come from the source's channel 0 but times from the period: the second sample is 2.0 at
// time 4, although the source stores 10 for it. Time 5 then maps to index 1, as 5 / 4 truncates.
TEST(LogDataChannelFixedRate, ReadsThroughACursor)
{
    const zarn::RCPtr<MemorySource> source = twoChannelSource();
    ChannelCursor cursor(
        LogDataChannel::Ptr(new LogDataChannelFixedRate(source.get(), storedDefinition(SampleRate::fromNanoseconds(4), 2), 0)),
        8);
    cursor.reset();
    ASSERT_TRUE(cursor.isValid());
    EXPECT_EQ(cursor.currentValue().toDouble(), 1.0);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.currentValue().toDouble(), 2.0);
    EXPECT_EQ(cursor.currentTime(), 4);
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(cursor.indexAtTime(5), 1u);
}

} // namespace
} // namespace qmr
