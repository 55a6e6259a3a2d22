// What reaches the GUI thread: one dispatch per burst, in a fixed order,
// each channel once, nothing while busy, dead listeners skipped, nothing for
// a log that is gone.

#include "LogFileTestSupport.h"

#include <set>
#include <thread>

#include "qmr/testing/MemoryChannel.h"

namespace {

using qmr::LogFile;
using qmr::testing::LogEventRecorder;
using qmr::testing::MemoryLogChannel;
using qmr::testing::OpenedLog;
using qmr::testing::pumpUntil;

// Gives each test a log that has gone quiet, so that the counts it checks come from its own calls
// alone. Delivery is by a manual dispatcher: notifications wait there until the test pumps.
class LogFileNotifyTest : public qmr::testing::LogFileTestBase {
protected:
    // A memory log that ran its first service step, its worker stopped.
    std::unique_ptr<OpenedLog> quietLog(qmr::LogFileOptions options = {})
    {
        // Options that bring their own source are kept as they are; otherwise the log gets two
        // channels, A and B, with three samples each.
        if (!options.makeSource)
            options = qmr::testing::memoryLogOptions({{u"A", {1, 2, 3}}, {u"B", {4, 5, 6}}}, &queue_);
        auto log = std::make_unique<OpenedLog>(u"memory.log", options);
        EXPECT_TRUE(log->loaded);
        // Waits for the notifications of the first service step. Stopping earlier could leave them
        // out or let them arrive in the middle of a test.
        EXPECT_TRUE(pumpUntil([&] {
            return log->recorder.count("CursorData") > 0 && log->recorder.count("LapDataChanged") > 0;
        }));
        // The worker ends, so that only the test raises notifications; the
        // delivery needs no worker.
        log->file->stop();
        // Delivers what the worker had queued before it ended. The recorder is cleared only after
        // this, or those leftovers would be counted by the test.
        pumpAll();
        log->recorder.calls.clear();
        log->recorder.changed.clear();
        log->recorder.peaks.clear();
        return log;
    }
    static size_t scheduled() { return zarn::MessageDelegateServer::instance().manualDispatcher().scheduledCount(); }
    static void pumpAll() { zarn::MessageDelegateServer::instance().manualDispatcher().pump(); }
};

TEST_F(LogFileNotifyTest, WhatTheSourceRaisedDuringTheOpenFollowsLogLoadedInTheDispatchOrder)
{
    // Not one of the log's own channels. Its pointer in the recorder can therefore only come from
    // the calls made in onOpen.
    const qmr::testing::MemoryChannel::Ptr other = qmr::testing::MemoryChannel::fixedRate({1, 2}, 1000000);
    qmr::LogFileOptions options =
        qmr::testing::memoryLogOptions({{u"A", {1, 2, 3}}}, &queue_, [other](qmr::testing::MemorySource& source) {
            // Runs inside the open, before the log is loaded. The limits change is raised first
            // yet expected last, which shows that the dispatch has its own order.
            source.onOpen = [&source, other] {
                qmr::LogDataSourceHost* host = source.host();
                host->channelLimitsChanged(*other, 0, 0);
                host->channelReset(*other);
                host->channelReset(*other);
                host->channelDataChanged(*other, 0, 0);
                host->channelDefinitionChanged(*other);
            };
        });
    int signalled = 0;
    auto file = LogFile::open(u"memory.log", options);
    LogEventRecorder recorder;
    // Added after the open has started, yet it misses nothing, because delivery waits for the pump
    // below.
    file->addListener(recorder);
    file->logLoaded.connect([&](const qmr::events::LogLoaded& event, const LogFile::Ptr& from) {
        ++signalled;
        EXPECT_TRUE(event.success);
        EXPECT_EQ(from.get(), file.get());
        // The signal comes before the listeners.
        EXPECT_EQ(recorder.loadedCount, 0);
    });
    ASSERT_TRUE(pumpUntil([&] { return recorder.count("LimitsChanged") > 0; }));
    EXPECT_EQ(signalled, 1);
    // Other notifications, such as those of the service step, may fall in between and are filtered
    // out.
    const std::set<std::string> watched = {"LogLoaded",        "ChannelChanged",  "PeakDataChanged",
                                           "BaseUnitsChanged", "ChannelsChanged", "LimitsChanged"};
    std::vector<std::string> seen;
    for (const std::string& call : recorder.calls)
        if (watched.count(call) != 0)
            seen.push_back(call);
    ASSERT_GE(seen.size(), 6u);
    // The worker is still running and may raise more, so only the first six are compared.
    seen.resize(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"LogLoaded", "ChannelChanged", "PeakDataChanged", "BaseUnitsChanged",
                                               "ChannelsChanged", "LimitsChanged"}));
    // Two resets of the same channel arrive as one change.
    EXPECT_EQ(recorder.count("ChannelChanged"), 1u);
    ASSERT_EQ(recorder.changed.size(), 1u);
    EXPECT_EQ(recorder.changed.front(), other.get());
    file->stop();
}

