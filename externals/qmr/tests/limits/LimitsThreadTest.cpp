/*
 * Checks how a worker holds, cancels and swaps its job, first on a single LimitsThread driven by
 * hand, then through a LimitsQueue with real workers. The queue tests replace the calculation by
 * ScriptedScans, which runs an action chosen per channel and notes, under one mutex, which worker
 * ran it and that it ended. Actions are registered before their channels are enqueued, as a job
 * without one does nothing. The scripted object is declared before the queue, so it outlives the
 * workers that call into it.
 */
#include "qmr/limits/LimitsThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/channels/LogFileAccessException.h"
#include "qmr/limits/LimitsQueue.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace qmr_limits_thread_test {

using qmr::ChannelSettings;
using qmr::LimitsQueue;
using qmr::LimitsThread;
using qmr::LimitThreadTask;
using qmr::LogChannel;
using qmr::LogChannelInfo;

// Reads nothing: these tests run calculations of their own.
using ThreadTestChannel = qmr::testing::MemoryChannel;

// Two calls with the same name still give two channels: ScriptedScans tells channels apart by
// their address, not by name.
LogChannel::Ptr threadChannel(const char16_t* name, bool priority = false)
{
    auto info = LogChannelInfo::create();
    info->name = zarn::String(name);
    info->setFlag(ChannelSettings::kLimitsPriority, priority);
    return LogChannel::Ptr(new ThreadTestChannel(info));
}

TEST(LimitsThreadTest, NewJobHoldsItsChannelAndFreshRecords)
{
    const auto channel = threadChannel(u"Speed");
    const auto task = LimitsThread::calculateChannel(channel);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->channel.get(), channel.get());
    // -1 lies outside 0 to 1000, so a job with no progress yet can be told from one at zero. Step
    // 0 of 1 without a parent makes the job its own whole.
    EXPECT_EQ(task->progressPerMille, -1);
    EXPECT_EQ(task->progressParent, nullptr);
    EXPECT_EQ(task->progressStep, 0);
    EXPECT_EQ(task->progressSteps, 1);
    EXPECT_EQ(task->statistics.count, 0);
    EXPECT_EQ(task->statistics.divisor, qmr::LimitsStatistics::kStartDivisor);
}

TEST(LimitsThreadTest, CancelOnAnIdleThreadChangesNothing)
{
    LimitsQueue queue(1);
    LimitsThread thread(queue);
    // With no job held there is nothing to cancel. The flag has to stay down, or an idle worker
    // would look cancelled before it got any work.
    thread.cancel();
    EXPECT_FALSE(thread.isCancelled());
    EXPECT_FALSE(thread.isBusy());
    EXPECT_FALSE(thread.currentChannelFlag());
}

TEST(LimitsThreadTest, SetTaskAfterCancelClearsTheCancelledFlag)
{
    LimitsQueue queue(1);
    LimitsThread thread(queue);
    const auto first = threadChannel(u"First");
    const auto second = threadChannel(u"Second");

    thread.setTask(LimitsThread::calculateChannel(first));
    EXPECT_TRUE(thread.isBusy());
    EXPECT_TRUE(thread.isWorkingOn(*first));
    thread.cancel();
    EXPECT_TRUE(thread.isCancelled());
    // From the cancel on, the worker no longer counts as working on the channel, even though no
    // other job has replaced the cancelled one.
    EXPECT_FALSE(thread.isWorkingOn(*first));

    thread.setTask(LimitsThread::calculateChannel(second));
    // The flag belongs to the job, not to the worker: left standing, it would make the second job
    // look cancelled before it began.
    EXPECT_FALSE(thread.isCancelled());
    EXPECT_TRUE(thread.isBusy());
    EXPECT_TRUE(thread.isWorkingOn(*second));
    EXPECT_FALSE(thread.isWorkingOn(*first));
}

TEST(LimitsThreadTest, CurrentChannelFlagIsThePriorityFlagOfTheHeldJob)
{
    LimitsQueue queue(1);
    for (const bool priority : {false, true}) {
        SCOPED_TRACE(priority);
        // A new thread for each value keeps the cancel of the first pass out of the second.
        LimitsThread thread(queue);
        thread.setTask(LimitsThread::calculateChannel(threadChannel(u"C", priority)));
        EXPECT_EQ(thread.currentChannelFlag(), priority);
        thread.cancel();
        // In the second pass this shows that a cancelled job's priority no longer counts, although
        // its channel still has the flag set.
        EXPECT_FALSE(thread.currentChannelFlag());
    }
}

TEST(LimitsThreadTest, ClockIsInjected)
{
    LimitsQueue queue(1);
    LimitsThread thread(queue);
    thread.setClock([] { return int64_t(42000000); });
    EXPECT_EQ(thread.now(), 42000000);
}

// Each channel's job runs its own action; the test waits for the jobs it
// names to end.
class ScriptedScans {
public:
    using Action = std::function<void()>;

