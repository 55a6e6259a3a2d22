/*
 * Checks a channel that has a length and a fixed rate but only empty values. Its times follow from
 * the sample index times the period, and the tests read them by block, by single call and through
 * a cursor. The two helpers build the definition and the channel, and a table of times covers the
 * search in the other direction, from time to index.
 */
#include "qmr/channels/NullChannel.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/RawSampleBlock.h"
#include "zarn/base/Exception.h"

namespace qmr {
namespace {

using zarncom::ScalarValue;

LogChannelInfo::Ptr nullDefinition(const SampleRate& rate, uint64_t count)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = u"null";
    // Typed samples: a cursor has no raw bytes to decode over the empty values.
    info->setFlag(ChannelSettings::kRawBitOps, false);
    // The storage type and the size of 8 bytes have to agree, as a double takes 8 bytes.
    info->rawLayout.storageType = static_cast<int32_t>(ScalarValue::kDouble);
    info->rawLayout.sampleBytes = 8;
    info->rate = rate;
    info->sampleCount = count;
    return info;
}

NullChannel::Ptr nullChannelOf(int64_t period, uint64_t count)
{
    return NullChannel::Ptr(new NullChannel(nullDefinition(SampleRate::fromNanoseconds(period), count)));
}

// The block asks for 10 samples but the channel has 3, so readBlock returns 3 and sets next to the
// index after the last one read.
TEST(NullChannel, ThreeSamplesIntoABlockOfTen)
{
    const NullChannel::Ptr channel = nullChannelOf(7, 3);
    RawSampleBlock block;
    block.resizeFor(10, true);
    block.count = 10;
    block.start = 0;
    // The block is filled with 1.5 and 99 first, so an entry that readBlock failed to clear would
    // show.
    for (uint64_t i = 0; i < 10; ++i) {
        block.values[i].set(ScalarValue::fromDouble(1.5));
        block.times[i] = 99;
    }
    uint64_t next = 0;
    ASSERT_EQ(channel->readBlock(block, next), 3u);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(block.times[0], 0);
    EXPECT_EQ(block.times[1], 7);
    EXPECT_EQ(block.times[2], 14);
    for (uint64_t i = 0; i < 10; ++i) {
        EXPECT_EQ(block.values[i].typeCode(), ScalarValue::kEmpty) << i;
        EXPECT_EQ(block.values[i].payload(), 0u) << i;
    }
    // Past the samples the times are cleared too.
    EXPECT_EQ(block.times[5], 0);
}

// Starting at 8 of 10 samples, a block of 4 gets only 2, with the times 8 * 5 = 40 and 9 * 5 = 45.
// A start at the end reads nothing and leaves next at 10.
TEST(NullChannel, ReadsFromTheBlockStart)
{
    const NullChannel::Ptr channel = nullChannelOf(5, 10);
    RawSampleBlock block;
    block.resizeFor(4, true);
    block.count = 4;
    block.start = 8;
    uint64_t next = 0;
    ASSERT_EQ(channel->readBlock(block, next), 2u);
    EXPECT_EQ(next, 10u);
    EXPECT_EQ(block.times[0], 40);
    EXPECT_EQ(block.times[1], 45);

    block.start = 10;
    EXPECT_EQ(channel->readBlock(block, next), 0u);
    EXPECT_EQ(next, 10u);
}

TEST(NullChannel, OperationsAtItsFixedRate)
{
    const NullChannel::Ptr channel = nullChannelOf(4, 5);
    EXPECT_EQ(channel->timeAt(4), 16);
    // The duration counts a full period for each sample, 5 * 4 = 20, so it ends one period after
    // the last sample at 16.
    EXPECT_EQ(channel->duration(), 20);
    EXPECT_TRUE(channel->hasData());
    EXPECT_FALSE(channel->isCalculated());
    EXPECT_FALSE(channel->dependsOn(*channel));
    double minimum = 3.0;
    double maximum = 4.0;
    // The limits count as known even though the values are empty: the call succeeds and overwrites
    // both arguments with 0.
    EXPECT_TRUE(channel->storedLimits(minimum, maximum));
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 0.0);
    EXPECT_FALSE(nullChannelOf(4, 0)->hasData());
}

// The index of a row is only compared when found is true; for a miss it is a filler.
struct NullIndexCase {
    int64_t period;
    int64_t time;
    bool found;
    uint64_t index;
};

class NullChannelIndex : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<NullIndexCase>& cases();
    static const NullIndexCase& row() { return cases()[GetParam()]; }
};

TEST_P(NullChannelIndex, DividesByThePeriod)
{
    const NullIndexCase& c = row();
    const NullChannel::Ptr channel = nullChannelOf(c.period, 5);
    // A miss must leave the caller's index alone, which the preset 77 makes visible.
    uint64_t index = 77;
    EXPECT_EQ(channel->indexAtTime(c.time, index), c.found);
    EXPECT_EQ(index, c.found ? c.index : 77u);
}

const std::vector<NullIndexCase>& NullChannelIndex::cases()
{
    // The table is a local static because the suite registration below needs its size during
    // static initialization; it is built on the first call, whatever the order. The division
    // truncates towards zero, so -1 / 4 is 0 and is found, while -4 / 4 is -1 and is not. Time 20
    // gives index 5, one past the last of 5 samples.
    static const std::vector<NullIndexCase> cases{
        NullIndexCase{4, 0, true, 0},
        NullIndexCase{4, 3, true, 0},
        NullIndexCase{4, 4, true, 1},
        NullIndexCase{4, 19, true, 4},
        NullIndexCase{4, 20, false, 0},
        NullIndexCase{4, -1, true, 0},
        NullIndexCase{4, -4, false, 0},
        // No period: no index and no division.
        NullIndexCase{0, 0, false, 0},
        NullIndexCase{0, 7, false, 0},
        NullIndexCase{0, -7, false, 0}};
    return cases;
}

// The range ends at the table's size, so a new row is run without any change here.
INSTANTIATE_TEST_SUITE_P(Times, NullChannelIndex, ::testing::Range<std::size_t>(0, NullChannelIndex::cases().size()));

// The constructor itself throws, so no channel without a fixed period can exist for the other
// methods to divide by.
TEST(NullChannel, RefusesAVariableRate)
{
    try {
        NullChannel channel(nullDefinition(SampleRate(SampleRate::Variable), 3));
        FAIL() << "a variable rate was accepted";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), zarn::String(u"NullChannel: Cannot be a variable rate channel."));
    }
}

TEST(NullChannel, ReadsThroughACursor)
{
    ChannelCursor cursor(nullChannelOf(10, 3), 2);
    EXPECT_EQ(cursor.count(), 3u);
    std::vector<int64_t> times;
    cursor.reset();
    while (cursor.isValid()) {
        EXPECT_EQ(cursor.currentValue().code(), ScalarValue::kEmpty);
        times.push_back(cursor.currentTime());
        // next returns false when there is no further sample, and the loop must stop there so that
        // the last time is not recorded twice.
        if (!cursor.next())
            break;
    }
    EXPECT_EQ(times, (std::vector<int64_t>{0, 10, 20}));
    // 25 / 10 truncates to 2, the last sample, whose period runs from 20 up to 30.
    EXPECT_EQ(cursor.indexAtTime(25), 2u);
}

} // namespace
} // namespace qmr
