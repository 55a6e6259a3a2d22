/*
 * Tests the life cycle of Thread through small subclasses: starting, stopping, joining, restarting
 * and deletion from the thread's own body. WaitingThread blocks in run() until requestStop() wakes
 * it and logs the order of events, while CallThread runs a function given by the test. Results
 * written by a body are read after a join or through a lock, atomic or future. The last tests
 * cover state set through static calls, namely the body hooks and the recorded main thread, and
 * they reset it when done.
 */
#include "zarn/thread/Thread.h"
#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zarn::Thread;
using namespace std::chrono_literals;

// A worker whose loop waits on a condition until it is stopped; it records the
// order of what happens to it.
class WaitingThread : public Thread {
public:
    // Stopping must happen in this class: by the time a base destructor runs, the mutex, the
    // condition and the overridden requestStop() are already gone.
    ~WaitingThread() override { stop(); }

    std::vector<std::string> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int runs() const { return runs_.load(); }
    // Waits until the current body has begun its loop.
    bool waitStarted(int count)
    {
        std::unique_lock lock(mutex_);
        // The count is cumulative over restarts, so 2 means the second body has begun.
        return cv_.wait_for(lock, 10s, [&] { return runs_.load() >= count; });
    }

protected:
    void run() override
    {
        std::unique_lock lock(mutex_);
        // Raised under mutex_, so waitStarted() cannot miss the change between its check and its
        // sleep.
        const int n = ++runs_;
        events_.push_back("run " + std::to_string(n));
        cv_.notify_all();
        // woken_ keeps a stop request that arrives before the wait begins, when the notification
        // alone would be lost.
        cv_.wait(lock, [this] { return woken_ || !isRunning(); });
        // Cleared so that a body started later waits again instead of ending at once.
        woken_ = false;
        events_.push_back("end " + std::to_string(n));
    }
    void requestStop() override
    {
        std::lock_guard lock(mutex_);
        events_.push_back("requestStop");
        woken_ = true;
        cv_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> events_;
    std::atomic<int> runs_{0};
    bool woken_ = false;
};

// A worker that runs a given function once.
class CallThread : public Thread {
public:
    explicit CallThread(std::function<void(CallThread&)> f) : f_(std::move(f)) {}
    // The body uses f_, so it must have finished before that member is destroyed.
    ~CallThread() override { join(); }

protected:
    void run() override { f_(*this); }

private:
    std::function<void(CallThread&)> f_;
};

TEST(ThreadTest, StartRunsTheBodyAndJoinEndsIt)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> sawRunning{false};
    // Needs no atomic: join() orders the body's write before the read below.
    std::thread::id bodyThread;
    CallThread t([&](CallThread& self) {
        sawRunning = self.isRunning();
        bodyThread = std::this_thread::get_id();
        ran = true;
    });
    EXPECT_FALSE(t.hasThread());
    t.start();
    EXPECT_TRUE(t.hasThread());
    t.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(sawRunning);
    EXPECT_NE(bodyThread, std::this_thread::get_id());
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.hasThread());
}

TEST(ThreadTest, RunningClearsWhenTheBodyReturns)
{
    CallThread t([](CallThread&) {});
    t.start();
    // running turns false by itself once run has returned.
    for (int i = 0; i < 1000 && t.isRunning(); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(t.isRunning());
    // The body has returned, but the thread still has to be joined, so hasThread() stays true
    // until join().
    EXPECT_TRUE(t.hasThread());
    t.join();
    EXPECT_FALSE(t.hasThread());
}

TEST(ThreadTest, StopWakesTheLoopAndJoins)
{
    WaitingThread t;
    t.start();
    ASSERT_TRUE(t.waitStarted(1));
    EXPECT_TRUE(t.isRunning());
    t.stop();
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.hasThread());
    EXPECT_EQ(t.events(), (std::vector<std::string>{"run 1", "requestStop", "end 1"}));
}

TEST(ThreadTest, StartTwiceStopsAndJoinsTheFirstBeforeTheSecondBegins)
{
    WaitingThread t;
    t.start();
    ASSERT_TRUE(t.waitStarted(1));
    // "end 1" comes before "run 2" in the log, so the second start() waits for the old body and
    // two never run together.
    t.start();
    ASSERT_TRUE(t.waitStarted(2));
    t.stop();
    EXPECT_EQ(t.events(),
              (std::vector<std::string>{"run 1", "requestStop", "end 1", "run 2", "requestStop", "end 2"}));
}

