// The time, sample, rate, lap, layer and distance queries over an in-memory
// log of 10 s with laps (0, 2), (2, 7), (7, 10) and a distance of 100 m/s.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MathSeriesLog.h"
#include "qmr/channels/LogDataMarkerInfo.h"

namespace qmr::series {
namespace {

// Has to equal the source's lapBeaconCode, or the markers would not be taken as lap borders.
constexpr uint8_t kQueryLapCode = 1;
constexpr int64_t kQuerySamples = 100;

LogDataMarker queryLapMarker(int64_t seconds)
{
    LogDataMarker m(LogDataMarker::kNoKind, seconds * kSecond);
    m.code = kQueryLapCode;
    return m;
}

// A straight line from 0, so sample i has the value i * step and expected results can be written
// as a formula of the index.
std::vector<double> queryRamp(size_t n, double step)
{
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = double(i) * step;
    return values;
}

class MathVMQueriesTest : public ::testing::Test {
protected:
    // The source is filled completely before open. Two beacons at 2 s and 7 s cut the 10 s log
    // into three laps. Distance rises by 10 m per 100 ms, and "v" has uneven gaps of 10 and 20 ms,
    // so it has no fixed rate to report.
    void SetUp() override
    {
        log.source->durationNs = 10 * kSecond;
        log.source->lapBeaconCode = kQueryLapCode;
        log.source->markers = {queryLapMarker(2), queryLapMarker(7)};
        log.fixed(u"a", 100 * kMillisecond, queryRamp(kQuerySamples, 1.0));
        log.source->distance = log.fixed(u"Distance", 100 * kMillisecond, queryRamp(kQuerySamples, 10.0));
        log.variable(u"v", {1.0, 2.0, 3.0}, {0, 10 * kMillisecond, 30 * kMillisecond});
        log.open();
    }

    // Adding 0 * 'a' leaves the result as it is but gives the script a time base: without a
    // channel a query such as lap() would have no 100 samples to run over. A NaN result stays NaN.
    std::vector<double> values(const std::string& script, int64_t length = 64)
    {
        std::unique_ptr<MathProgram> program = prepared(script + " + 0 * 'a'", log);
        return inOrder(*program, length, kQuerySamples);
    }

