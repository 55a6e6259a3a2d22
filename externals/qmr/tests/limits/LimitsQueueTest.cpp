/*
 * Checks how LimitsQueue orders, starts, cancels and drops jobs. HeldScans is passed in as the
 * calculation, so a worker that picks up a job reports its start and then blocks until the test
 * opens that channel. BusyQueue uses this to occupy both workers of a one-processor queue, after
 * which further jobs stay queued and their order can be read. Tests wait on start and finish
 * counts, not on time. HeldScans must outlive the queue whose workers call into it.
 */
#include "qmr/limits/LimitsQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/testing/MemoryChannel.h"

namespace qmr_limits_queue_test {

using qmr::ChannelSettings;
using qmr::LimitsQueue;
using qmr::LimitsThread;
using qmr::LimitThreadTask;
using qmr::LogChannel;
using qmr::LogChannelInfo;

// Reads nothing: these tests run calculations of their own.
using QueueTestChannel = qmr::testing::MemoryChannel;

// Runs its farewell when the last reference goes, as a channel withdrawing
// its own work would.
class FarewellChannel : public QueueTestChannel {
public:
    FarewellChannel(LogChannelInfo::Ptr info, std::function<void()> farewell)
        : QueueTestChannel(std::move(info)), farewell_(std::move(farewell))
    {
    }
    // Runs while farewell_ and the base channel still exist, on whichever thread drops the last
    // reference.
    ~FarewellChannel() override { farewell_(); }

private:
    std::function<void()> farewell_;
};

LogChannel::Ptr queueChannel(const char16_t* name, bool priority = false)
{
    auto info = LogChannelInfo::create();
    info->name = zarn::String(name);
    info->setFlag(ChannelSettings::kLimitsPriority, priority);
    return LogChannel::Ptr(new QueueTestChannel(info));
}

// Stands in for the scan: records each job and holds it until the test lets
// it go (or, for a channel told to, until its worker is stopped).
class HeldScans {
public:
    LimitsThread::Calculation calculation()
    {
        return [this](LimitsThread& thread, LimitThreadTask& task) { scan(thread, *task.channel); };
    }

    // Has to be called before the channel is queued: scan() looks in this set once, on entry, and
    // a job already waiting for open() would not notice.
    void untilStop(const LogChannel::Ptr& channel)
    {
        std::lock_guard lock(mutex_);
        untilStop_.insert(channel.get());
    }
    // An opened channel stays open, so a later job for the same channel, as after a requeue,
    // passes straight through.
    void open(const LogChannel::Ptr& channel)
    {
        std::lock_guard lock(mutex_);
        open_.insert(channel.get());
        changed_.notify_all();
    }
    void openAll()
    {
        std::lock_guard lock(mutex_);
        allOpen_ = true;
        changed_.notify_all();
    }
    // Counts add up over the life of the object, so the second run of a channel is awaited with
    // times = 2.
    void waitStarted(const LogChannel::Ptr& channel, int times = 1)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return starts_[channel.get()] >= times; });
    }
    void waitFinished(const LogChannel::Ptr& channel, int times = 1)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finishes_[channel.get()] >= times; });
    }
    int starts(const LogChannel::Ptr& channel)
    {
        std::lock_guard lock(mutex_);
        return starts_[channel.get()];
    }
    int finishes(const LogChannel::Ptr& channel)
    {
        std::lock_guard lock(mutex_);
        return finishes_[channel.get()];
    }
    LimitsThread* workerOf(const LogChannel::Ptr& channel)
    {
        std::lock_guard lock(mutex_);
        return workers_[channel.get()];
    }
    int mostAtOnce()
    {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }
    int stoppedScans()
    {
        std::lock_guard lock(mutex_);
        return stoppedScans_;
    }