TEST_F(LogFileNotifyTest, ChangesFromAnyThreadAreCoalescedIntoOneDispatchEachChannelOnce)
{
    auto log = quietLog();
    LogFile& file = *log->file;
    const qmr::LogChannel::Ptr a = file.findChannel(u"A");
    const qmr::LogChannel::Ptr b = file.findChannel(u"B");
    ASSERT_TRUE(a && b);
    // Four threads make 16 calls, 12 of them resets of just two channels. What arrives is one
    // dispatch with two channel changes, one peak change and one list change.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            file.channelReset(*a);
            file.channelReset(*b);
            file.channelReset(*a);
            file.channelDataChanged(*a, 0, 0);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(scheduled(), 1u);
    pumpAll();
    EXPECT_EQ(log->recorder.count("ChannelChanged"), 2u);
    // Compared as sets, since the order in which the threads get to the two channels is not fixed.
    EXPECT_EQ(std::set<qmr::LogChannel*>(log->recorder.changed.begin(), log->recorder.changed.end()),
              (std::set<qmr::LogChannel*>{a.get(), b.get()}));
    EXPECT_EQ(log->recorder.count("PeakDataChanged"), 1u);
    EXPECT_EQ(log->recorder.count("ChannelsChanged"), 1u);
    EXPECT_EQ(scheduled(), 0u);
}

TEST_F(LogFileNotifyTest, NothingIsPostedWhileBusyAndOneDispatchCarriesItAfterwards)
{
    auto log = quietLog();
    LogFile& file = *log->file;
    const qmr::LogChannel::Ptr a = file.findChannel(u"A");
    ASSERT_TRUE(a);
    // Raises the busy count by hand. While it is above zero, changes are collected but no dispatch
    // is scheduled.
    file.impl().busy_.fetch_add(1);
    file.channelReset(*a);
    file.channelDefinitionChanged(*a);
    file.channelLimitsChanged(*a, 0, 0);
    EXPECT_EQ(scheduled(), 0u);
    file.impl().busy_.fetch_sub(1);
    // Lowering the count posts nothing by itself; this call schedules the one dispatch for all
    // that was collected.
    file.impl().postNotify();
    EXPECT_EQ(scheduled(), 1u);
    pumpAll();
    EXPECT_EQ(log->recorder.calls,
              (std::vector<std::string>{"ChannelChanged", "BaseUnitsChanged", "ChannelsChanged", "LimitsChanged"}));
}

// Takes LimitsChanged only.
struct LimitsOnly : zarn::GuardedObject, zarn::EventHandler<qmr::events::LimitsChanged> {
    void handleEvent(const qmr::events::LimitsChanged&) override { ++count; }
    int count = 0;
};

TEST_F(LogFileNotifyTest, DeadListenersAreSkippedAndDroppedAndOtherKindsLeftOut)
{
    auto log = quietLog();
    LogFile& file = *log->file;
    const qmr::LogChannel::Ptr a = file.findChannel(u"A");
    ASSERT_TRUE(a);
    // Held by pointer so that it can be destroyed in the middle of the test without being removed
    // from the log first.
    auto second = std::make_unique<LogEventRecorder>();
    LimitsOnly limits;
    file.addListener(*second);
    file.addListener(limits);
    file.channelReset(*a);
    pumpAll();
    EXPECT_EQ(log->recorder.count("ChannelChanged"), 1u);
    EXPECT_EQ(second->count("ChannelChanged"), 1u);
    EXPECT_EQ(limits.count, 0);
    // The log's own recorder, the second one and limits. A listener that doesn't take an event
    // stays registered.
    EXPECT_EQ(file.impl().listeners_.size(), 3u);

    second.reset();
    file.channelReset(*a);
    file.channelLimitsChanged(*a, 0, 0);
    pumpAll();
    EXPECT_EQ(log->recorder.count("ChannelChanged"), 2u);
    EXPECT_EQ(limits.count, 1);
    // The dead listener leaves the list during a dispatch, so the count of 2 holds only after the
    // pump.
    EXPECT_EQ(file.impl().listeners_.size(), 2u);
}

TEST_F(LogFileNotifyTest, ADelegateQueuedForALogThatIsGoneDoesNothing)
{
    auto log = quietLog();
    const qmr::LogChannel::Ptr a = log->file->findChannel(u"A");
    ASSERT_TRUE(a);
    log->file->channelReset(*a);
    EXPECT_EQ(scheduled(), 1u);
    // Only the log goes; its recorder lives on in OpenedLog and can show that the delegate still
    // in the queue delivered nothing.
    log->file.reset();
    pumpAll();
    EXPECT_EQ(log->recorder.count("ChannelChanged"), 0u);
}

TEST_F(LogFileNotifyTest, AFailedOpenWithoutTextSaysFailedToLoad)
{
    qmr::LogFileOptions options = qmr::testing::memoryLogOptions({}, &queue_, [](qmr::testing::MemorySource& source) {
        source.outcome = qmr::testing::MemorySource::OpenOutcome::Fail;
        // With no text from the source, the log has to supply a message of its own, so that
        // listeners don't get a failure without a reason.
        source.failureText.clear();
    });
    OpenedLog log(u"memory.log", options);
    ASSERT_TRUE(log.loaded);
    EXPECT_FALSE(log.recorder.success);
    EXPECT_EQ(zarn::toUtf8(log.recorder.message), "Failed to load.");
}

} // namespace