TEST(ThreadTest, JoinOnANeverStartedThreadOnlyClearsRunning)
{
    WaitingThread t;
    t.join();
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(t.hasThread());
    // No "requestStop" is logged, so join() does not ask the body to stop.
    EXPECT_TRUE(t.events().empty());
}

TEST(ThreadTest, DestroyingAFinishedThreadJoinsAtOnce)
{
    std::atomic<bool> ran{false};
    {
        CallThread t([&](CallThread&) { ran = true; });
        t.start();
    }
    EXPECT_TRUE(ran);
}

TEST(ThreadTest, OwnThreadCannotJoinStopOrRestartItself)
{
    std::vector<std::string> refused;
    CallThread t([&](CallThread& self) {
        const std::vector<std::pair<std::string, std::function<void()>>> calls{
            {"join", [&] { self.join(); }},
            {"stop", [&] { self.stop(); }},
            {"start", [&] { self.start(); }},
        };
        for (const auto& [name, call] : calls) {
            try {
                // Each call would make the thread wait for itself; it throws instead, and the body
                // carries on with the next one.
                call();
            } catch (const zarn::Exception&) {
                refused.push_back(name);
            }
        }
    });
    t.start();
    t.join();
    EXPECT_EQ(refused, (std::vector<std::string>{"join", "stop", "start"}));
}

// A worker that deletes itself from its own body.
class SelfDeletingThread : public Thread {
public:
    explicit SelfDeletingThread(std::promise<void>& done) : done_(done) {}

protected:
    void run() override
    {
        // The reference is copied to the stack because done_ dies with the object. The promise
        // itself belongs to the test and is still alive.
        std::promise<void>& done = done_;
        delete this;
        done.set_value();
    }

private:
    std::promise<void>& done_;
};

TEST(ThreadTest, DeletingFromItsOwnThreadDoesNotDeadlock)
{
    std::promise<void> done;
    auto finished = done.get_future();
    // Held by a raw pointer because the body deletes the object. After start() it may be gone at
    // any moment, so the test waits on the future and leaves t alone.
    auto* t = new SelfDeletingThread(done);
    t->start();
    EXPECT_EQ(finished.wait_for(10s), std::future_status::ready);
}

TEST(ThreadTest, SetThreadNameNamesTheCallingThreadWithinTheSystemLimit)
{
    struct Case {
        std::u16string name;
        std::string expected;
    };
    // Linux allows 15 bytes plus the terminator, so the first name is cut after "Driver". In the
    // third, 14 letters and a two-byte character make 16 bytes, and the whole character is
    // dropped.
    const std::vector<Case> cases{
        {u"Display::DriverService", "Display::Driver"},
        {u"LogFile Thread", "LogFile Thread"},
        // A character of several bytes is never cut in half.
        {u"abcdefghijklmn\u00e9", "abcdefghijklmn"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        std::string seen;
        // A thread of its own for each case keeps the test runner's thread from being renamed.
        std::thread worker([&] {
            Thread::setThreadName(zarn::String(c.name));
            char buffer[32] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            seen = buffer;
        });
        worker.join();
        EXPECT_EQ(seen, c.expected);
    }
}

// The hooks are lambdas without captures, so what they write must live outside the test body.
std::atomic<int> hookOrder{0};
std::atomic<int> installedAt{0};
std::atomic<int> uninstalledAt{0};

TEST(ThreadTest, BodyHooksBracketRun)
{
    hookOrder = 0;
    Thread::setBodyHooks([] { installedAt = ++hookOrder; }, [] { uninstalledAt = ++hookOrder; });
    std::atomic<int> ranAt{0};
    {
        CallThread t([&](CallThread&) { ranAt = ++hookOrder; });
        t.start();
        t.join();
    }
    // The hooks are not tied to one thread object, so they are removed before other tests start
    // threads.
    Thread::setBodyHooks(nullptr, nullptr);
    EXPECT_EQ(installedAt, 1);
    EXPECT_EQ(ranAt, 2);
    EXPECT_EQ(uninstalledAt, 3);
}

TEST(ThreadTest, MainThreadIsTheRecordedOneOrAnyWhenNoneIsRecorded)
{
    // Starts from no recorded thread, the state in which any caller counts as the main one.
    Thread::clearMainThread();
    EXPECT_TRUE(Thread::isMainThread());
    Thread::setMainThread();
    EXPECT_TRUE(Thread::isMainThread());
    bool workerIsMain = true;
    std::thread([&] { workerIsMain = Thread::isMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
    Thread::clearMainThread();
}

} // namespace
