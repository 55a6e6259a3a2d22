/*
 * Runs the worker's own limits calculation over in-memory channels and checks what it publishes:
 * range, mean, deviation, decimals, overview buckets, progress and the number of reads.
 * ScanHarness owns a worker thread, replaces its clock and result callbacks, and records results
 * before passing them to the channel. A test calls run(), or begin() and waitFinished() when it
 * has to act mid-scan, and then reads the recorded fields. A hook called at each statistics
 * publication lets a test cancel, detach or break the channel at a known point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/channels/LogFileAccessException.h"
#include "qmr/channels/SampleCache.h"
#include "qmr/limits/LimitThreadTask.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/limits/LimitsThread.h"
#include "qmr/limits/TaskProgress.h"
#include "qmr/testing/MemoryChannel.h"

namespace qmr_limits_scan_test {

using qmr::ChannelEnvelope;
using qmr::ChannelSettings;
using qmr::EnvelopeEntry;
using qmr::LimitsQueue;
using qmr::LimitsThread;
using qmr::LimitThreadTask;
using qmr::LogChannel;
using qmr::LogChannelInfo;
using qmr::TaskProgressHandler;
using qmr::TaskProgressInfo;
using qmr::TaskProgressStep;
using qmr::testing::MemoryChannel;
using qmr::testing::MemoryChannelSource;

constexpr int64_t kScanPeriodNs = 1000000;

struct ScanPublication {
    LogChannel::Range range;
    double mean = 0.0;
    double deviation = 0.0;
    int32_t decimals = 0;
    bool final = false;
    int64_t clock = 0;
};

// One worker driven directly: its clock is the harness's, its results are
// recorded (and then handed to the channel), and each job signals its end.
class ScanHarness {
public:
    using Hook = std::function<void(ScanHarness&, LogChannel&, const ScanPublication&)>;

    // A clockStep of 0 freezes time for the worker. The hook runs on the worker thread, after the
    // result has been recorded and handed to the channel.
    explicit ScanHarness(int64_t clockStep = 0, Hook onPublication = {})
        : clockStep_(clockStep), onPublication_(std::move(onPublication))
    {
        thread = std::make_unique<LimitsThread>(queue, [this](LimitsThread& worker, LimitThreadTask& task) {
            // Signals from a destructor so that waitFinished() also wakes when the calculation
            // leaves by an exception.
            struct Finished {
                ScanHarness& harness;
                ~Finished()
                {
                    std::lock_guard lock(harness.mutex_);
                    harness.finished_ = true;
                    harness.changed_.notify_all();
                }
            } finished{*this};
            worker.runOwnCalculation(task);
        });
        // Returns the time after the step: with a step of 1000000 the readings are 1000000,
        // 2000000 and so on, so time passes only as it is asked for.
        thread->setClock([this] { return clock.fetch_add(clockStep_) + clockStep_; });
        LimitsThread::Results results;
        results.statistics = [this](LogChannel& channel, const LogChannel::Range& range, double mean,
                                    double deviation, int32_t decimals, bool final) {
            const ScanPublication publication{range, mean, deviation, decimals, final, clock.load()};
            publications.push_back(publication);
            channel.setStatistics(range, mean, deviation, decimals, final);
            if (onPublication_)
                onPublication_(*this, channel, publication);
        };
        results.envelope = [this](LogChannel& channel, ChannelEnvelope& envelope) {
            ++envelopes;
            samplesPerEntry = envelope.samplesPerEntry;
            ranges.clear();
            for (const auto& range : envelope.entries->ranges())
                ranges.push_back(range);
            entries.clear();
            // Reads the run that begins at entry 0. An envelope without entries gives length 0 and
            // leaves the vector empty, which the tests of short channels look for.
            const uint64_t n = envelope.entries->runLength(0);
            entries.resize(n);
            if (n != 0)
                envelope.entries->readRun(0, entries.data(), n);
            channel.replaceEnvelope(envelope);
        };
        thread->setResults(std::move(results));
        thread->start();
    }

    // Hands the job over without waiting; one job per harness, since the
    // worker drops a job handed over before it has finished with the last.
    std::shared_ptr<LimitThreadTask> begin(const LogChannel::Ptr& channel)
    {
        {
            // Cleared before the hand-over: a short job could otherwise finish first, have its
            // signal wiped out and leave waitFinished() waiting forever.
            std::lock_guard lock(mutex_);
            finished_ = false;
        }
        auto task = LimitsThread::calculateChannel(channel);
        thread->setTask(task);
        return task;
    }

    void waitFinished()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return finished_; });
    }

    std::shared_ptr<LimitThreadTask> run(const LogChannel::Ptr& channel)
    {
        auto task = begin(channel);
        waitFinished();
        return task;
    }

    std::vector<ScanPublication> finals() const
    {
        std::vector<ScanPublication> out;
        for (const auto& p : publications)
            if (p.final)
                out.push_back(p);
        return out;
    }
    std::vector<ScanPublication> interims() const
    {
        std::vector<ScanPublication> out;
        for (const auto& p : publications)
            if (!p.final)
                out.push_back(p);
        return out;
    }

    LimitsQueue queue{1};
    std::unique_ptr<LimitsThread> thread;
    std::atomic<int64_t> clock{0};
    // Written by the worker; read after waitFinished.
    std::vector<ScanPublication> publications;
    int envelopes = 0;
    uint64_t samplesPerEntry = 0;
    std::vector<qmr::SampleRange> ranges;
    std::vector<EnvelopeEntry> entries;

private:
    int64_t clockStep_;
    Hook onPublication_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
};

MemoryChannel::Ptr scanChannel(const std::vector<double>& values, MemoryChannelSource* source = nullptr)
{
    return MemoryChannel::fixedRate(values, kScanPeriodNs, source);
}

// Changes a clone and swaps it in, leaving untouched the info object that others may already be
// holding.
void setScanFlag(MemoryChannel& channel, ChannelSettings::Flag flag, bool on)
{
    const auto copy = channel.getInfo()->clone();
    copy->setFlag(flag, on);
    channel.setInfo(copy);
}

std::vector<double> scanRamp(uint64_t n)
{
    std::vector<double> values(n);
    for (uint64_t i = 0; i < n; ++i)
        values[i] = double(i % 100);
    return values;
}

struct BucketCase {
    uint64_t samples;
    uint64_t samplesPerEntry;
    uint64_t entries;
};

// From 8184 samples on, the bucket size is the largest power of two that leaves at least 1023 full
// buckets, and one more entry follows them. 8184 / 8 = 1023 gives 1024 entries; 16367 / 8 has 2045
// full buckets and gives 2046; 16368 is 1023 * 16, so the size doubles. With 8183 samples the
// envelope arrives without entries.
TEST(LimitsScanTest, OverviewBucketsFollowTheSampleCount)
{
    const BucketCase cases[] = {
        {8183, 0, 0}, {8184, 8, 1024}, {16367, 8, 2046}, {16368, 16, 1024}, {261887, 128, 2046}, {261888, 256, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        ScanHarness harness;
        harness.run(scanChannel(scanRamp(c.samples)));
        ASSERT_EQ(harness.envelopes, 1);
        EXPECT_EQ(harness.samplesPerEntry, c.samplesPerEntry);
        EXPECT_EQ(harness.entries.size(), c.entries);
        if (c.entries != 0) {
            ASSERT_EQ(harness.ranges.size(), 1u);
            EXPECT_EQ(harness.ranges[0].start, 0u);
        }
    }
}

// Bucket 1 holds 8 to 15: centre 23 / 2 = 11.5, half width 7 / 2 = 3.5. Bucket 2 has a half width
// of 5e-301, which becomes 0 as a float, so the float epsilon is expected instead; 0 is left to
// buckets whose finite values are all equal or that have none.
TEST(LimitsScanTest, BucketsHoldCentreAndHalfWidth)
{
    // 8184 samples: buckets of 8; bucket 0 all NaN, bucket 1 a ramp, bucket 2
    // a spread too narrow for a float, bucket 1023 empty.
    std::vector<double> values(8184, 3.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 8; ++i) {
        values[i] = nan;
        values[8 + i] = 8.0 + i;
        values[16 + i] = (i % 2 == 0) ? 0.0 : 1e-300;
    }
    values[24] = std::numeric_limits<double>::infinity();
    values[25] = -std::numeric_limits<double>::infinity();
    ScanHarness harness;
    harness.run(scanChannel(values));
    ASSERT_EQ(harness.entries.size(), 1024u);
    EXPECT_TRUE(std::isnan(harness.entries[0].centre));
    EXPECT_EQ(harness.entries[0].halfWidth, 0.0f);
    EXPECT_FLOAT_EQ(harness.entries[1].centre, 11.5f);
    EXPECT_FLOAT_EQ(harness.entries[1].halfWidth, 3.5f);
    EXPECT_EQ(harness.entries[2].halfWidth, std::numeric_limits<float>::epsilon());
    EXPECT_FLOAT_EQ(harness.entries[3].centre, 3.0f);
    EXPECT_EQ(harness.entries[3].halfWidth, 0.0f);
    // 8184 samples fill buckets 0 to 1022, so entry 1023 begins past the end and has nothing in
    // it.
    EXPECT_TRUE(std::isnan(harness.entries[1023].centre));
    EXPECT_EQ(harness.entries[1023].halfWidth, 0.0f);
    // The infinities bound neither the range nor the bucket.
    ASSERT_EQ(harness.finals().size(), 1u);
    EXPECT_EQ(harness.finals()[0].range.low, 0.0);
    EXPECT_EQ(harness.finals()[0].range.high, 15.0);
}

struct ConstantCase {
    double value;
    double minimum;
    double maximum;
};

// A flat line would give a range of no height, so 1 is added on both sides, but the range stops at
// zero: 0.5 gives 0 to 1.5, not -0.5 to 1.5. Mean and deviation are those of the values
// themselves.
TEST(LimitsScanTest, ConstantChannelIsPublishedWidened)
{
    const ConstantCase cases[] = {{5.0, 4.0, 6.0}, {0.5, 0.0, 1.5}, {-0.5, -1.5, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ScanHarness harness;
        harness.run(scanChannel(std::vector<double>(2000, c.value)));
        const auto finals = harness.finals();
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].range.low, c.minimum);
        EXPECT_EQ(finals[0].range.high, c.maximum);
        EXPECT_EQ(finals[0].mean, c.value);
        EXPECT_EQ(finals[0].deviation, 0.0);
    }
}

struct DecimalsCase {
    std::vector<double> values;
    int32_t decimals;
};

// The value needing the most places decides: 1.25 wants two where 2.5 wants one. 1e-10 would want
// ten, and -1 is reported in place of that count.
TEST(LimitsScanTest, DecimalsCountThePlacesTheValuesNeed)
{
    const DecimalsCase cases[] = {
        {{1.25, 2.5}, 2},
        {{1.0, 2.0, 3.0, -7.0}, 0},
        {{0.1, 0.2}, 1},
        {{1e-10, 1.0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals);
        ScanHarness harness;
        harness.run(scanChannel(c.values));
        const auto finals = harness.finals();
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].decimals, c.decimals);
    }
}

// Recomputes the figures in two passes and compares. NaN is left out throughout, so n is 4999, and
// the deviation divides by n, not n - 1. Minimum and maximum must match exactly; mean and
// deviation get a tolerance, since a different order of additions rounds differently.
TEST(LimitsScanTest, StatisticsMatchADirectComputation)
{
    std::vector<double> values(5000);
    // A fixed seed makes the values the same on each run. The unsigned product wraps by
    // definition; the top 53 bits divided by 2^53 lie from 0 to just under 1, which is scaled to
    // -50 up to 150.
    uint64_t state = 12345;
    for (auto& v : values) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        v = double(state >> 11) / double(1ull << 53) * 200.0 - 50.0;
    }
    values[100] = std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    double minimum = std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::lowest();
    int n = 0;
    for (double v : values) {
        if (std::isnan(v))
            continue;
        sum += v;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        ++n;
    }
    const double mean = sum / n;
    double squares = 0.0;
    for (double v : values)
        if (!std::isnan(v))
            squares += (v - mean) * (v - mean);
    const double deviation = std::sqrt(squares / n);

    ScanHarness harness;
    const auto task = harness.run(scanChannel(values));
    const auto finals = harness.finals();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].range.low, minimum);
    EXPECT_EQ(finals[0].range.high, maximum);
    EXPECT_NEAR(finals[0].mean, mean, 1e-9);
    EXPECT_NEAR(finals[0].deviation, deviation, 1e-9);
    EXPECT_EQ(task->statistics.count, n);
    EXPECT_EQ(task->statistics.deviation, finals[0].deviation);
}

// The configured limits are given in reverse, 10 and 2, and come out ordered as 2 to 10. They are
// published once, with mean and deviation left at 0. 9000 samples still get buckets of 8, while
// 100 are too few for buckets.
TEST(LimitsScanTest, WithoutAutoRangeTheConfiguredRangeIsFinalAtOnce)
{
    for (const uint64_t samples : {100u, 9000u}) {
        SCOPED_TRACE(samples);
        ScanHarness harness;
        const auto channel = scanChannel(scanRamp(samples));
        {
            const auto copy = channel->getInfo()->clone();
            copy->setFlag(ChannelSettings::kAutoRange, false);
            copy->minimum = 10.0;
            copy->maximum = 2.0;
            channel->setInfo(copy);
        }
        const auto task = harness.run(channel);
        ASSERT_EQ(harness.publications.size(), 1u);
        EXPECT_TRUE(harness.publications[0].final);
        EXPECT_EQ(harness.publications[0].range.low, 2.0);
        EXPECT_EQ(harness.publications[0].range.high, 10.0);
        EXPECT_EQ(harness.publications[0].mean, 0.0);
        EXPECT_EQ(harness.publications[0].deviation, 0.0);
        EXPECT_EQ(harness.envelopes, 1);
        EXPECT_EQ(harness.samplesPerEntry, samples < 8184 ? 0u : 8u);
        // Without buckets there is nothing to scan, so nothing to report.
        EXPECT_EQ(task->progress->progress(), samples < 8184 ? TaskProgressInfo::kUnknown : 1000);
    }
}

// Unlike a channel that is merely short, an empty one does not even get an envelope without
// entries.
TEST(LimitsScanTest, AnEmptyChannelPublishesNothing)
{
    ScanHarness harness;
    const auto task = harness.run(scanChannel({}));
    EXPECT_TRUE(harness.publications.empty());
    EXPECT_EQ(harness.envelopes, 0);
    EXPECT_EQ(task->progress->progress(), TaskProgressInfo::kUnknown);
}

// Interim limits may notify as well, so limitsChanges has just a lower bound, while the data
// change is expected exactly once.
TEST(LimitsScanTest, ResultsReachTheChannelWithOneDataNotification)
{
    MemoryChannelSource source;
    ScanHarness harness;
    const auto task = harness.run(scanChannel(scanRamp(10000), &source));
    EXPECT_EQ(harness.envelopes, 1);
    EXPECT_EQ(source.dataChanges.load(), 1);
    EXPECT_GE(source.limitsChanges.load(), 1);
    EXPECT_EQ(task->progress->progress(), 1000);
    EXPECT_EQ(task->progressPerMille, 1000);
}

// With priority a block is 1024 samples, so 4096 take 4 reads; without it a block is 512, which
// makes 8.
TEST(LimitsScanTest, BlocksAreLargerForPriorityChannels)
{
    for (const bool priority : {false, true}) {
        SCOPED_TRACE(priority);
        ScanHarness harness;
        const auto channel = scanChannel(scanRamp(4096));
        setScanFlag(*channel, ChannelSettings::kLimitsPriority, priority);
        harness.run(channel);
        // The full blocks and the read that finds the end.
        EXPECT_EQ(channel->readCount(), priority ? 5u : 9u);
    }
}

// New limits are there at each block, so the clock decides when they are published. Frozen time
// lets the first through and no other. With a moving clock, neighbouring publications must lie at
// least 7000000 apart: steps of 3400000 reach that after three (10200000), since two make 6800000.
TEST(LimitsScanTest, InterimLimitsAtMostEverySixSeconds)
{
    // Each block raises the maximum.
    std::vector<double> values(512 * 40);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i);
    {
        ScanHarness frozen;
        frozen.run(scanChannel(values));
        EXPECT_EQ(frozen.interims().size(), 1u);
        EXPECT_EQ(frozen.finals().size(), 1u);
    }
    for (const int64_t step : {1000000, 3400000}) {
        SCOPED_TRACE(step);
        ScanHarness moving(step);
        moving.run(scanChannel(values));
        const auto interims = moving.interims();
        ASSERT_GE(interims.size(), 2u);
        for (size_t i = 1; i < interims.size(); ++i)
            EXPECT_GE(interims[i].clock - interims[i - 1].clock, 7000000);
        EXPECT_EQ(moving.finals().size(), 1u);
    }
}

// The gate holds the worker inside its first read, so the cancel is certain to land mid-scan. Once
// the gate opens that read returns, and the cancel must be noticed before a second one starts.
TEST(LimitsScanTest, CancelMidScanPublishesNothing)
{
    ScanHarness harness;
    const auto channel = scanChannel(scanRamp(20000));
    channel->closeGate();
    const auto task = harness.begin(channel);
    channel->waitForGate();
    harness.thread->cancel();
    channel->openGate();
    harness.waitFinished();
    EXPECT_TRUE(harness.publications.empty());
    EXPECT_EQ(harness.envelopes, 0);
    EXPECT_EQ(channel->readCount(), 1u);
    EXPECT_EQ(task->progress->progress(), TaskProgressInfo::kUnknown);
}

// Interim limits come out after the second read in both cases. With 20000 samples the detach stops
// further reading; with 100 the second read has already found the end, and the detach must still
// hold back the final result and the envelope.
TEST(LimitsScanTest, DetachedChannelStopsTheScan)
{
    // Detached at the first interim limits: mid-scan, and after the last block.
    for (const uint64_t samples : {20000u, 100u}) {
        SCOPED_TRACE(samples);
        ScanHarness harness(0, [](ScanHarness&, LogChannel& channel, const auto&) { channel.setDetached(); });
        const auto channel = scanChannel(scanRamp(samples));
        harness.run(channel);
        ASSERT_EQ(harness.publications.size(), 1u);
        EXPECT_FALSE(harness.publications[0].final);
        EXPECT_EQ(harness.envelopes, 0);
        EXPECT_EQ(channel->readCount(), 2u);
    }
}

TEST(LimitsScanTest, AChannelDetachedBeforeTheJobIsNotRead)
{
    ScanHarness harness;
    const auto channel = scanChannel(scanRamp(100));
    channel->setDetached();
    harness.run(channel);
    EXPECT_TRUE(harness.publications.empty());
    EXPECT_EQ(harness.envelopes, 0);
    EXPECT_EQ(channel->readCount(), 0u);
}

// The 100 samples have been read by the time the interim result appears, so the cancel finds the
// reading complete and progress ends at 1000, although the final statistics and the envelope are
// withheld.
TEST(LimitsScanTest, CancelAfterTheLastBlockReportsDoneButPublishesNothing)
{
    ScanHarness harness(0, [](ScanHarness& h, LogChannel&, const ScanPublication& p) {
        if (!p.final)
            h.thread->cancel();
    });
    const auto task = harness.run(scanChannel(scanRamp(100)));
    ASSERT_EQ(harness.publications.size(), 1u);
    EXPECT_FALSE(harness.publications[0].final);
    EXPECT_EQ(harness.envelopes, 0);
    EXPECT_EQ(task->progress->progress(), 1000);
}

// Covers the log file exception and a plain runtime_error: neither may escape the worker thread,
// where it would terminate the program. The interim limits already published are not followed by a
// final result.
TEST(LimitsScanTest, AFailingReadEndsTheJobUnpublished)
{
    const std::exception_ptr failures[] = {
        std::make_exception_ptr(qmr::LogFileAccessException(zarn::String(u"The log file could not be read"))),
        std::make_exception_ptr(std::runtime_error("disk gone")),
    };
    for (const auto& failure : failures) {
        ScanHarness harness(0, [failure](ScanHarness&, LogChannel& channel, const ScanPublication&) {
            static_cast<MemoryChannel&>(channel).setReadFailure(failure);
        });
        const auto channel = scanChannel(scanRamp(20000));
        harness.run(channel);
        ASSERT_EQ(harness.publications.size(), 1u);
        EXPECT_FALSE(harness.publications[0].final);
        EXPECT_EQ(harness.envelopes, 0);
        // The second block was read before the first publication; the third throws.
        EXPECT_EQ(channel->readCount(), 3u);
    }
}

// With stepCount 1 the job is the whole of the parent, so its 1000 arrives there undivided, while
// the job's own record stays unknown. The task holds a plain pointer to parent, which therefore
// has to outlive the job.
TEST(LimitsScanTest, ParentStepReceivesTheRollUp)
{
    TaskProgressStep parent;
    parent.info = TaskProgressInfo::create(u"Outer");
    parent.stepCount = 1;
    ScanHarness harness;
    auto task = LimitsThread::calculateChannel(scanChannel(scanRamp(10000)));
    task->progressParent = &parent;
    // run() makes its own job; this one is handed over by hand.
    harness.thread->setTask(task);
    harness.waitFinished();
    EXPECT_EQ(parent.info->progress(), 1000);
    EXPECT_EQ(task->progress->progress(), TaskProgressInfo::kUnknown);
    TaskProgressInfo::remove(parent.info);
}

// Compares addresses and never looks inside record, so it may be asked about one that has already
// been destroyed.
bool scanRecordListed(const TaskProgressInfo* record)
{
    const auto snapshot = TaskProgressHandler::instance().snapshot();
    return std::any_of(snapshot.records.begin(), snapshot.records.end(),
                       [record](const TaskProgressInfo::Ptr& r) { return r.get() == record; });
}

// The record stays listed as long as the job exists. Both holders must let go, first the worker
// and then task; the test keeps a raw pointer so as not to hold the record alive itself.
TEST(LimitsScanTest, ProgressRecordLivesWithTheJob)
{
    auto channel = scanChannel(scanRamp(10));
    {
        const auto copy = channel->getInfo()->clone();
        copy->name = zarn::String(u"Speed");
        channel->setInfo(copy);
    }
    ScanHarness harness;
    auto task = harness.run(channel);
    const TaskProgressInfo* record = task->progress.get();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(task->progress->name(), zarn::String(u"Calculate Limits: Speed"));
    EXPECT_EQ(task->progressUsers.load(), 1);
    EXPECT_TRUE(scanRecordListed(record));
    // The worker holds the job until it is gone.
    harness.thread.reset();
    const int32_t before = TaskProgressHandler::instance().snapshot().listChanges;
    task.reset();
    EXPECT_FALSE(scanRecordListed(record));
    EXPECT_EQ(TaskProgressHandler::instance().snapshot().listChanges, before + 1);
}

// The first release takes the record off the list and clears the task's pointer. The second finds
// nothing left to release, so listChanges stays at before + 1.
TEST(LimitsScanTest, ReleaseProgressCountsOneListChange)
{
    LimitThreadTask task(scanChannel({}));
    const TaskProgressInfo* record = task.progress.get();
    ASSERT_TRUE(scanRecordListed(record));
    const int32_t before = TaskProgressHandler::instance().snapshot().listChanges;
    task.releaseProgress();
    EXPECT_EQ(task.progress, nullptr);
    EXPECT_FALSE(scanRecordListed(record));
    EXPECT_EQ(TaskProgressHandler::instance().snapshot().listChanges, before + 1);
    // Released once only.
    task.releaseProgress();
    EXPECT_EQ(TaskProgressHandler::instance().snapshot().listChanges, before + 1);
}

// A second user raises the count from 1 to 2. The release clears the task's pointer, but the
// record remains listed because that other user is still counted.
TEST(LimitsScanTest, ReleaseProgressKeepsTheRecordForOtherUsers)
{
    LimitThreadTask task(scanChannel({}));
    const TaskProgressInfo::Ptr record = task.progress;
    task.progressUsers.fetch_add(1);
    const int32_t before = TaskProgressHandler::instance().snapshot().listChanges;
    task.releaseProgress();
    EXPECT_EQ(task.progress, nullptr);
    EXPECT_TRUE(scanRecordListed(record.get()));
    EXPECT_EQ(TaskProgressHandler::instance().snapshot().listChanges, before);
    // The added user never releases its share, so the test takes the record off the process-wide
    // list itself.
    TaskProgressInfo::remove(record);
}

} // namespace qmr_limits_scan_test
