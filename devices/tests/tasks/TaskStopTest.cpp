#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "devices/drivers/DriverFactory.h"
#include "devices/tasks/EraseLogTask.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/testing/FakeDriver.h"
#include "../service/ServiceThreadTest.h"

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

    // A task of type T on the simulated display over a pty.
    template <typename T, typename... A>
    std::shared_ptr<T> makeTask(const char16_t* title, A&&... extra)
    {
        callback.factory =
            std::make_shared<StopTestLinkFactory>(std::make_shared<Display::testing::FakeDriverInfo>(), *link);
        Display::TaskArgs args;
        args.service = &service;
        args.callback = &callback;
        args.info.title = title;
        return std::make_shared<T>(args, std::forward<A>(extra)...);
    }

    std::shared_ptr<Display::simdisplay::SimDisplay> display = std::make_shared<Display::simdisplay::SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link = Display::simdisplay::makeLink("pty", display);
    Display::testing::FakeTaskCallback callback;
};

// Closing the program stops the service thread while a task waits for a
// display that never answers: the stop must not wait out the display.
TEST_F(TaskStopTest, AStopCutsTheWaitForASilentDisplayShort)
{
    Display::simdisplay::SimFaults faults;
    faults.silent = true;
    display->setFaults(faults);
    auto task = makeTask<Display::EraseLogTask>(u"Erase log");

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

// Closing the program in the middle of a long transfer: the transfer stops
// at its next block instead of holding the close until the last byte.
TEST_F(TaskStopTest, AStopCutsATransferShortAtTheNextBlock)
{
    display->setKeepUploadBytes(false);
    constexpr size_t kImageSize = 16 * 1024 * 1024;
    const zarn::String image = put("VX24_01B05.bin", std::string(kImageSize, 'F'));
    auto task = makeTask<Display::UploadFirmwareTask>(u"Upload firmware", image);

    // The stop comes from the display's side once the image is under way.
    std::atomic<bool> stopped{false};
    display->setOnInput([this, &stopped](uint64_t bytesIn) {
        if (bytesIn >= 256 * 1024 && !stopped.exchange(true))
            service.stop();
    });
    StopTestWatchdog watchdog("the stop during a firmware transfer");
    task->start();
    while (!stopped.load() && !task->isFinished()) {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    thread.stop();
    display->setOnInput({});
    service.deliverCompletions();
    EXPECT_TRUE(task->isFinished());
    EXPECT_EQ(task->state().load(), Job::Aborted);
    EXPECT_EQ(task->result().code, Error::Aborted);
    ASSERT_FALSE(display->uploads().empty());
    EXPECT_LT(display->uploads().back().received, kImageSize);
}

} // namespace
