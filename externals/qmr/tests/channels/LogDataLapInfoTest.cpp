/*
 * Checks lap tables, marker times, marker ordering and the growable lap array by comparing their
 * results with values worked out by hand. lapsOf and marker turn short literals into full objects,
 * so a test spells out just the fields it is about. Times are 64-bit nanosecond counts; the larger
 * tables are written in seconds and scaled by kLapInfoSecond, while some tests use small raw
 * counts where the scale makes no difference. The tests share no mutable state and can run in any
 * order.
 */
#include "qmr/channels/LogDataLapInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "qmr/channels/LogDataMarkerInfo.h"

namespace qmr {
namespace {

constexpr int64_t kLapInfoSecond = 1000000000;

// Builds a table from {start, end} pairs, deriving each duration as end minus start. Lap fields
// not set here keep their defaults, so two tables built from equal spans hold equal laps.
LogDataLapInfo lapsOf(const std::vector<std::pair<int64_t, int64_t>>& spans, int64_t duration)
{
    LogDataLapInfo table;
    table.logDuration = duration;
    for (const auto& [start, end] : spans) {
        // The reference is valid only until the next emplace_back, which may move the laps, so it
        // is bound anew on each pass.
        LogDataLap& lap = table.laps.emplace_back();
        lap.start = start;
        lap.end = end;
        lap.duration = end - start;
    }
    return table;
}

TEST(LogDataLapInfoTest, LapAtFindsTheLastLapStartedByThen)
{
    // The laps touch: one ends at the instant the next starts. That instant belongs to the later
    // lap, so 10 s gives lap 1 and one nanosecond less gives lap 0.
    const LogDataLapInfo table = lapsOf({{0, 10 * kLapInfoSecond}, {10 * kLapInfoSecond, 70 * kLapInfoSecond}, {70 * kLapInfoSecond, 100 * kLapInfoSecond}},
                                        100 * kLapInfoSecond);
    // Times outside the laps still give a lap: -1 lies before the first start and gives 0, and 500
    // s lies past the end and gives 2. Only a table without laps gives -1.
    const struct {
        int64_t time;
        int32_t lap;
    } cases[] = {{-1, 0}, {0, 0}, {5 * kLapInfoSecond, 0}, {10 * kLapInfoSecond - 1, 0}, {10 * kLapInfoSecond, 1},
                 {69 * kLapInfoSecond, 1}, {70 * kLapInfoSecond, 2}, {99 * kLapInfoSecond, 2}, {500 * kLapInfoSecond, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(table.lapAt(c.time), c.lap) << c.time;
    EXPECT_EQ(LogDataLapInfo().lapAt(0), -1);
}

TEST(LogDataLapInfoTest, LapRangeOfEveryIndex)
{
    LogDataLapInfo table = lapsOf({{0, 90 * kLapInfoSecond}}, 90 * kLapInfoSecond);
    // A lap whose end lies before its start gives the smaller first.
    LogDataLap& backwards = table.laps.emplace_back();
    backwards.start = 95 * kLapInfoSecond;
    backwards.end = 91 * kLapInfoSecond;
    // Index -1 stands for the whole log, from 0 to logDuration. Other indices without a lap, here
    // -2 and 2, give the empty range {0, 0}.
    const struct {
        int32_t index;
        std::pair<int64_t, int64_t> range;
    } cases[] = {{-1, {0, 90 * kLapInfoSecond}},
                 {-2, {0, 0}},
                 {0, {0, 90 * kLapInfoSecond}},
                 {1, {91 * kLapInfoSecond, 95 * kLapInfoSecond}},
                 {2, {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(table.lapRange(c.index), c.range) << c.index;
}

TEST(LogDataLapInfoTest, TablesCompareLapByLap)
{
    const LogDataLapInfo a = lapsOf({{0, 10}, {10, 20}}, 20);
    LogDataLapInfo b = lapsOf({{0, 10}, {10, 20}}, 99);
    b.generation = 7;
    // Neither the log's duration nor the generation takes part.
    EXPECT_TRUE(a.sameLaps(b));

    // Each change is cleared before the next one, so a failed match can only come from the field
    // just altered.
    b.laps[1].markerSplits = {15};
    EXPECT_FALSE(a.sameLaps(b));
    b.laps[1].markerSplits.clear();
    b.laps[0].axisSplits = {{100.0, 5}};
    EXPECT_FALSE(a.sameLaps(b));
    b.laps[0].axisSplits.clear();
    // NaN is unequal to itself, so a table holding one does not even match itself. Code that uses
    // sameLaps to detect changes will see a change each time.
    b.laps[0].reserved2 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(b.sameLaps(b));
    EXPECT_FALSE(a.sameLaps(lapsOf({{0, 10}}, 20)));
}

LogDataMarker marker(int64_t seconds, uint8_t code, bool split = false, bool enabled = true)
{
    LogDataMarker m(LogDataMarker::kNoKind, seconds * kLapInfoSecond);
    m.code = code;
    m.split = split;
    m.enabled = enabled;
    return m;
}

TEST(LogDataMarkerInfoTest, ANewMarkerIsEnabledWithItsOwnIdentity)
{
    // Both are built from the same arguments, so the differing identifiers must come from
    // construction itself.
    const LogDataMarker a(3, 42);
    const LogDataMarker b(3, 42);
    EXPECT_EQ(a.kind, 3);
    EXPECT_EQ(a.time, 42);
    EXPECT_EQ(a.code, 0);
    EXPECT_TRUE(a.enabled);
    EXPECT_TRUE(a.flag);
    EXPECT_FALSE(a.split);
    EXPECT_TRUE(a.name.empty());
    EXPECT_EQ(a.splitTime, 0);
    EXPECT_EQ(a.lapTime, 0);
    EXPECT_NE(a.identifier, b.identifier);
}

TEST(LogDataMarkerInfoTest, ComputedTimesOfLapAndSplitMarkers)
{
    // A lap marker's lapTime runs from the previous lap start, not from a split in between: with
    // laps at 10 and 70 and a split at 40, the split gets 70 - 40 = 30 less nothing of the lap,
    // that is 40 - 10 = 30, and the lap gets 70 - 10 = 60. The first lap marker has no predecessor
    // and gets 0.
    const struct {
        const char* name;
        LogDataMarkerList markers;
        std::vector<std::pair<int64_t, int64_t>> times;  // {splitTime, lapTime} in seconds
        int64_t lastLapStart;
    } cases[] = {
        {"lap markers at 10 and 70 with a split at 40",
         {marker(10, 1), marker(40, 1, true), marker(70, 1)},
         {{0, 0}, {30, 0}, {0, 60}},
         70},
        {"another code gets no time", {marker(10, 1), marker(40, 2), marker(70, 1)}, {{0, 0}, {0, 0}, {0, 60}}, 70},
        {"a split before any lap start", {marker(5, 1, true), marker(10, 1)}, {{0, 0}, {0, 0}}, 10},
        {"a disabled lap marker", {marker(10, 1), marker(40, 1, false, false), marker(70, 1)},
         {{0, 0}, {0, 0}, {0, 60}}, 70},
        {"no lap marker", {marker(10, 2)}, {{0, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogDataMarkerList markers = c.markers;
        // Stale times are overwritten.
        for (LogDataMarker& m : markers)
            m.splitTime = m.lapTime = 99;
        // The result is the time of the last enabled lap marker with the given code, or 0 if there
        // is none.
        EXPECT_EQ(computeMarkerTimes(markers, 1), c.lastLapStart * kLapInfoSecond);
        ASSERT_EQ(markers.size(), c.times.size());
        for (size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers[i].splitTime, c.times[i].first * kLapInfoSecond) << i;
            EXPECT_EQ(markers[i].lapTime, c.times[i].second * kLapInfoSecond) << i;
        }
    }
}

TEST(LogDataMarkerInfoTest, SortedByTimeThenEachField)
{
    LogDataMarker late = marker(20, 1);
    LogDataMarker earlyCode2 = marker(10, 2);
    LogDataMarker earlyCode1 = marker(10, 1);
    LogDataMarker earlyKind0 = marker(10, 9);
    // This marker has the highest code among those at 10 s, yet must come first, which shows that
    // kind is compared before code.
    earlyKind0.kind = 0;
    LogDataMarker named = marker(10, 1);
    named.name = u"b";
    LogDataMarker namedFirst = marker(10, 1);
    namedFirst.name = u"a";
    LogDataMarkerList markers = {late, earlyCode2, named, earlyCode1, namedFirst, earlyKind0};
    sortMarkers(markers);
    // The three {10, 1} entries look alike here; the name checks below tell them apart, with the
    // empty name first.
    const std::vector<std::pair<int64_t, uint8_t>> order = {{10, 9}, {10, 1}, {10, 1}, {10, 1}, {10, 2}, {20, 1}};
    ASSERT_EQ(markers.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(markers[i].time, order[i].first * kLapInfoSecond) << i;
        EXPECT_EQ(markers[i].code, order[i].second) << i;
    }
    EXPECT_EQ(markers[1].name, u"");
    EXPECT_EQ(markers[2].name, u"a");
    EXPECT_EQ(markers[3].name, u"b");
    // The identifier takes no part.
    LogDataMarker twin = earlyCode1;
    twin.identifier = zarn::uuidNew(1);
    EXPECT_FALSE(markerLess(twin, earlyCode1));
    EXPECT_FALSE(markerLess(earlyCode1, twin));
}

TEST(LapArrayTest, GrowsByDoublingAndCopiesMarkersWhole)
{
    LapArray laps;
    EXPECT_EQ(laps.capacity(), 0u);
    // Clearing before anything was pushed must work with a capacity of 0.
    laps.clear();
    EXPECT_TRUE(laps.empty());
    std::vector<size_t> capacities;
    for (int64_t i = 0; i < 5; ++i) {
        LapRecord lap;
        lap.start = i * 10;
        lap.end = lap.start + 10;
        lap.duration = 10;
        lap.markerSplits = {lap.start + 5};
        laps.push_back(lap);
        capacities.push_back(laps.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
    // The fifth push grows the array from 4 to 8. Its lap starts at 40, so its split is 40 + 5 =
    // 45.
    EXPECT_EQ(laps[4].markerSplits, std::vector<int64_t>{45});
    const LapRecord empty;
    EXPECT_EQ(empty.duration, 0);
    EXPECT_TRUE(empty.markerSplits.empty());

    LogMarker marker(3, 7);
    marker.name = u"Pit";
    marker.comment = u"in";
    // A copy keeps the identifier, unlike a second construction, but has its own name: appending
    // to the copy leaves the source at "Pit".
    LogMarker copy = marker;
    copy.name += u" lane";
    EXPECT_EQ(std::u16string(marker.name), u"Pit");
    EXPECT_EQ(copy.identifier, marker.identifier);
    LogDataMarkerList none;
    sortMarkers(none);
    EXPECT_TRUE(none.empty());
    LogDataMarkerList one{marker};
    sortMarkers(one);
    EXPECT_EQ(std::u16string(one[0].name), u"Pit");
}

} // namespace
} // namespace qmr