private:
    void scan(LimitsThread& thread, LogChannel& channel)
    {
        std::unique_lock lock(mutex_);
        ++starts_[&channel];
        workers_[&channel] = &thread;
        // Keeps the highest number of overlapping jobs: when one of four ends and a fifth starts,
        // running_ goes 4, 3, 4 and the peak stays 4.
        mostAtOnce_ = std::max(mostAtOnce_, ++running_);
        changed_.notify_all();
        if (untilStop_.count(&channel) != 0) {
            // As the scan does between blocks: it watches its worker's flag.
            while (thread.keepRunning()) {
                // The lock is let go between looks at the flag, or the other worker and the test
                // could not get in while this job spins.
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
            }
            ++stoppedScans_;
        } else {
            // This wait does not look at the worker's flag, so a cancelled job stays held until it
            // is opened.
            changed_.wait(lock, [&] { return allOpen_ || open_.count(&channel) != 0; });
        }
        --running_;
        ++finishes_[&channel];
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<const LogChannel*> open_;
    std::set<const LogChannel*> untilStop_;
    bool allOpen_ = false;
    std::map<const LogChannel*, int> starts_;
    std::map<const LogChannel*, int> finishes_;
    std::map<const LogChannel*, LimitsThread*> workers_;
    int running_ = 0;
    int mostAtOnce_ = 0;
    int stoppedScans_ = 0;
};

// Lets every held job go before the queue it is declared after is destroyed.
struct OpenHeldScansAtEnd {
    HeldScans& scans;
    // Locals and members go in reverse order of declaration, so this runs first; otherwise the
    // queue's destructor would wait for workers still blocked in scan().
    ~OpenHeldScansAtEnd() { scans.openAll(); }
};

std::vector<const LogChannel*> queuedIn(const LimitsQueue& queue)
{
    std::vector<const LogChannel*> channels;
    for (const auto& channel : queue.queuedChannels())
        channels.push_back(channel.get());
    return channels;
}

// Two workers (one processor), both held on a job of their own.
struct BusyQueue {
    HeldScans scans;
    LimitsQueue queue{1, scans.calculation()};
    OpenHeldScansAtEnd opener{scans};
    LogChannel::Ptr first = queueChannel(u"First");
    LogChannel::Ptr second = queueChannel(u"Second");

    BusyQueue()
    {
        queue.enqueue(first);
        queue.enqueue(second);
        scans.waitStarted(first);
        scans.waitStarted(second);
    }
};

// Zero and negative processor counts are treated as one, giving 2 slots. A new queue has no
// workers yet; they come with the jobs.
TEST(LimitsQueueTest, SlotsAreTwiceTheProcessorsOrTwo)
{
    const struct {
        int processors;
        std::size_t slots;
    } cases[] = {{1, 2}, {2, 4}, {8, 16}, {0, 2}, {-3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processors);
        LimitsQueue queue(c.processors);
        EXPECT_EQ(queue.slotCount(), c.slots);
        EXPECT_EQ(queue.workerCount(), 0u);
    }
    const unsigned processors = std::thread::hardware_concurrency();
    EXPECT_EQ(LimitsQueue::instance().slotCount(), processors > 0 ? 2 * std::size_t(processors) : 2u);
}

// Queueing again replaces the earlier job and places it afresh. For an ordinary channel [twice,
// other] becomes [other, twice]; a priority channel returns to the front, so the order remains
// [twice, other].
TEST(LimitsQueueTest, QueueingTwiceLeavesOneJob)
{
    for (const bool priority : {false, true}) {
        SCOPED_TRACE(priority);
        BusyQueue busy;
        const auto twice = queueChannel(u"Twice", priority);
        const auto other = queueChannel(u"Other");
        busy.queue.enqueue(twice);
        busy.queue.enqueue(other);
        busy.queue.enqueue(twice);
        const std::vector<const LogChannel*> expected =
            priority ? std::vector<const LogChannel*>{twice.get(), other.get()}
                     : std::vector<const LogChannel*>{other.get(), twice.get()};
        EXPECT_EQ(queuedIn(busy.queue), expected);
    }
}

TEST(LimitsQueueTest, PriorityJobGoesFirstAndOrdinaryJobsWaitWhileItRuns)
{
    BusyQueue busy;
    const auto third = queueChannel(u"Third");
    const auto fourth = queueChannel(u"Fourth");
    const auto urgent = queueChannel(u"Urgent", true);
    busy.queue.enqueue(third);
    busy.queue.enqueue(fourth);
    busy.queue.enqueue(urgent);
    EXPECT_EQ(queuedIn(busy.queue), (std::vector<const LogChannel*>{urgent.get(), third.get(), fourth.get()}));

    busy.scans.open(busy.first);
    busy.scans.waitStarted(urgent);
    EXPECT_EQ(busy.scans.workerOf(urgent), busy.scans.workerOf(busy.first));

    // The second worker comes free while the priority job runs: it stays idle.
    LimitsThread* freed = busy.scans.workerOf(busy.second);
    busy.scans.open(busy.second);
    busy.scans.waitFinished(busy.second);
    // waitFinished() returns while the worker may still be leaving the calculation, so the test
    // polls until the worker counts as idle.
    while (freed->isBusy())
        std::this_thread::yield();
    // Asks for a dispatch with a worker known to be idle, so that third staying unstarted is due
    // to urgent and not to a lack of workers.
    busy.queue.dispatchLocked();
    EXPECT_EQ(busy.scans.starts(third), 0);
    EXPECT_EQ(queuedIn(busy.queue), (std::vector<const LogChannel*>{third.get(), fourth.get()}));

    busy.scans.open(urgent);
    busy.scans.waitStarted(third);
    busy.scans.waitStarted(fourth);
    EXPECT_TRUE(busy.queue.queuedChannels().empty());
}