    SeriesLog log;
};

// Samples are 100 ms apart, so indices 20 and 70 fall exactly on the beacons at 2 s and 7 s. A
// sample on a border belongs to the lap that starts there.
double lapStart(int64_t i)
{
    return i < 20 ? 0.0 : i < 70 ? 2.0 : 7.0;
}

double lapEnd(int64_t i)
{
    return i < 20 ? 2.0 : i < 70 ? 7.0 : 10.0;
}

TEST_F(MathVMQueriesTest, EachSampleAnswersItsTimeLapAndDistance)
{
    // Laps are numbered from 0, so -1 and 3 lie outside the three laps and give NaN, and 1.9 is
    // cut to lap 1, which lasts 5 s. The last lap ends at 990 m, not 1000, because the final
    // distance sample is number 99 and there is none at 10 s.
    const struct {
        const char* script;
        double (*expected)(int64_t i);
    } cases[] = {
        {"usecs()", [](int64_t i) { return 100000.0 * double(i); }},
        {"msecs()", [](int64_t i) { return 100.0 * double(i); }},
        {"seconds()", [](int64_t i) { return double(i * 100 * kMillisecond) / 1e9; }},
        {"sample_pos()", [](int64_t i) { return double(i); }},
        {"sample_count()", [](int64_t) { return double(kQuerySamples); }},
        {"rate_hz()", [](int64_t) { return 10.0; }},
        {"rate_seconds()", [](int64_t) { return 0.1; }},
        {"lap()", [](int64_t i) { return i < 20 ? 0.0 : i < 70 ? 1.0 : 2.0; }},
        {"lap_start_seconds()", [](int64_t i) { return lapStart(i); }},
        {"lap_end_seconds()", [](int64_t i) { return lapEnd(i); }},
        {"lap_seconds()", [](int64_t i) { return double(i * 100 * kMillisecond - int64_t(lapStart(i) * 1e9)) / 1e9; }},
        {"lap_duration_seconds()", [](int64_t i) { return lapEnd(i) - lapStart(i); }},
        {"is_lap_start()", [](int64_t i) { return i == 0 || i == 20 || i == 70 ? 1.0 : 0.0; }},
        {"metres_abs()", [](int64_t i) { return 10.0 * double(i); }},
        {"lap_start_metres()", [](int64_t i) { return 100.0 * lapStart(i); }},
        {"lap_end_metres()", [](int64_t i) { return i < 70 ? 100.0 * lapEnd(i) : 990.0; }},
        {"lap_metres()", [](int64_t i) { return 10.0 * double(i) - 100.0 * lapStart(i); }},
        // Without layers the layer queries are the plain ones.
        {"layer_seconds()", [](int64_t i) { return double(i * 100 * kMillisecond) / 1e9; }},
        {"layer_metres()", [](int64_t i) { return 10.0 * double(i); }},
        {"lap_duration_seconds(-1)", [](int64_t) { return std::nan(""); }},
        {"lap_duration_seconds(3)", [](int64_t) { return std::nan(""); }},
        {"lap_duration_seconds(0)", [](int64_t) { return 2.0; }},
        {"lap_duration_seconds(1.9)", [](int64_t) { return 5.0; }},
        {"sample_count('v')", [](int64_t) { return 3.0; }},
        {"rate_hz('a')", [](int64_t) { return 10.0; }},
        {"rate_seconds('a')", [](int64_t) { return 0.1; }},
        {"rate_hz('v')", [](int64_t) { return -1.0; }},
        {"rate_seconds('v')", [](int64_t) { return -1.0; }},
    };
    for (const auto& c : cases) {
        std::vector<double> expected(kQuerySamples);
        for (int64_t i = 0; i < kQuerySamples; ++i)
            expected[size_t(i)] = c.expected(i);
        // At length 64 the 100 samples do not fit one block, so a query must carry on from the
        // right position in the next. At length 1 each sample is a block of its own, and the
        // answers must not change.
        for (const int64_t length : {int64_t(64), int64_t(1)}) {
            SCOPED_TRACE(c.script + std::string(" at block length ") + std::to_string(length));
            const std::vector<double> got = values(c.script, length);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                // NaN compares unequal to itself, so it needs its own check.
                if (std::isnan(expected[i]))
                    EXPECT_TRUE(std::isnan(got[i])) << i;
                else
                    EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
            }
        }
    }
}

TEST_F(MathVMQueriesTest, AChannelQueryRefusesANumber)
{
    for (const char* name : {"sample_count", "rate_hz", "rate_seconds"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<MathProgram> program = parsed(std::string(name) + "(3) + 0 * 'a'");
        // The script parses, so the refusal has to come later. Both prepare and the run sit in the
        // try block, and the test accepts the exception from either; a prepare that just returns
        // false counts as a failure.
        try {
            if (program->prepare(nullptr, {log.layer()}, 0))
                inOrder(*program, 64, kQuerySamples);
            ADD_FAILURE() << "no exception";
        } catch (const MathVMInvalidArgument& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), std::string("Invalid argument passed to ") + name);
        }
    }
}

TEST(MathVMQueriesNoLapsTest, WithoutLapsLapIsMinusOneAndDurationsNaN)
{
    SeriesLog log;
    log.fixed(u"a", 10 * kMillisecond, queryRamp(10, 1.0));
    log.open();
    // The source builds one lap over the whole log; a layer without a table has none.
    MathProgram::LayerInfo layer = log.layer();
    // Clearing the table in this layer leaves the log itself as it is. The lap start and end then
    // fall back to 0, the lap number to -1, and a duration is NaN even when lap 0 is asked for by
    // number.
    layer.laps = LogDataLapInfo::Ptr();
    const struct {
        const char* script;
        double expected;
    } cases[] = {{"lap()", -1.0},           {"is_lap_start()", 0.0},       {"lap_start_seconds()", 0.0},
                 {"lap_end_seconds()", 0.0}, {"lap_duration_seconds()", NAN}, {"lap_duration_seconds(0)", NAN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<MathProgram> program = parsed(std::string(c.script) + " + 0 * 'a'");
        ASSERT_TRUE(program->prepare(nullptr, {layer}, 0));
        for (const double got : inOrder(*program, 64, 10)) {
            if (std::isnan(c.expected))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, c.expected);
        }
    }
}

// The script names no channel and the log holds none, so there is no sample grid to count. The
// query then answers 1, as for a single value, and the program can be bound directly with a length
// of 1.
TEST(MathVMQueriesNoLapsTest, WithoutATimeBaseChannelSampleCountIsOne)
{
    SeriesLog log;
    log.open();
    std::unique_ptr<MathProgram> program = parsed("sample_count()");
    ASSERT_TRUE(program->prepare(nullptr, {log.layer()}, 0));
    MathVM vm;
    const MathValueBlock block = vm.bind(*program, 1);
    ASSERT_EQ(block.count, 1);
    EXPECT_EQ(realOf(block.elements[0]), 1.0);
}

} // namespace
} // namespace qmr::series
