/*
 * Tests how a log source turns markers and a duration into laps, first through the static
 * buildLaps and then through an open source. A lap marker ends one lap and starts the next, and
 * other enabled markers become splits of the lap around them. The open source publishes its laps
 * as numbered tables: new markers or changed laps give a new table with the next generation, and a
 * table already handed out stays as it was. Times are written in seconds here and scaled to
 * nanoseconds by the helpers.
 */
#include "qmr/sources/LogDataSource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qmr/limits/LimitsQueue.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/testing/MemorySource.h"

namespace qmr::laps_test {

using qmr::testing::MemoryChannel;
using qmr::testing::MemorySource;

constexpr int64_t kLapsSecond = 1000000000;
constexpr uint8_t kLapCode = 1;

// The defaults make an enabled lap marker, as its code equals the lapBeaconCode that the tests
// set. Another code, or split set to true, makes it a split marker.
LogDataMarker marker(int64_t seconds, uint8_t code = kLapCode, bool split = false, bool enabled = true)
{
    LogDataMarker m(LogDataMarker::kNoKind, seconds * kLapsSecond);
    m.code = code;
    m.split = split;
    m.enabled = enabled;
    return m;
}

struct Lap {
    int64_t start;
    int64_t end;
    std::vector<int64_t> splits;
};

// Takes its expected laps in seconds. A wrong number of laps ends this helper only, which keeps
// the loop from indexing past the shorter list; the calling test goes on.
void expectLaps(const LogDataLapInfo& table, const std::vector<Lap>& laps)
{
    ASSERT_EQ(table.laps.size(), laps.size());
    for (size_t i = 0; i < laps.size(); ++i) {
        SCOPED_TRACE(i);
        const LogDataLap& lap = table.laps[i];
        EXPECT_EQ(lap.start, laps[i].start * kLapsSecond);
        EXPECT_EQ(lap.end, laps[i].end * kLapsSecond);
        EXPECT_EQ(lap.duration, lap.end - lap.start);
        std::vector<int64_t> splits;
        for (const int64_t s : laps[i].splits)
            splits.push_back(s * kLapsSecond);
        EXPECT_EQ(lap.markerSplits, splits);
        EXPECT_TRUE(lap.axisSplits.empty());
    }
}

TEST(LogDataSourceLapsTest, MarkersDivideTheLogIntoLaps)
{
    // The last lap runs to the end of the log, so n lap markers inside it give n + 1 laps. A split
    // is kept only when a later lap marker closes its lap: 40 lies between 10 and 70 and is kept,
    // while 80 after the last marker at 10 is dropped. For the same reason a lone marker of
    // another code leaves one lap without splits.
    const struct {
        const char* name;
        LogDataMarkerList markers;
        int64_t duration;
        std::vector<Lap> laps;
    } cases[] = {
        {"no marker", {}, 90, {{0, 90, {}}}},
        {"lap markers at 10 and 70", {marker(10), marker(70)}, 100, {{0, 10, {}}, {10, 70, {}}, {70, 100, {}}}},
        {"a split marker inside the second lap",
         {marker(10), marker(40, kLapCode, true), marker(70)},
         100,
         {{0, 10, {}}, {10, 70, {40}}, {70, 100, {}}}},
        {"a marker of another code splits too",
         {marker(10), marker(40, 2), marker(70)},
         100,
         {{0, 10, {}}, {10, 70, {40}}, {70, 100, {}}}},
        {"a split after the last lap marker is dropped",
         {marker(10), marker(80, kLapCode, true)},
         100,
         {{0, 10, {}}, {10, 100, {}}}},
        {"a disabled lap marker is ignored",
         {marker(10), marker(40, kLapCode, false, false), marker(70)},
         100,
         {{0, 10, {}}, {10, 70, {}}, {70, 100, {}}}},
        {"only markers of another code", {marker(30, 2)}, 60, {{0, 60, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogDataInfo info;
        info.duration = c.duration * kLapsSecond;
        info.lapBeaconCode = kLapCode;
        LogDataLapInfo table;
        // What the table held before goes.
        table.laps.emplace_back();
        LogDataSource::buildLaps(info, c.markers, table);
        expectLaps(table, c.laps);
    }
}

// Counts the questions about its data being out of date.
class CountingChannel : public MemoryChannel {
public:
    using MemoryChannel::MemoryChannel;
    bool checkOutOfDate() override
    {
        // The count shows from outside whether the source told its channels about new laps, and
        // the answer false says that nothing is out of date.
        ++checks;
        return false;
    }
    int checks = 0;
};

class LogDataSourceLapsOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue, duration, beacon code, markers and channels must all be in place before
        // open(), which builds the laps and queues work for the channels.
        source->setLimitsQueue(&queue);
        source->durationNs = 100 * kLapsSecond;
        source->lapBeaconCode = kLapCode;
        source->markers = {marker(10), marker(40, kLapCode, true), marker(70)};
        channel = zarn::RCPtr<CountingChannel>(
            new CountingChannel(MemoryChannel::typedDefinition(u"Speed", SampleRate::fromMilliseconds(10)),
                                source.get()));
        source->channels = {channel};
        ASSERT_TRUE(source->open(u"laps.mem", nullptr));
    }
    void TearDown() override
    {
        source->close();
        source->setLimitsQueue(nullptr);
    }

    // Declared first and so destroyed last, after the source and the channel. Its calculation does
    // nothing, so no worker reads the channel during a test.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
    zarn::RCPtr<CountingChannel> channel;
};

TEST_F(LogDataSourceLapsOpenTest, OpenBuildsTheLapsFromTheMarkers)
{
    const LogDataLapInfo::Ptr laps = source->lapInfo();
    ASSERT_TRUE(laps);
    EXPECT_EQ(laps->generation, 0);
    EXPECT_EQ(laps->logDuration, 100 * kLapsSecond);
    expectLaps(*laps, {{0, 10, {}}, {10, 70, {40}}, {70, 100, {}}});
    // The markers carry their computed times.
    const LogDataMarkerInfo::Ptr markers = source->markerInfo();
    ASSERT_TRUE(markers);
    ASSERT_EQ(markers->markers.size(), 3u);
    // Both times count from the lap marker at 10: the split at 40 gives 30, and the lap marker at
    // 70 gives 60.
    EXPECT_EQ(markers->markers[1].splitTime, 30 * kLapsSecond);
    EXPECT_EQ(markers->markers[2].lapTime, 60 * kLapsSecond);
    // Without a host the source's own laps are the effective ones.
    EXPECT_EQ(source->effectiveLapInfo(), laps);
    const struct {
        int32_t lap;
        std::pair<int64_t, int64_t> range;
    } ranges[] = {{-1, {0, 100 * kLapsSecond}}, {0, {0, 10 * kLapsSecond}}, {2, {70 * kLapsSecond, 100 * kLapsSecond}}, {3, {0, 0}}};
    for (const auto& r : ranges)
        EXPECT_EQ(source->lapTimeRange(r.lap), r.range) << r.lap;
    EXPECT_EQ(laps->lapAt(5 * kLapsSecond), 0);
    // A lap includes its start and not its end, so the marker's own time already belongs to the
    // lap it opens.
    EXPECT_EQ(laps->lapAt(10 * kLapsSecond), 1);
    EXPECT_EQ(laps->lapAt(99 * kLapsSecond), 2);
}

TEST_F(LogDataSourceLapsOpenTest, NewMarkersReplaceMarkersAndLapsTogether)
{
    const LogDataLapInfo::Ptr before = source->lapInfo();
    source->setMarkers({marker(50)});
    const LogDataLapInfo::Ptr after = source->lapInfo();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->generation, before->generation + 1);
    expectLaps(*after, {{0, 50, {}}, {50, 100, {}}});
    ASSERT_EQ(source->markerInfo()->markers.size(), 1u);
    // A reader's copy never changes.
    expectLaps(*before, {{0, 10, {}}, {10, 70, {40}}, {70, 100, {}}});
}

TEST_F(LogDataSourceLapsOpenTest, LapsThatChangedAreRepublishedAndAnnounced)
{
    const LogDataLapInfo::Ptr current = source->lapInfo();
    // Opening may have asked the channel already, so the checks below compare with this count and
    // not with 0.
    const int checks = channel->checks;

    LogDataLapInfo same = *current;
    // Equal laps must not be published again: the pointer stays the same, the generation does not
    // move and the channels are not asked.
    source->setLaps(same);
    EXPECT_EQ(source->lapInfo(), current);
    EXPECT_EQ(channel->checks, checks);

    LogDataLapInfo changed = *current;
    changed.laps[1].axisSplits = {{250.0, 20 * kLapsSecond}};
    // A wrong duration on purpose of the check below: setLaps takes the laps from its argument and
    // keeps the duration that the source already had.
    changed.logDuration = 5;
    source->setLaps(changed);
    const LogDataLapInfo::Ptr published = source->lapInfo();
    ASSERT_NE(published, current);
    EXPECT_EQ(published->generation, current->generation + 1);
    // The duration stays the one the table was built for.
    EXPECT_EQ(published->logDuration, 100 * kLapsSecond);
    ASSERT_EQ(published->laps[1].axisSplits.size(), 1u);
    EXPECT_EQ(published->laps[1].axisSplits[0].time, 20 * kLapsSecond);
    EXPECT_EQ(channel->checks, checks + 1);
}

} // namespace qmr::laps_test
