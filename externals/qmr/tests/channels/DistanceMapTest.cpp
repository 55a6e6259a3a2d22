/*
 * Checks the conversion between distance and time over a distance channel, in both directions.
 * Small in-memory channels give answers that can be worked out by hand, with times in the
 * channel's own ticks. Further tests cover unit conversion, a missing or detached channel, the
 * reads saved by a value index, and the exchange of a map with its published copy.
 */
#include "qmr/channels/DistanceMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmr/channels/ChannelValueIndex.h"
#include "qmr/testing/MemoryChannel.h"
#include "zarn/units/UnitID.h"

namespace qmr {
namespace {

using qmr::testing::MemoryChannel;

// Read with linear interpolation between samples.
MemoryChannel::Ptr linear(MemoryChannel::Ptr channel)
{
    // The definition is cloned, changed and then set back, so the edit is made on a copy and not
    // on the definition the channel currently holds.
    const LogChannelInfo::Ptr info = channel->getInfo()->clone();
    info->interpolate.current = 1;
    channel->setInfo(info);
    return channel;
}

// Samples (time 0, 0 m) and (time 10, 100 m).
MemoryChannel::Ptr twoSamples()
{
    return linear(MemoryChannel::variableRate({0.0, 100.0}, {0, 10}));
}

TEST(DistanceMapTest, TimesFromDistances)
{
    DistanceMap map;
    map.setChannel(twoSamples());
    // At 10 m per tick, 25 m falls at 2.5 and is cut to 2, while the at-or-before answer stays on
    // the sample at 0. Distances outside the data clamp to the first or last sample. One map
    // serves all the cases, so going from 150 to 0 also makes the search move backwards.
    const struct {
        double metres;
        int64_t interpolated;
        int64_t atOrBefore;
    } cases[] = {{50.0, 5, 0}, {100.0, 10, 10}, {150.0, 10, 10}, {0.0, 0, 0}, {-5.0, 0, 0}, {25.0, 2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(map.timeAtDistance(c.metres), c.interpolated) << c.metres;
        EXPECT_EQ(map.timeAtOrBeforeDistance(c.metres), c.atOrBefore) << c.metres;
    }
    // Increasing distances walk on from where the cursor stands.
    for (const double metres : {10.0, 20.0, 90.0})
        EXPECT_EQ(map.timeAtDistance(metres), int64_t(metres / 10.0)) << metres;
}

TEST(DistanceMapTest, DistancesFromTimes)
{
    DistanceMap map;
    map.setChannel(linear(MemoryChannel::variableRate({0.0, 100.0, 300.0}, {0, 10, 20})));
    // Interpolated between samples, as the channel interpolates.
    EXPECT_EQ(map.distanceAtTime(0), 0.0);
    // Time 15 is halfway between 100 m at 10 and 300 m at 20.
    EXPECT_EQ(map.distanceAtTime(15), 200.0);
    EXPECT_EQ(map.distanceAtTime(20), 300.0);
    // After the data: the last sample's distance.
    EXPECT_EQ(map.distanceAtTime(1000), 300.0);
}

TEST(DistanceMapTest, KilometresAnswerInMetres)
{
    // The samples are 1.5 km at 0 and 2.5 km at 10,000,000 ns, so 2,000 m lies halfway, at
    // 5,000,000 ns.
    const LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(u"Distance", SampleRate::fromMilliseconds(10));
    info->setUnits(zarn::units::UnitID(u"km", u"distance"));
    MemoryChannel::Ptr channel(new MemoryChannel(info));
    channel->setTypedSamples({zarncom::ScalarValue::fromDouble(1.5), zarncom::ScalarValue::fromDouble(2.5)}, {});
    DistanceMap map;
    map.setChannel(channel);
    EXPECT_DOUBLE_EQ(map.distanceAtTime(0), 1500.0);
    EXPECT_EQ(map.timeAtDistance(2000.0), 5000000);
    EXPECT_EQ(map.timeAtOrBeforeDistance(2500.0), 10000000);
}

TEST(DistanceMapTest, WithoutAChannelEveryAnswerIsZero)
{
    DistanceMap map;
    EXPECT_EQ(map.distanceAtTime(5), 0.0);
    EXPECT_EQ(map.timeAtDistance(5.0), 0);
    EXPECT_EQ(map.timeAtOrBeforeDistance(5.0), 0);
    EXPECT_EQ(map.firstTimeReaching(5.0), 0);
    // A detached channel counts as none.
    const MemoryChannel::Ptr channel = twoSamples();
    map.setChannel(channel);
    // The channel is detached after the map has taken it, so the map has to notice the state when
    // it is asked, not only in setChannel.
    channel->setDetached();
    EXPECT_EQ(map.timeAtDistance(50.0), 0);
    EXPECT_EQ(map.distanceAtTime(5), 0.0);
}

TEST(DistanceMapTest, TheValueIndexStartsTheSearchNearTheAnswer)
{
    std::vector<double> metres(100000);
    for (size_t i = 0; i < metres.size(); ++i)
        metres[i] = double(i);
    // Sample i lies at i milliseconds and holds i metres, so 90,000.5 m is reached at
    // 90,000,500,000 ns.
    const MemoryChannel::Ptr channel = MemoryChannel::fixedRate(metres, 1000000);
    DistanceMap map;
    map.setChannel(channel);
    // Resetting here keeps any reads made by setChannel out of the count for the search.
    channel->resetReadCount();
    EXPECT_EQ(map.timeAtDistance(90000.5), 90000500000);
    const uint64_t unindexed = channel->readCount();

    ChannelValueIndex index;
    index.build(*channel);
    channel->setValueIndex(index);
    // A fresh map is needed: the first one's cursor already stands near 90,000 m and would hide
    // what the index saves.
    DistanceMap indexed;
    indexed.setChannel(channel);
    channel->resetReadCount();
    EXPECT_EQ(indexed.timeAtDistance(90000.5), 90000500000);
    EXPECT_EQ(indexed.firstTimeReaching(95000.0), 95000000000);
    // The limit covers both indexed queries together. The lower bound on the unindexed count shows
    // that the same search is costly without the index.
    EXPECT_LE(channel->readCount(), 4u);
    EXPECT_GT(unindexed, 100u);
}

TEST(DistanceMapTest, ThePublishedCopyIsExchangedWhole)
{
    PublishedDistanceMap published;
    DistanceMap mine;
    const MemoryChannel::Ptr channel = twoSamples();
    mine.setChannel(channel);
    // The first exchange leaves the caller with the empty map that was published; the second
    // brings its own map back, still able to answer.
    published.exchange(mine);
    EXPECT_FALSE(mine.channel());
    published.exchange(mine);
    EXPECT_EQ(mine.channel().get(), channel.get());
    EXPECT_EQ(mine.timeAtDistance(50.0), 5);
    // A copy reads the same channel through cursors of its own.
    DistanceMap copy(mine);
    EXPECT_EQ(copy.channel().get(), channel.get());
    EXPECT_EQ(copy.distanceAtTime(5), 50.0);
}

} // namespace
} // namespace qmr