// The detached job stands ahead of next, so once next has started the queue has already passed it
// over, and a start count of 0 is final.
TEST(LimitsQueueTest, DetachedChannelIsDroppedWithoutRunning)
{
    BusyQueue busy;
    const auto detached = queueChannel(u"Detached");
    const auto next = queueChannel(u"Next");
    busy.queue.enqueue(detached);
    busy.queue.enqueue(next);
    detached->setDetached();

    busy.scans.open(busy.first);
    busy.scans.waitStarted(next);
    EXPECT_EQ(busy.scans.starts(detached), 0);
    EXPECT_TRUE(busy.queue.queuedChannels().empty());
}

// When the queue drops leaving, the channel's destructor calls remove() on that same queue. The
// call must not block, and withdrawn, which is next in line, must be gone before the worker picks
// its job.
TEST(LimitsQueueTest, ADroppedChannelMayWithdrawOtherJobsAsItGoes)
{
    BusyQueue busy;
    const auto withdrawn = queueChannel(u"Withdrawn");
    const auto next = queueChannel(u"Next");
    {
        auto info = LogChannelInfo::create();
        LogChannel::Ptr leaving(new FarewellChannel(info, [&] { busy.queue.remove(withdrawn); }));
        busy.queue.enqueue(leaving);
        busy.queue.enqueue(withdrawn);
        busy.queue.enqueue(next);
        leaving->setDetached();
    }
    // The job holds the last reference to the detached channel.
    busy.scans.open(busy.first);
    busy.scans.waitStarted(next);
    EXPECT_EQ(busy.scans.starts(withdrawn), 0);
    EXPECT_TRUE(busy.queue.queuedChannels().empty());
}

// Two processors give four slots: A to D start and E waits. Opening C frees one worker, and E must
// run on it instead of on a fifth.
TEST(LimitsQueueTest, AtMostTwiceTheProcessorsRunAtOnce)
{
    HeldScans scans;
    LimitsQueue queue(2, scans.calculation());
    OpenHeldScansAtEnd opener{scans};
    std::vector<LogChannel::Ptr> channels;
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
        channels.push_back(queueChannel(name));
    for (const auto& channel : channels)
        queue.enqueue(channel);
    for (int i = 0; i < 4; ++i)
        scans.waitStarted(channels[i]);

    EXPECT_EQ(queue.workerCount(), 4u);
    EXPECT_EQ(queuedIn(queue), (std::vector<const LogChannel*>{channels[4].get()}));
    EXPECT_EQ(scans.starts(channels[4]), 0);

    scans.open(channels[2]);
    scans.waitStarted(channels[4]);
    EXPECT_EQ(scans.workerOf(channels[4]), scans.workerOf(channels[2]));
    EXPECT_EQ(scans.mostAtOnce(), 4);
    EXPECT_EQ(queue.workerCount(), 4u);
}