    // Call this before the channel is enqueued: a job copies its action when it starts, so a later
    // call does not reach a running job.
    void set(const LogChannel::Ptr& channel, Action action)
    {
        std::lock_guard lock(mutex_);
        actions_[channel.get()] = std::move(action);
    }
    // The returned function keeps a pointer to this object, which must therefore outlive the queue
    // built with it.
    LimitsThread::Calculation calculation()
    {
        return [this](LimitsThread& thread, LimitThreadTask& task) {
            Action action;
            {
                // The lock covers the map accesses and not the action. A held action blocks until
                // the test releases it, and other jobs, waitEnded and workerOf need the mutex
                // meanwhile.
                std::lock_guard lock(mutex_);
                workers_[task.channel.get()] = &thread;
                action = actions_[task.channel.get()];
            }
            // Counting in a destructor also counts a job that throws, while its exception passes
            // on to the worker. An ended job is thus one whose action is over; the worker may
            // still be dealing with the exception.
            struct Ended {
                ScriptedScans& scans;
                const LogChannel* channel;
                ~Ended()
                {
                    std::lock_guard lock(scans.mutex_);
                    ++scans.ended_[channel];
                    scans.changed_.notify_all();
                }
            } ended{*this, task.channel.get()};
            // The map lookup gives an empty action for a channel that has none, and calling an
            // empty std::function would throw.
            if (action)
                action();
        };
    }
    void waitEnded(const LogChannel::Ptr& channel)
    {
        std::unique_lock lock(mutex_);
        // The wait tests the count and not the notification, so a job that ended before this call
        // returns at once.
        changed_.wait(lock, [&] { return ended_[channel.get()] > 0; });
    }
    LimitsThread* workerOf(const LogChannel::Ptr& channel)
    {
        // Null until the channel's job has started, as the lookup then inserts a null pointer.
        std::lock_guard lock(mutex_);
        return workers_[channel.get()];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<const LogChannel*, Action> actions_;
    std::map<const LogChannel*, LimitsThread*> workers_;
    std::map<const LogChannel*, int> ended_;
};

TEST(LimitsThreadTest, AFailingJobEndsAndTheWorkerTakesTheNext)
{
    // Just the log file exception goes unlogged. The thrown int shows that a worker also survives
    // a type without any base class.
    const struct {
        const char* name;
        std::function<void()> fail;
        bool logged;
    } cases[] = {
        {"log file access", [] { throw qmr::LogFileAccessException(zarn::String(u"Cannot read the log file")); },
         false},
        {"our exception", [] { throw zarn::InternalException(zarn::String(u"broken rule")); }, true},
        {"standard exception", [] { throw std::runtime_error("out of range"); }, true},
        {"anything else", [] { throw 7; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::ScopedMemoryLogger logger;
        ScriptedScans scans;
        const auto failing = threadChannel(u"Failing");
        const auto next = threadChannel(u"Next");
        scans.set(failing, c.fail);
        {
            // One processor: two workers, the first only has the jobs.
            LimitsQueue queue(1, scans.calculation());
            queue.enqueue(failing);
            queue.enqueue(next);
            scans.waitEnded(failing);
            scans.waitEnded(next);
        }
        // A job counts as ended before its worker has handled the exception, so the log is read
        // only once the queue is gone.
        int lines = 0;
        for (const std::string& line : logger.lines()) {
            if (line.find("Calculating the limits of channel 'Failing' failed") != std::string::npos)
                ++lines;
        }
        EXPECT_EQ(lines, c.logged ? 1 : 0);
    }
}

TEST(LimitsThreadTest, AFailingJobLeavesItsWorkerForTheNextJob)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool holdStarted = false;
    bool holdReleased = false;
    ScriptedScans scans;
    const auto held = threadChannel(u"Held");
    const auto failing = threadChannel(u"Failing");
    const auto next = threadChannel(u"Next");
    scans.set(held, [&] {
        std::unique_lock lock(mutex);
        holdStarted = true;
        changed.notify_all();
        // Waiting gives up the mutex, which lets the test take it below to set holdReleased.
        changed.wait(lock, [&] { return holdReleased; });
    });
    scans.set(failing, [] { throw std::logic_error("failed"); });
    {
        LimitsQueue queue(1, scans.calculation());
        queue.enqueue(held);
        // Held must be running on one worker before the others queue: a held
        // job not started yet would be cancelled with the queue, and never end.
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return holdStarted; });
        }
        queue.enqueue(failing);
        queue.enqueue(next);
        scans.waitEnded(next);
        // The held job keeps the other worker: the failed one took the next job.
        EXPECT_EQ(scans.workerOf(next), scans.workerOf(failing));
        EXPECT_NE(scans.workerOf(next), scans.workerOf(held));
        // The guard is declared after the queue, so it unlocks before the queue is destroyed. The
        // held job needs this mutex to wake up and finish.
        std::lock_guard lock(mutex);
        holdReleased = true;
        changed.notify_all();
    }
    scans.waitEnded(held);
}

} // namespace qmr_limits_thread_test
