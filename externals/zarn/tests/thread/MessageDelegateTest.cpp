/*
 * Posts callables to the process-wide message delegate server and mostly runs them by pumping its
 * manual dispatcher on the test thread. A post hands the delegate over to the server, which
 * deletes it once it has run, thrown or been cleared. Dispatch goes by address, and an address
 * that is not registered is ignored. Some tests install a dispatcher of their own or wait for
 * posts by their generation number.
 */
#include "zarn/thread/MessageDelegate.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/base/Signal.h"

#include "zarn/testing/MessageDelegateTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using zarn::MessageDelegateServer;

class MessageDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // A null dispatcher brings the manual one back, which pump relies on. Clearing then lets
        // each test start from a pending count of zero.
        server().setDispatcher(nullptr);
        server().clearPending();
    }
    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    // Gives the number of delegates run, including those posted while the pump was running.
    static std::size_t pump() { return server().manualDispatcher().pump(); }
};

// Captured through a shared_ptr, so copying or moving the callable counts nothing; the count rises
// once, when the last holder is deleted along with its delegate.
struct DeletionCounter {
    explicit DeletionCounter(int* count) : count(count) {}
    ~DeletionCounter() { ++*count; }
    int* count;
};

TEST_F(MessageDelegateTest, PostNeverRunsTheDelegateAndItRunsOnceWhenPumped)
{
    zarn::test::NestedPosting nested;
    nested.post();
    EXPECT_TRUE(nested.calls.empty());
    EXPECT_EQ(server().pendingCount(), 1u);
    // One delegate was pending but two ran: the first posts another while it runs, and the same
    // pump takes that one too.
    EXPECT_EQ(pump(), 2u);
    EXPECT_EQ(nested.calls, zarn::test::NestedPosting::expectedCalls());
    EXPECT_EQ(server().pendingCount(), 0u);
    EXPECT_EQ(pump(), 0u);
}

TEST_F(MessageDelegateTest, DelegatesFromOneThreadRunInPostingOrder)
{
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            server().postCall([&order, i] { order.push_back(i); });
    });
    // Joining first means that all 200 are queued, and that the pump alone touches the vector.
    worker.join();
    pump();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(order[i], i);
}

TEST_F(MessageDelegateTest, SignalProxyDelegateEmitsOnlyWhileTheSignalExists)
{
    std::vector<std::string> seen;
    auto alive = std::make_unique<zarn::Signal2<int, std::string>>();
    auto dying = std::make_unique<zarn::Signal2<int, std::string>>();
    alive->connect([&](int v, const std::string& s) { seen.push_back(std::to_string(v) + s); });
    dying->connect([&](int, const std::string&) { seen.push_back("dead signal emitted"); });

    std::string text = "a";
    server().post(zarn::makeMessageDelegate(alive->proxy(), 1, text));  // copies taken now
    server().post(zarn::makeMessageDelegate(dying->proxy(), 2, text));
    text = "changed";
    // The delegate stays queued and is still run, but its proxy finds the signal gone and emits
    // nothing.
    dying.reset();
    pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"1a"}));
}

TEST_F(MessageDelegateTest, CloneCopiesTheCallAndItsArguments)
{
    std::vector<std::string> seen;
    zarn::Signal1<std::string> signal;
    signal.connect([&](const std::string& s) { seen.push_back(s); });
    auto delegate = zarn::makeMessageDelegate(signal.proxy(), std::string("x"));
    std::unique_ptr<zarn::MessageDelegate> copy(delegate->clone());
    // The original goes before the copy is invoked, so the copy has to own its call and its
    // argument.
    delegate.reset();
    copy->invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"x"}));

    // A callable holding a unique_ptr cannot be copied, so its delegate can be made and run but
    // not cloned. The delete would free a clone if one came back.
    auto moveOnly = zarn::makeMessageDelegate([p = std::make_unique<int>(1)] {});
    EXPECT_THROW(delete moveOnly->clone(), zarn::InternalException);
}

