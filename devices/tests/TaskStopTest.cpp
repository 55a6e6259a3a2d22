#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "devices/DriverFactory.h"
#include "devices/EraseLogTask.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/testing/FakeDriver.h"
#include "ServiceThreadTest.h"

namespace {

using Display::Error;

using StopTestLinkFactory = Display::simdisplay::SimLinkFactory;

// Ends the test program when the guarded block hangs: a hang here is the
// fault under test, and it must fail rather than stall the run.
class StopTestWatchdog {
public:
    explicit StopTestWatchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock lock(mutex_);
              if (!wake_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: %s did not return\n", what);
                  std::abort();
              }
          })
    {
    }
    ~StopTestWatchdog()
    {
        {
            std::lock_guard guard(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

class TaskStopTest : public ServiceThreadTest {
protected:
    TaskStopTest() : ServiceThreadTest("devices-task-stop") {}
};

// Closing the program stops the service thread while a task waits for a
// display that never answers: the stop must not wait out the display.
TEST_F(TaskStopTest, AStopCutsTheWaitForASilentDisplayShort)
{
    auto display = std::make_shared<Display::simdisplay::SimDisplay>();
    auto link = Display::simdisplay::makeLink("pty", display);
    Display::simdisplay::SimFaults faults;
    faults.silent = true;
    display->setFaults(faults);

    Display::testing::FakeTaskCallback callback;
    callback.factory = std::make_shared<StopTestLinkFactory>(std::make_shared<Display::testing::FakeDriverInfo>(), *link);
    Display::TaskArgs args;
    args.service = &service;
    args.callback = &callback;
    args.info.title = u"Erase log";
    auto task = std::make_shared<Display::EraseLogTask>(args);

    StopTestWatchdog watchdog("the stop of the driver service thread");
    task->start();
    // A model without a log goes straight to the wait for the device.
    while (!task->isWaitingForDevice() && !task->isFinished()) {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(task->isFinished()) << zarn::toUtf8(task->errorText());

    thread.stop();
    service.deliverCompletions();
    EXPECT_TRUE(task->isFinished());
    EXPECT_EQ(task->state().load(), Job::Aborted);
    EXPECT_EQ(task->result().code, Error::Aborted);
}

} // namespace
