/*
 * Posts jobs to worker threads and checks when and where their results come out. A job runs on a
 * worker, its result waits in a queue, and the handler runs on the thread that calls
 * processResults or pumps the message delegate server. Tests of finished jobs wait for isIdle
 * before they look at results. Gates hold a job at a known point, so that cancelling or destroying
 * something surely happens while it runs.
 */
#include "zarn/thread/AsyncService.h"
#include "zarn/base/Exception.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using zarn::AsyncService;

// A one-shot gate a worker can wait on.
class Gate {
public:
    // The gate stays open once opened, so a wait that starts later returns at once and no wakeup
    // can be lost.
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    bool wait()
    {
        std::unique_lock lock(mutex_);
        // The predicate handles spurious wakeups. After ten seconds the result is false, so a job
        // that never gets going fails the test instead of hanging it.
        return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Polls on the calling thread while the workers go on, so pred may read only what is atomic or
// locked. Returns false after ten seconds.
template <typename Pred>
bool waitUntil(Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class CountingListener : public zarn::AsyncServiceListener {
public:
    void resultsPending(AsyncService&) override { ++notifications; }
    // Atomic, so that a notification sent from a worker can be counted while the test thread reads
    // the number.
    std::atomic<int> notifications{0};
};

// The GuardedObject base is what lets the service notice that a receiver has died.
struct AsyncReceiver : zarn::GuardedObject {
    void take(int value) { received.push_back(value); }
    // Needs no lock: handlers run on the test thread, inside processResults or a pump.
    std::vector<int> received;
};

class AsyncServiceTest : public ::testing::Test {
protected:
    void SetUp() override { resetServer(); }
    void TearDown() override { resetServer(); }
    // The server is one instance for the whole process, so a dispatcher or delegate left over from
    // one test would change the pending counts of the next.
    static void resetServer()
    {
        zarn::MessageDelegateServer::instance().setDispatcher(nullptr);
        zarn::MessageDelegateServer::instance().clearPending();
    }
};

TEST_F(AsyncServiceTest, StartsOneWorkerPerProcessorByDefaultAndNeverNone)
{
    AsyncService byDefault;
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    EXPECT_EQ(byDefault.threadCount(), std::max(1u, std::thread::hardware_concurrency()));
    AsyncService three(nullptr, 3);
    EXPECT_EQ(three.threadCount(), 3u);
    EXPECT_TRUE(three.isRunning());
}

TEST_F(AsyncServiceTest, ResultReachesTheReceiverThroughTheListener)
{
    CountingListener listener;
    AsyncService service(&listener, 2);
    AsyncReceiver receiver;
    service.asyncPostHandler([] { return 6 * 7; }, &AsyncReceiver::take, &receiver);
    std::atomic<bool> sideJob{false};
    // A job without a result goes with a handler that takes no argument.
    service.asyncPostHandler([&] { sideJob = true; }, [] {}, &receiver);
    ASSERT_TRUE(waitUntil([&] { return service.isIdle(); }));
    EXPECT_TRUE(receiver.received.empty());  // only on the GUI side
    // Two results but one notification: while results are waiting unprocessed, a further one
    // announces nothing.
    EXPECT_EQ(listener.notifications, 1);
    service.processResults();
    EXPECT_EQ(receiver.received, std::vector<int>{42});
    EXPECT_TRUE(sideJob);
}

TEST_F(AsyncServiceTest, WithoutListenerTheResultsComeThroughAMessageDelegate)
{
    // With a single worker the jobs run in posting order, which makes 0, 1, 2 certain.
    AsyncService service(nullptr, 1);
    AsyncReceiver receiver;
    for (int i = 0; i < 3; ++i)
        service.asyncPostHandler([i] { return i; }, &AsyncReceiver::take, &receiver);
    ASSERT_TRUE(waitUntil([&] { return service.isIdle(); }));
    EXPECT_EQ(zarn::MessageDelegateServer::instance().pendingCount(), 1u);  // one covers all
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(receiver.received, (std::vector<int>{0, 1, 2}));
}

TEST_F(AsyncServiceTest, ReceiverDyingBeforeOrDuringItsJobGetsNoHandlerCall)
{
    CountingListener listener;
    // One worker is essential: the second job cannot start while the first is held at the gate, so
    // its receiver is dead before it begins.
    AsyncService service(&listener, 1);
    Gate started, release;
    std::atomic<int> jobsRun{0};
    int handlerCalls = 0;

    auto duringJob = std::make_unique<AsyncReceiver>();
    auto beforeJob = std::make_unique<AsyncReceiver>();
    service.asyncPostHandler(
        [&] {
            started.open();
            release.wait();
            return ++jobsRun;
        },
        [&](int) { ++handlerCalls; }, duringJob.get());
    service.asyncPostHandler([&] { return ++jobsRun; }, [&](int) { ++handlerCalls; }, beforeJob.get());

    ASSERT_TRUE(started.wait());
    duringJob.reset();
    beforeJob.reset();
    release.open();
    ASSERT_TRUE(waitUntil([&] { return service.isIdle(); }));
    service.processResults();
    // The job already running finishes and only its result is dropped; the job whose receiver died
    // earlier is not run at all.
    EXPECT_EQ(jobsRun, 1);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(AsyncServiceTest, ResultsAppendedDuringProcessingRunInTheSameCallWithOneNewNotification)
{
    CountingListener listener;
    AsyncService service(&listener, 1);
    std::vector<std::string> calls;
    service.postResult([&] {
        calls.push_back("first");
        // Posted from inside a running callback, this goes behind "second", which is already
        // queued.
        service.postResult([&] { calls.push_back("appended"); });
    });
    service.postResult([&] { calls.push_back("second"); });
    EXPECT_EQ(listener.notifications, 1);
    service.processResults();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "appended"}));
    EXPECT_EQ(listener.notifications, 2);
    service.processResults();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AsyncServiceTest, FailingResultCallbackLeavesTheRestQueued)
{
    CountingListener listener;
    AsyncService service(&listener, 1);
    std::vector<std::string> calls;
    service.postResult([] { throw std::runtime_error("callback failed"); });
    service.postResult([&] { calls.push_back("later"); });
    // The failed callback has left the queue by the time the exception gets out, so the next call
    // goes on with the one behind it instead of throwing again.
    EXPECT_THROW(service.processResults(), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    service.processResults();
    EXPECT_EQ(calls, std::vector<std::string>{"later"});
}

TEST_F(AsyncServiceTest, CancelPendingDropsWaitingJobsButNotTheRunningOne)
{
    AsyncService service(nullptr, 1);
    Gate started, release;
    std::vector<std::string> ran;
    std::mutex ranMutex;
    auto record = [&](const char* name) {
        std::lock_guard lock(ranMutex);
        ran.push_back(name);
    };
    service.post([&] {
        started.open();
        release.wait();
        record("running");
    });
    service.post([&] { record("waiting 1"); });
    service.post([&] { record("waiting 2"); });
    // Without this wait the first job might still be queued, and cancelPending would drop it as
    // well.
    ASSERT_TRUE(started.wait());
    service.cancelPending();
    // The queue is empty now, but a running job also keeps the service from being idle.
    EXPECT_FALSE(service.isIdle());
    release.open();
    ASSERT_TRUE(waitUntil([&] { return service.isIdle(); }));
    std::lock_guard lock(ranMutex);
    EXPECT_EQ(ran, std::vector<std::string>{"running"});
}

TEST_F(AsyncServiceTest, DestructionRunsNoQueuedJobAndWaitsForTheRunningOne)
{
    Gate started;
    std::atomic<bool> runningFinished{false};
    std::atomic<int> queuedRuns{0};
    zarn::String postError;
    auto service = std::make_unique<AsyncService>(nullptr, 1);
    // unique_ptr::reset sets its pointer to null before it deletes the object, so the job needs
    // its own pointer to reach the service during destruction.
    AsyncService* raw = service.get();
    service->post([&] {
        started.open();
        // Holds the job until destruction has stopped the service, so that the post below surely
        // meets a stopped one.
        waitUntil([&] { return !raw->isRunning(); });
        try {
            raw->post([] {});
        } catch (const zarn::Exception& e) {
            postError = e.message();
        }
        runningFinished = true;
    });
    service->post([&] { ++queuedRuns; });
    ASSERT_TRUE(started.wait());
    // Returns only after the running job has ended, which is why the plain postError can be read
    // below without a lock.
    service.reset();
    EXPECT_TRUE(runningFinished);
    EXPECT_EQ(queuedRuns, 0);
    EXPECT_EQ(postError, zarn::String(u"AsyncService::post: service is stopped"));
}

TEST_F(AsyncServiceTest, NotificationArrivingAfterDestructionDoesNothing)
{
    auto service = std::make_unique<AsyncService>(nullptr, 1);
    int calls = 0;
    service->postResult([&] { ++calls; });
    EXPECT_EQ(zarn::MessageDelegateServer::instance().pendingCount(), 1u);
    service.reset();
    // The queued notification still runs and counts as one, but it finds the service gone and
    // leaves the result uncalled.
    EXPECT_EQ(zarn::MessageDelegateServer::instance().manualDispatcher().pump(), 1u);
    EXPECT_EQ(calls, 0);
}

TEST_F(AsyncServiceTest, FailedWorkerStartJoinsTheWorkersAlreadyStarted)
{
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    auto starter = [&](std::function<void()> body) {
        // The third of four starts fails the way std::thread does when the system has no thread to
        // give.
        if (started == 2)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return std::thread([&finished, body = std::move(body)] {
            body();
            ++finished;
        });
    };
    try {
        AsyncService service(nullptr, 4, starter);
        FAIL() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::resource_unavailable_try_again);
    }
    EXPECT_EQ(started, 2);
    // A worker counts itself only after its body has returned, so 2 here means that both were told
    // to stop and joined before the exception left the constructor. Destroying a joinable
    // std::thread would have ended the process.
    EXPECT_EQ(finished, 2);
}

} // namespace