TEST_F(MessageDelegateTest, GuardedDelegateSkipsADeadObject)
{
    struct Target : zarn::GuardedObject {
        int calls = 0;
    };
    Target kept;
    auto dying = std::make_unique<Target>();
    int deadCalls = 0;
    server().post(zarn::makeGuardedDelegate(&kept, [](Target* t) { ++t->calls; }));
    server().post(zarn::makeGuardedDelegate(dying.get(), [&](Target*) { ++deadCalls; }));
    // Dies with its delegate already queued, so the check for a living object has to be made at
    // the run, not at the post.
    dying.reset();
    pump();
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(deadCalls, 0);
}

TEST_F(MessageDelegateTest, PostingOneDelegateTwiceThrowsAndKeepsTheFirstPosting)
{
    int runs = 0;
    // Released because post takes ownership; the raw pointer is kept only to post the same address
    // again.
    auto* delegate = zarn::makeMessageDelegate([&] { ++runs; }).release();
    EXPECT_TRUE(server().post(delegate));
    try {
        server().post(delegate);
        FAIL() << "no exception";
    } catch (const zarn::MessageDelegateServerCorruptedException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"Message delegate server has been corrupted"));
    }
    // The refused post neither queues nor deletes the delegate, so the first posting is still good
    // and runs once.
    EXPECT_EQ(server().pendingCount(), 1u);
    pump();
    EXPECT_EQ(runs, 1);
}

TEST_F(MessageDelegateTest, ThrowingDelegateIsDeletedAndTheRestStaysQueued)
{
    int deletions = 0;
    std::vector<std::string> calls;
    server().postCall([counter = std::make_shared<DeletionCounter>(&deletions)]() -> void {
        throw std::runtime_error("delegate failed");
    });
    server().postCall([&] { calls.push_back("next"); });
    // The exception leaves the pump at once, so the second delegate waits for the next pump.
    EXPECT_THROW(pump(), std::runtime_error);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(calls.empty());
    pump();
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
}

TEST_F(MessageDelegateTest, ClearingDeletesQueuedDelegatesUnrun)
{
    int deletions = 0;
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        server().postCall([&runs, counter = std::make_shared<DeletionCounter>(&deletions)] { ++runs; });
    EXPECT_EQ(server().clearPending(), 3u);
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(pump(), 0u);
    EXPECT_EQ(runs, 0);
}

TEST_F(MessageDelegateTest, DelegatesQueuedAtProcessExitAreDeletedUnrun)
{
    // In this style the child process starts the test program afresh and runs only this test,
    // instead of going on from a fork of a process that has already used threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Loud {
        ~Loud() { std::fputs("deleted unrun\n", stderr); }
    };
    // std::exit destroys static objects, and the queued delegate is deleted along the way. The
    // messages go to stderr because that is the output the matcher sees.
    EXPECT_EXIT(
        {
            server().postCall([loud = std::make_shared<Loud>()] { std::fputs("ran\n", stderr); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("deleted unrun"), ::testing::Not(::testing::HasSubstr("ran\n"))));
}

TEST_F(MessageDelegateTest, DelegatesPostedFromThreadsRunOnceOnThePumpingThread)
{
    constexpr int kThreads = 6;
    constexpr int kPerThread = 400;
    // One counter for each posting, so a lost or doubled run shows by its index. Plain ints do, as
    // only the pumping thread writes them.
    std::vector<int> runs(kThreads * kPerThread, 0);
    int deletions = 0;
    bool allOnPumpingThread = true;
    const auto pumpingThread = std::this_thread::get_id();
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Thread 2 with i = 5 gets slot 2 * 400 + 5 = 805, so no two postings share a
                // slot.
                const int slot = t * kPerThread + i;
                server().postCall([&, slot, counter = std::make_shared<DeletionCounter>(&deletions)] {
                    ++runs[slot];
                    allOnPumpingThread = allOnPumpingThread && std::this_thread::get_id() == pumpingThread;
                });
            }
            // Raised after the thread's last post, so once all six have counted, nothing more will
            // be posted.
            ++finished;
        });
    // Pump while the workers post, as the GUI thread does.
    while (finished < kThreads)
        pump();
    for (auto& worker : workers)
        worker.join();
    // Takes what was posted between the last pump of the loop and the end of the workers.
    pump();
    for (size_t slot = 0; slot < runs.size(); ++slot)
        ASSERT_EQ(runs[slot], 1) << slot;
    EXPECT_TRUE(allOnPumpingThread);
    EXPECT_EQ(deletions, kThreads * kPerThread);
    EXPECT_EQ(server().pendingCount(), 0u);
}