// Both workers are held throughout, so the calls change the queue alone. In the first case it is
// [Gone, B, C] and an unqueued channel is passed: B and C keep their order, yet Gone has to
// vanish.
TEST(LimitsQueueTest, MoveToFrontReordersOnlyAQueuedJobAndAlwaysDispatches)
{
    const struct {
        const char* name;
        int target;  // 0 or 1 for B or C, -1 for a channel without a job
        bool detachedFront;
        std::vector<int> expected;
    } cases[] = {
        // Only a dispatch drops the detached job at the front.
        {"not queued", -1, true, {0, 1}},
        {"already first", 0, false, {0, 1}},
        {"second", 1, false, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusyQueue busy;
        const auto gone = queueChannel(u"Gone");
        const std::vector<LogChannel::Ptr> queued = {queueChannel(u"B"), queueChannel(u"C")};
        if (c.detachedFront)
            busy.queue.enqueue(gone);
        for (const auto& channel : queued)
            busy.queue.enqueue(channel);
        gone->setDetached();
        busy.queue.moveToFront(c.target < 0 ? queueChannel(u"Unqueued") : queued[std::size_t(c.target)]);
        std::vector<const LogChannel*> expected;
        for (const int i : c.expected)
            expected.push_back(queued[std::size_t(i)].get());
        EXPECT_EQ(queuedIn(busy.queue), expected);
        EXPECT_EQ(busy.scans.starts(gone), 0);
    }
}

// Cancelling does not end a held job, so the worker can be examined while its cancelled
// calculation is still running, and then opened to see what it does next.
TEST(LimitsQueueTest, WithdrawingOrRequeueingARunningChannelCancelsItsWorker)
{
    for (const bool requeue : {false, true}) {
        SCOPED_TRACE(requeue);
        BusyQueue busy;
        LimitsThread* worker = busy.scans.workerOf(busy.first);
        ASSERT_NE(worker, nullptr);
        if (requeue)
            busy.queue.enqueue(busy.first);
        else
            busy.queue.remove(busy.first);
        EXPECT_TRUE(worker->isCancelled());
        EXPECT_FALSE(worker->isWorkingOn(*busy.first));
        EXPECT_FALSE(busy.scans.workerOf(busy.second)->isCancelled());

        busy.scans.open(busy.first);
        busy.scans.waitFinished(busy.first);
        if (requeue) {
            // The fresh job starts over on the worker that came free.
            busy.scans.waitStarted(busy.first, 2);
            // second is still held, so the worker that ran first is the one free for the fresh
            // job. Its cancel flag has to be cleared again for the new run.
            EXPECT_EQ(busy.scans.workerOf(busy.first), worker);
            EXPECT_FALSE(worker->isCancelled());
        } else {
            EXPECT_EQ(busy.scans.starts(busy.first), 1);
            EXPECT_TRUE(busy.queue.queuedChannels().empty());
        }
    }
}

// Both scans end when keepRunning() turns false, and the counts are read straight after reset(),
// so the destructor must have stopped the workers and waited for them. The queued job is discarded
// unstarted.
TEST(LimitsQueueTest, ShutdownWithJobsRunningStopsAndJoinsEveryWorker)
{
    HeldScans scans;
    const auto a = queueChannel(u"A");
    const auto b = queueChannel(u"B");
    const auto waiting = queueChannel(u"Waiting");
    scans.untilStop(a);
    scans.untilStop(b);
    auto queue = std::make_unique<LimitsQueue>(1, scans.calculation());
    queue->enqueue(a);
    queue->enqueue(b);
    queue->enqueue(waiting);
    scans.waitStarted(a);
    scans.waitStarted(b);

    queue.reset();
    EXPECT_EQ(scans.finishes(a), 1);
    EXPECT_EQ(scans.finishes(b), 1);
    EXPECT_EQ(scans.stoppedScans(), 2);
    EXPECT_EQ(scans.starts(waiting), 0);
}

// At exit the static queue stops and joins its workers before anything they
// use is gone; a worker left running would end the process abnormally.
TEST(LimitsQueueTest, ExitWithWorkersRunningIsClean)
{
    // The threadsafe style runs the statement in a freshly started copy of the test program, not
    // in a bare fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // scans is constructed before queue, so at exit queue is destroyed first and its workers can
    // still call into scans.
    EXPECT_EXIT(
        {
            static HeldScans scans;
            static LimitsQueue queue(1, scans.calculation());
            const auto a = queueChannel(u"A");
            const auto b = queueChannel(u"B");
            scans.untilStop(a);
            scans.untilStop(b);
            queue.enqueue(a);
            queue.enqueue(b);
            queue.enqueue(queueChannel(u"Waiting"));
            scans.waitStarted(a);
            scans.waitStarted(b);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // Repeats the exit with the process-wide queue; nothing is awaited first, so exit may find the
    // job at whatever stage it has reached.
    EXPECT_EXIT(
        {
            LimitsQueue::instance().enqueue(queueChannel(u"Process"));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace qmr_limits_queue_test
