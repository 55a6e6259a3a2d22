// Releasing a log while the limits scans of its channels run: the release
// ends them first, so no scan reaches the log once it is gone.

#include "LogFileTestSupport.h"

#include <condition_variable>
#include <mutex>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/sources/LogDataSourceStf.h"

namespace {

using qmr::LogFileOptions;
using qmr::testing::LogFileTestBase;
using qmr::testing::OpenedLog;
using qmr::testing::writeLogTestStf;

class LogFileReleaseTest : public LogFileTestBase {};

// Stf logs whose limits jobs go to queue.
LogFileOptions stfLogsQueuingOn(qmr::LimitsQueue& queue)
{
    LogFileOptions options;
    options.makeSource = [&queue](qmr::LogDataSourceHost* host) {
        qmr::LogDataSource::Ptr source(new qmr::LogDataSourceStf(host));
        source->setLimitsQueue(&queue);
        return source;
    };
    return options;
}

// The real scans, counted while they run.
struct CountedScans {
    void started()
    {
        std::lock_guard lock(mutex);
        ++running;
        ++begun;
        changed.notify_all();
    }
    void ended()
    {
        std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    }
    int begunSoFar()
    {
        std::lock_guard lock(mutex);
        return begun;
    }
    void waitForBegun(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return begun >= count; });
    }
    int runningNow()
    {
        std::lock_guard lock(mutex);
        return running;
    }

    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int begun = 0;
};

TEST_F(LogFileReleaseTest, ALogReleasedWhileItsLimitsScansRunOutlivesEveryScanOfItsChannels)
{
    // Four million samples in each built-in channel: their scans still run
    // when the log goes.
    writeLogTestStf(folder_ / "long.stf", {"RPM"}, 100, {}, 4000000);
    const zarn::String path = pathOf("long.stf");
    CountedScans scans;
    qmr::LimitsQueue queue(2, [&](qmr::LimitsThread& thread, qmr::LimitThreadTask& task) {
        scans.started();
        thread.runOwnCalculation(task);
        scans.ended();
    });
    const LogFileOptions options = stfLogsQueuingOn(queue);

    for (int round = 0; round < 400; ++round) {
        const int begunBefore = scans.begunSoFar();
        qmr::LogChannel::Ptr time;
        {
            OpenedLog log(path, options);
            ASSERT_TRUE(log.loaded) << "round " << round;
            ASSERT_TRUE(log.recorder.success) << zarn::toUtf8(log.recorder.message);
            // Every channel reads while the scans run.
            for (const char16_t* name : {u"RPM", u":Time", u":LapTime", u":Lap"}) {
                qmr::LogChannel::Ptr channel = log.file->findChannel(name);
                ASSERT_TRUE(channel) << zarn::toUtf8(zarn::String(name));
                qmr::ChannelCursor cursor(channel);
                cursor.reset();
                ASSERT_TRUE(cursor.isValid());
            }
            time = log.file->findChannel(u":Time");
            ASSERT_EQ(qmr::ChannelCursor(time).count(), 4000000u);
            scans.waitForBegun(begunBefore + 1);
            log.file->stop();
            log.file.reset();
        }
        // A caller may keep a channel past its log: no scan of it is left.
        EXPECT_EQ(scans.runningNow(), 0) << "round " << round;
        EXPECT_TRUE(time->isDetached());
        if (HasFailure())
            break;
    }
}

TEST_F(LogFileReleaseTest, ASourceKeptPastItsLogAnswersWithoutIt)
{
    writeLogTestStf(folder_ / "kept.stf", {"RPM"}, 100, {}, 2000);
    qmr::LimitsQueue queue(1, [](qmr::LimitsThread&, qmr::LimitThreadTask&) {});
    const LogFileOptions options = stfLogsQueuingOn(queue);
    qmr::LogDataSource::Ptr source;
    {
        OpenedLog log(pathOf("kept.stf"), options);
        ASSERT_TRUE(log.loaded);
        source = log.file->dataSource();
        ASSERT_TRUE(source);
        EXPECT_EQ(source->fileName(), pathOf("kept.stf"));
        log.file->stop();
        log.file.reset();
    }
    EXPECT_EQ(source->host(), nullptr);
    EXPECT_TRUE(source->fileName().empty());
    // The source's own laps: one over the whole log.
    const qmr::LogDataLapInfo::Ptr laps = source->effectiveLapInfo();
    ASSERT_TRUE(laps);
    EXPECT_EQ(laps->count(), 1u);
    EXPECT_EQ(source->lapTimeRange(-1).second, int64_t(2000) * 1000000);
}

} // namespace