TEST_F(MessageDelegateTest, DispatchRunsARegisteredDelegateOnceAndThenIgnoresItsAddress)
{
    int runs = 0;
    int deletions = 0;
    auto* delegate =
        zarn::makeMessageDelegate([&runs, counter = std::make_shared<DeletionCounter>(&deletions)] { ++runs; }).release();
    EXPECT_EQ(server().registerDelegate(delegate), delegate);
    EXPECT_EQ(server().pendingCount(), 1u);
    EXPECT_EQ(server().manualDispatcher().scheduledCount(), 0u);  // registering queues nothing

    EXPECT_TRUE(server().dispatchDelegate(delegate));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 1);
    // The delegate is already deleted here, so its address may be looked up but not followed.
    EXPECT_FALSE(server().dispatchDelegate(delegate));  // the same event processed twice
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(server().pendingCount(), 0u);
}

TEST_F(MessageDelegateTest, DispatchOfAnAddressNeverRegisteredTouchesNothing)
{
    // Not on the heap: deleting or running it would show.
    struct Marker : zarn::MessageDelegate {
        void invoke() override { ran = true; }
        MessageDelegate* clone() const override { return nullptr; }
        bool ran = false;
    } marker;
    EXPECT_FALSE(server().dispatchDelegate(&marker));
    EXPECT_FALSE(marker.ran);
    EXPECT_FALSE(server().dispatchDelegate(nullptr));
}

TEST_F(MessageDelegateTest, ADelegateThatThrowsIsDeletedAndNoLongerRegistered)
{
    int deletions = 0;
    auto* delegate = zarn::makeMessageDelegate([counter = std::make_shared<DeletionCounter>(&deletions)]() -> void {
                         throw std::runtime_error("delegate failed");
                     }).release();
    server().registerDelegate(delegate);
    // The exception passes through to the caller, but the delegate is deleted and unregistered on
    // the way.
    EXPECT_THROW(server().dispatchDelegate(delegate), std::runtime_error);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(server().pendingCount(), 0u);
    EXPECT_FALSE(server().dispatchDelegate(delegate));  // compared only
}

TEST_F(MessageDelegateTest, RegisteringAPendingDelegateAgainThrowsAndLeavesTheSetAsItWas)
{
    int deletions = 0;
    auto* delegate =
        zarn::makeMessageDelegate([counter = std::make_shared<DeletionCounter>(&deletions)] {}).release();
    server().registerDelegate(delegate);
    try {
        server().registerDelegate(delegate);
        FAIL() << "no exception";
    } catch (const zarn::MessageDelegateServerCorruptedException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"Message delegate server has been corrupted"));
    }
    // The refused call must not delete the delegate: the first registration still holds it, and
    // would be left with a dangling address.
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(server().pendingCount(), 1u);
    EXPECT_EQ(server().clearPending(), 1u);  // deleted unrun
    EXPECT_EQ(deletions, 1);
}

