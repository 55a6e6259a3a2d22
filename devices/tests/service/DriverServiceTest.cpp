/*
 * Exercises the two queues of a DriverService: post takes commands in, runOne executes one, and
 * deliverCompletions calls the continuations in order. Some tests make these calls on the test
 * thread to get a fixed order; others start a DriverServiceThread and pump the manual dispatcher,
 * so that the continuations run on the test thread. Gates hold the service thread inside a
 * command, so that a stop lands at a known point. Stopping is the main subject: a command that
 * never ran must still complete, with the abort code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devices/service/Command.h"
#include "devices/service/DriverService.h"
#include "devices/service/DriverServiceThread.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

using Display::DriverService;
using Display::DriverServiceThread;
using Display::Error;
using Display::testing::Gate;

// Records where each command ran and completed.
struct Journal {
    // Guards executed, which the service thread writes. The other two vectors are filled by
    // continuations, on the thread that pumps or delivers, and are read there too.
    std::mutex lock;
    std::vector<std::string> executed;
    std::vector<std::string> completed;
    std::vector<Error> results;

    // The command holds a raw pointer to this journal, so the journal must outlive both the run
    // and the completion. The name goes into executed after work returns, so a command held inside
    // its work is not listed yet.
    std::shared_ptr<Display::Command> command(const std::string& name, std::function<void()> work = {})
    {
        return Display::makeCommand(
            [this, name, work] {
                if (work)
                    work();
                std::lock_guard guard(lock);
                executed.push_back(name);
                return Error();
            },
            [this, name](const Error& error) {
                completed.push_back(name);
                results.push_back(error);
            });
    }
};

void pumpGui() { zarn::MessageDelegateServer::instance().manualDispatcher().pump(); }

class DriverServiceTest : public ::testing::Test {
protected:
    void SetUp() override { zarn::Thread::setMainThread(); }
    void TearDown() override
    {
        // Pumped while this thread still counts as the main one, so that calls left in the
        // dispatcher are not carried into the next test.
        pumpGui();
        zarn::Thread::clearMainThread();
    }
};

TEST_F(DriverServiceTest, CommandsPostedBeforeTheThreadStartsRunInOrder)
{
    DriverService service;
    Journal journal;
    for (const char* name : {"a", "b", "c"})
        service.post(journal.command(name));
    // One call per posted command: a fourth would wait for work that never comes.
    service.runOne();
    service.runOne();
    service.runOne();
    service.deliverCompletions();
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(journal.completed, journal.executed);
}

TEST_F(DriverServiceTest, CommandsFromTwoThreadsRunInFifoOrder)
{
    DriverService service;
    DriverServiceThread thread(service);
    Journal journal;
    std::mutex postedLock;
    std::vector<std::string> posted;
    const auto poster = [&](char prefix) {
        for (int i = 0; i < 200; ++i) {
            const std::string name = prefix + std::to_string(i);
            // Posting under the same lock as the record gives the order the
            // service's own lock saw.
            std::lock_guard guard(postedLock);
            service.post(journal.command(name));
            posted.push_back(name);
        }
    };
    thread.start();
    std::thread first(poster, 'a');
    std::thread second(poster, 'b');
    first.join();
    second.join();
    // The pump delivers on this thread, so the loop both drives the completions and reads their
    // count without a lock. Both posters have been joined, so posted is fixed at 400 names.
    while (journal.completed.size() < posted.size())
        pumpGui();
    EXPECT_EQ(journal.executed, posted);
    EXPECT_EQ(journal.completed, posted);
}

TEST_F(DriverServiceTest, LinePostedDuringACommandArrivesBeforeItsCompletion)
{
    DriverService service;
    std::vector<std::string> order;
    auto line = Display::makeHandlerCommand([&order] { order.push_back("line"); });
    service.post(Display::makeCommand(
        [&service, line] {
            // Posted from inside the work, so the line enters the completion queue before the
            // command's own completion, which can't be queued until the work has returned.
            service.postCompletion(line);
            return Error();
        },
        [&order](const Error&) { order.push_back("completion"); }));
    service.runOne();
    service.deliverCompletions();
    EXPECT_EQ(order, (std::vector<std::string>{"line", "completion"}));
}

TEST_F(DriverServiceTest, StopAbortsQueuedCommandsAfterCompletionsAlreadyQueued)
{
    DriverService service;
    Journal journal;
    int notified = 0;
    service.setNotify([&notified] { ++notified; });
    service.post(journal.command("done"));
    service.runOne();
    // Taken after one command has run. Posting q1 to q3 must not raise the count, and stop must
    // raise it by exactly 1 although it aborts three commands.
    const int beforeStop = notified;
    for (const char* name : {"q1", "q2", "q3"})
        service.post(journal.command(name));
    service.stop();
    EXPECT_FALSE(service.isRunning());
    EXPECT_EQ(notified, beforeStop + 1);
    service.deliverCompletions();
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"done"}));
    // "done" was already waiting as a completion when the stop came, so it stays in front and
    // keeps code 0; the aborted commands follow in the order they were posted.
    ASSERT_EQ(journal.completed, (std::vector<std::string>{"done", "q1", "q2", "q3"}));
    EXPECT_EQ(journal.results[0].code, 0);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(journal.results[i].code, Error::Aborted);
        EXPECT_TRUE(journal.results[i].text.empty());
    }
}

TEST_F(DriverServiceTest, CommandPostedAfterStopCompletesAsAborted)
{
    DriverService service;
    Journal journal;
    int notified = 0;
    service.setNotify([&notified] { ++notified; });
    service.stop();
    service.post(journal.command("late"));
    // A stopped service puts nothing in the command queue: post turns the command straight into an
    // aborted completion and notifies once.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(service.queuedCount(), 0u);
    service.deliverCompletions();
    EXPECT_TRUE(journal.executed.empty());
    ASSERT_EQ(journal.completed, (std::vector<std::string>{"late"}));
    EXPECT_EQ(journal.results[0].code, Error::Aborted);
}

TEST_F(DriverServiceTest, StopWhileACommandRunsLetsItFinish)
{
    DriverService service;
    DriverServiceThread thread(service);
    Journal journal;
    Gate entered;
    Gate release;
    // Holds the service thread inside the work, so that "queued" is surely still in the queue when
    // stop is called.
    service.post(journal.command("running", [&] {
        entered.open();
        release.wait();
    }));
    service.post(journal.command("queued"));
    thread.start();
    entered.wait();
    service.stop();
    release.open();
    // Joined before the pump, so the completion of "running" is in the queue by the time this
    // thread delivers.
    thread.join();
    pumpGui();
    EXPECT_EQ(journal.executed, (std::vector<std::string>{"running"}));
    // "queued" comes first although it was posted second: stop aborts it at once, while "running"
    // is still held at its gate and completes after the release.
    ASSERT_EQ(journal.completed, (std::vector<std::string>{"queued", "running"}));
    EXPECT_EQ(journal.results[0].code, Error::Aborted);
    EXPECT_EQ(journal.results[1].code, 0);
}

TEST_F(DriverServiceTest, StopWakesAnIdleThread)
{
    DriverService service;
    DriverServiceThread thread(service);
    thread.start();
    thread.stop();
    EXPECT_FALSE(thread.hasThread());
    EXPECT_FALSE(service.isRunning());
}

// The loop checks running, then waits: a stop that lands between the two has
// broadcast to nobody. Entering the wait after the stop is that interleaving.
TEST_F(DriverServiceTest, AStopBeforeTheWaitEndsIt)
{
    // Service and promise are shared with the waiter, because a detached waiter would go on using
    // them after this test has returned.
    auto service = std::make_shared<DriverService>();
    service->stop();
    auto returned = std::make_shared<std::promise<void>>();
    std::future<void> done = returned->get_future();
    std::thread waiter([service, returned] {
        service->runOne();
        returned->set_value();
    });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Left asleep for good: let it go with its service rather than hang.
        waiter.detach();
        FAIL() << "runOne slept through a stop that came before its wait";
    }
    waiter.join();
    EXPECT_FALSE(service->isRunning());
}

// The loop has found the service running; the stop lands before runOne
// waits (the seam runs there, on the service thread). The join that follows
// sends no broadcast of its own, so only the wait's own check can end it.
TEST_F(DriverServiceTest, AStopBetweenTheLoopsCheckAndItsWaitLetsTheJoinReturn)
{
    auto service = std::make_unique<DriverService>();
    auto thread = std::make_unique<DriverServiceThread>(*service);
    auto hookCalls = std::make_shared<std::atomic<int>>(0);
    // The first call stops the service, later ones would merely count. A loop that went round to
    // wait again would therefore show up as a count of 2 at the end.
    service->setBeforeWaitHook([raw = service.get(), hookCalls] {
        if (hookCalls->fetch_add(1) == 0)
            raw->stop();
    });
    thread->start();
    auto joined = std::make_shared<std::promise<void>>();
    std::future<void> done = joined->get_future();
    // The join is made on a helper thread so that this one can give up after 20 seconds and report
    // the failure.
    std::thread joiner([raw = thread.get(), joined] {
        raw->join();
        joined->set_value();
    });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Asleep for good: leave the objects to the sleeping threads rather
        // than hang the whole run in their destructors.
        joiner.detach();
        [[maybe_unused]] auto* leakedThread = thread.release();
        [[maybe_unused]] auto* leakedService = service.release();
        FAIL() << "the service thread slept through a stop that came between its check and its wait";
    }
    joiner.join();
    EXPECT_EQ(hookCalls->load(), 1);
    EXPECT_FALSE(service->isRunning());
}

// A task that only opens its driver and then succeeds.
class DriverServiceOpeningTask : public Display::Task {
public:
    using Task::Task;
    void start() override
    {
        logStart();
        // The continuation is reached after a successful open, so a task whose open is aborted
        // never gets to report success here.
        asyncOpenDriver([this] { finish(Error()); });
    }
};

TEST_F(DriverServiceTest, StopEndsTasksWhoseWorkIsQueuedAsAborted)
{
    DriverService service;
    DriverServiceThread thread(service);
    auto script = std::make_shared<Display::testing::DriverScript>();
    auto factory = std::make_shared<Display::testing::ScriptedDriverFactory>(
        std::make_shared<Display::testing::FakeDriverInfo>(), script);
    Display::testing::FakeTaskCallback callback;
    callback.factory = factory;
    Display::TaskArgs args;
    args.service = &service;
    args.callback = &callback;
    std::vector<std::shared_ptr<DriverServiceOpeningTask>> tasks;
    for (int i = 0; i < 2; ++i)
        tasks.push_back(std::make_shared<DriverServiceOpeningTask>(args));

    Gate entered;
    Gate release;
    // Occupies the service thread, so the open commands of both tasks pile up behind it.
    service.post(Display::makeCommand(
        [&] {
            entered.open();
            release.wait();
            return Error();
        },
        [](const Error&) {}));
    thread.start();
    entered.wait();
    for (const auto& task : tasks)
        task->start();
    // The command being run no longer counts as queued, so 2 means just the two opens. Without
    // this check a stop might find nothing to abort and the test would prove little.
    ASSERT_EQ(service.queuedCount(), tasks.size());
    service.stop();
    release.open();
    thread.join();
    pumpGui();
    for (const auto& task : tasks) {
        EXPECT_EQ(task->state().load(), Job::Aborted);
        EXPECT_EQ(task->result().code, Error::Aborted);
        EXPECT_EQ(task->errorText(), Error::defaultText(Error::Aborted));
    }
    // The aborted opens never got as far as the driver.
    EXPECT_TRUE(script->callList().empty());
}

TEST_F(DriverServiceTest, CompletionsReachTheGuiThreadThroughTheDispatcher)
{
    DriverService service;
    DriverServiceThread thread(service);
    std::thread::id completedOn;
    Gate executed;
    service.post(Display::makeCommand([&executed] { executed.open(); return Error(); },
                                      [&completedOn](const Error&) { completedOn = std::this_thread::get_id(); }));
    thread.start();
    executed.wait();
    // A default-constructed id belongs to no thread, so it stands for "not completed yet". The
    // gate opens inside the work, before the completion is queued, so a single pump could come too
    // early.
    while (completedOn == std::thread::id())
        pumpGui();
    EXPECT_EQ(completedOn, std::this_thread::get_id());
}

TEST_F(DriverServiceTest, AThrowingCompletionDoesNotStrandTheRest)
{
    DriverService service;
    bool secondRan = false;
    service.postCompletion(Display::makeHandlerCommand([] { throw std::runtime_error("slot failed"); }));
    service.postCompletion(Display::makeHandlerCommand([&secondRan] { secondRan = true; }));
    // The exception must not leave this call, and the same call must go on to the second handler;
    // otherwise everything queued behind a faulty slot would be held up.
    service.deliverCompletions();
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(service.completionCount(), 0u);
}

} // namespace