// A dispatcher that cannot queue (its queue cannot grow).
TEST_F(MessageDelegateTest, AWaitForPostsEndsAtAPostAndLosesNone)
{
    // Nothing posted: the wait runs out.
    EXPECT_FALSE(server().waitForPost(server().postGeneration(), std::chrono::milliseconds(0)));
    // A post made between reading the generation and waiting is not lost.
    const uint64_t before = server().postGeneration();
    server().postCall([] {});
    // The generation has moved on since it was read, so the wait returns at once. With an hour as
    // the limit, a lost post would show as a hang.
    EXPECT_TRUE(server().waitForPost(before, std::chrono::hours(1)));
    // One from another thread wakes the wait.
    const uint64_t next = server().postGeneration();
    std::thread poster([] { MessageDelegateServer::instance().postCall([] {}); });
    // Holds whether the other thread posts before or during the wait, because the generation was
    // read before that thread started.
    EXPECT_TRUE(server().waitForPost(next, std::chrono::hours(1)));
    poster.join();
    // Waiting runs nothing: both empty calls are still queued for this pump.
    EXPECT_EQ(server().manualDispatcher().pump(), 2u);
}

TEST_F(MessageDelegateTest, WakingTheWaitersEndsAWaitWithoutAPost)
{
    const uint64_t seen = server().postGeneration();
    std::thread waker([] { MessageDelegateServer::wakeWaiters(); });
    // True means only that the wait was ended, not that a delegate is pending, as the count below
    // shows.
    EXPECT_TRUE(server().waitForPost(seen, std::chrono::hours(1)));
    waker.join();
    EXPECT_EQ(server().pendingCount(), 0u);
}

// Stands for a dispatcher whose queue cannot grow: scheduling fails after the caller has already
// handed the delegate over.
class RefusingDispatcher : public zarn::MessageDispatcher {
public:
    void schedule(zarn::MessageDelegate*) override { throw std::bad_alloc(); }
};

TEST_F(MessageDelegateTest, ADelegateThatCannotBeQueuedIsDeletedNotLeaked)
{
    RefusingDispatcher refusing;
    server().setDispatcher(&refusing);
    int deletions = 0;
    auto* delegate =
        zarn::makeMessageDelegate([counter = std::make_shared<DeletionCounter>(&deletions)] {}).release();
    // The caller has given the pointer up, so post has to delete the delegate before it passes the
    // exception on.
    EXPECT_THROW(server().post(delegate), std::bad_alloc);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(server().pendingCount(), 0u);
    // The dispatcher is a local object and the server keeps its address, so it is taken out before
    // the test body ends; TearDown would come too late.
    server().setDispatcher(nullptr);
}

// Records what the server hands it, in order.
class RecordingDispatcher : public zarn::MessageDispatcher {
public:
    void schedule(zarn::MessageDelegate* delegate) override { scheduled.push_back(delegate); }
    // Drops the addresses only; the delegates themselves belong to the server.
    void discardAll() override { scheduled.clear(); }
    std::vector<zarn::MessageDelegate*> scheduled;
};

TEST_F(MessageDelegateTest, InstalledDispatcherTakesOverWaitingDelegates)
{
    std::vector<std::string> calls;
    server().postCall([&] { calls.push_back("before 1"); });
    server().postCall([&] { calls.push_back("before 2"); });
    RecordingDispatcher dispatcher;
    // The two waiting delegates move from the manual dispatcher to this one in their posting
    // order, ahead of the one posted next.
    server().setDispatcher(&dispatcher);
    server().postCall([&] { calls.push_back("after"); });
    EXPECT_EQ(server().manualDispatcher().scheduledCount(), 0u);
    ASSERT_EQ(dispatcher.scheduled.size(), 3u);
    // This dispatcher only records, so the loop plays the part of the event loop that hands each
    // address back to be run.
    for (auto* delegate : dispatcher.scheduled)
        EXPECT_TRUE(MessageDelegateServer::dispatchPosted(delegate));
    EXPECT_FALSE(MessageDelegateServer::dispatchPosted(dispatcher.scheduled.front()));  // already run
    EXPECT_EQ(calls, (std::vector<std::string>{"before 1", "before 2", "after"}));
    // Uninstalled while the local dispatcher still exists.
    server().setDispatcher(nullptr);
}

} // namespace
