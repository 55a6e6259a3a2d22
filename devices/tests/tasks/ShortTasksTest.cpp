/*
 * Runs the erase, clock, firmware upload and setup download tasks against a simulated display on a
 * pty link, and judges them mainly by what the display received: which request codes, in which
 * order, and which bytes. The fixture builds the task arguments on the current link, collects the
 * task's messages as text and reduces the recorded request headers to their codes. Display, link
 * and factory are each built on the one before, so a test that replaces the display must make a
 * new link and then new arguments.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "devices/tasks/DownloadSetupTask.h"
#include "devices/drivers/DriverFactory.h"
#include "devices/tasks/EraseLogTask.h"
#include "devices/tasks/ProgramClockTask.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/testing/FakeDriver.h"
#include "../service/ServiceThreadTest.h"

namespace {

using Display::Error;
using Display::simdisplay::SimDisplay;
using zarn::logging::Level;

// A model that keeps a log or not.
class ShortTaskModel : public Display::testing::FakeDriverInfo {
public:
    explicit ShortTaskModel(bool logger) : logger_(logger) {}
    // With false, the erase and upload tasks send no log directory request, whatever the display
    // holds.
    bool isLogger() const override { return logger_; }

private:
    bool logger_;
};

using SimLinkFactory = Display::simdisplay::SimLinkFactory;

class ShortTasksTest : public ServiceThreadTest {
protected:
    ShortTasksTest() : ServiceThreadTest("devices-short-tasks") {}

    // Builds a new factory on the link as it is at the time of the call and gives it to the
    // callback, where the task finds it. The arguments keep plain pointers to the fixture's
    // service and callback, so a task must not be used beyond the test.
    Display::TaskArgs args(bool logger, const char16_t* title)
    {
        factory = std::make_shared<SimLinkFactory>(std::make_shared<ShortTaskModel>(logger), *link);
        callback.factory = factory;
        Display::TaskArgs made;
        made.service = &service;
        made.callback = &callback;
        made.info.title = title;
        return made;
    }

    // Connects the message signal and returns the same task, so it can wrap the creation. It has
    // to be called before start(), or the "Starting task" line would be missed. The lines are not
    // cleared here; a test that runs several tasks and compares them clears them itself.
    template <typename T>
    std::shared_ptr<T> watch(std::shared_ptr<T> task)
    {
        task->message.connect([this](Level, const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); });
        return task;
    }

    // The request codes the display received, in order.
    std::vector<int> requests() const
    {
        std::vector<int> codes;
        for (const auto& header : display->requests())
            codes.push_back(header[0]);
        return codes;
    }

    // Two log entries of 12 bytes, the first starting with 1, the second with 2, the rest zero.
    // The tests only need the log not to be empty.
    static std::vector<std::array<uint8_t, 12>> twoRuns() { return {std::array<uint8_t, 12>{1}, {2}}; }

    // Must stay declared before link, whose initialiser uses it.
    std::shared_ptr<SimDisplay> display = std::make_shared<SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link = Display::simdisplay::makeLink("pty", display);
    std::shared_ptr<SimLinkFactory> factory;
    Display::testing::FakeTaskCallback callback;
    std::vector<std::string> lines;
};

// These codes are compared with the first element of a recorded request header. kUploadFirmware is
// also matched against an upload's code, and kDownloadSetup selects the data the display gives
// out.
constexpr int kSetClock = 3;
constexpr int kUploadFirmware = 1;
constexpr int kLogDirectory = 9;
constexpr int kEraseLog = 11;
constexpr int kDeviceInfo = 14;
constexpr int kDownloadSetup = 16;
constexpr int kBootCode = 19;
// Compared as a whole, so the double space and the dots must match the task's message exactly.
const char* const kWaitLine = "Waiting for device.  This may take as long as a minute...";

// The first case has runs in the display but a model without a log, so neither the directory nor
// the erase is requested: the model decides, not the display. An empty log ends after the
// directory; only real data leads to the erase. Each case closes with the device info request that
// goes with the wait line.
TEST_F(ShortTasksTest, EraseLogChecksALoggerAndErasesWithoutAsking)
{
    const struct {
        const char* what;
        bool logger;
        bool runs;
        std::vector<int> requests;
        std::vector<std::string> lines;
    } cases[] = {
        {"no logger", false, true, {kDeviceInfo},
         {"Starting task: Erase log", "Opening display driver", kWaitLine}},
        {"empty log", true, false, {kLogDirectory, kDeviceInfo},
         {"Starting task: Erase log", "Opening display driver", "Checking for log data", kWaitLine}},
        {"log with data", true, true, {kLogDirectory, kEraseLog, kDeviceInfo},
         {"Starting task: Erase log", "Opening display driver", "Checking for log data", "Erasing log", kWaitLine}},
    };
    for (const auto& c : cases) {
        // Requests add up in a display, so each case needs a new one for its list to start empty.
        display = std::make_shared<SimDisplay>();
        link = Display::simdisplay::makeLink("pty", display);
        display->setLogRuns(c.runs ? twoRuns() : std::vector<std::array<uint8_t, 12>>{});
        lines.clear();
        auto task = watch(std::make_shared<Display::EraseLogTask>(args(c.logger, u"Erase log")));
        task->start();
        EXPECT_TRUE(task->wait()) << c.what << ": " << zarn::toUtf8(task->errorText());
        EXPECT_EQ(requests(), c.requests) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
        // The callback is shared by the cases and its counter is not reset, so zero here covers
        // the earlier cases too.
        EXPECT_EQ(callback.eraseLogQuestions, 0) << c.what;
    }
}

// Without a model descriptor nothing tells whether the display keeps a log:
// the task says so instead of reporting an erase that never happened.
TEST_F(ShortTasksTest, EraseLogWithoutADescriptorFailsAndTouchesNothing)
{
    // The arguments point at the callback itself, so the factory without a model set in the next
    // line is the one the task gets.
    Display::TaskArgs made = args(true, u"Erase log");
    callback.factory = std::make_shared<SimLinkFactory>(nullptr, *link);
    auto task = watch(std::make_shared<Display::EraseLogTask>(made));
    task->start();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->result().code, Error::Failed);
    EXPECT_EQ(task->errorText(), u"Display type is not supported for this action (invalid driver info)");
    // An empty list shows that the refusal came before anything reached the display.
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(callback.eraseLogQuestions, 0);
}

TEST_F(ShortTasksTest, TheClockTaskEndsOnceTheClockIsSet)
{
    auto task = watch(std::make_shared<Display::ProgramClockTask>(args(true, u"Program clock")));
    task->start();
    EXPECT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    // The clock request has no answer: a round trip after it shows it arrived.
    ASSERT_TRUE(task->driver());
    // The driver is still there after the task has ended. This query adds kBootCode to the list
    // behind kSetClock; it is the test's own request and not part of the task.
    EXPECT_TRUE(std::get<0>(task->driver()->getBootCodeVersion()).ok());
    EXPECT_EQ(requests(), (std::vector<int>{kSetClock, kBootCode}));
    EXPECT_EQ(lines, (std::vector<std::string>{"Starting task: Program clock", "Opening display driver",
                                               "Programming local time"}));
}

// A cancel leaves only the directory request. With consent the erase comes before the boot code
// and device info are read, then the image goes out, and a second device info request follows it.
TEST_F(ShortTasksTest, AFirmwareUploadAsksBeforeErasingALog)
{
    const std::string image(5000, 'F');
    const zarn::String path = put("VX24_01B05.bin", image);
    const struct {
        const char* what;
        int answer;
        int state;
        std::vector<int> requests;
    } cases[] = {
        {"cancel", 1, Job::Aborted, {kLogDirectory}},
        {"erase", 2, Job::Succeeded, {kLogDirectory, kEraseLog, kBootCode, kDeviceInfo, kUploadFirmware, kDeviceInfo}},
    };
    for (const auto& c : cases) {
        display = std::make_shared<SimDisplay>();
        link = Display::simdisplay::makeLink("pty", display);
        display->setLogRuns(twoRuns());
        callback.eraseLogAnswer = c.answer;
        // The callback outlives the cases, so the count is reset to prove exactly one question in
        // each.
        callback.eraseLogQuestions = 0;
        auto task = watch(std::make_shared<Display::UploadFirmwareTask>(args(true, u"Upload firmware"), path));
        task->start();
        // The result is ignored because one case is meant to abort; the state checked next tells
        // the two outcomes apart.
        task->wait();
        EXPECT_EQ(task->state().load(), c.state) << c.what << ": " << zarn::toUtf8(task->errorText());
        EXPECT_EQ(callback.eraseLogQuestions, 1) << c.what;
        EXPECT_EQ(requests(), c.requests) << c.what;
        const auto uploads = display->uploads();
        if (c.state == Job::Succeeded) {
            ASSERT_EQ(uploads.size(), 1u);
            EXPECT_EQ(uploads[0].code, kUploadFirmware);
            EXPECT_EQ(std::string(uploads[0].bytes.begin(), uploads[0].bytes.end()), image);
        } else {
            EXPECT_TRUE(uploads.empty()) << c.what;
        }
    }
}

TEST_F(ShortTasksTest, AFirmwareUploadWithoutALogGoesStraightToTheDevice)
{
    const zarn::String path = put("VX24_01B05.bin", "image");
    auto task = watch(std::make_shared<Display::UploadFirmwareTask>(args(false, u"Upload firmware"), path));
    task->start();
    EXPECT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    // The same order as the "erase" case above, without the log directory and erase requests in
    // front.
    EXPECT_EQ(requests(), (std::vector<int>{kBootCode, kDeviceInfo, kUploadFirmware, kDeviceInfo}));
    EXPECT_EQ(callback.eraseLogQuestions, 0);
    EXPECT_EQ(lines.back(), kWaitLine);
}

// The download is not one of the task's streams: progress stays 0.1 while it
// runs, and a cancel meanwhile does not cut it short.
TEST_F(ShortTasksTest, ASetupDownloadFillsTheFileOutsideTheTasksStreams)
{
    std::vector<uint8_t> setup(5000, 7);
    // The first four bytes hold the length in little-endian order: 0x88 + 0x13 * 256 = 136 + 4864
    // = 5000. The saved file has other bytes in this place, as checked at the end.
    setup[0] = 0x88, setup[1] = 0x13, setup[2] = 0, setup[3] = 0;
    display->setDownload(kDownloadSetup, setup);
    const zarn::String target = at("setup.zvs");
    auto task = watch(std::make_shared<Display::DownloadSetupTask>(args(false, u"Download setup"), target));
    std::mutex seenLock;
    std::vector<double> seen;
    // The display keeps the handler, so a shared pointer in it would keep the task alive as long
    // as the handler is set.
    std::weak_ptr<Display::DownloadSetupTask> weak = task;
    // Input before the download request is skipped: a cancel there would end the task before the
    // part under test. The lock is needed because the handler may run on another thread than the
    // checks below.
    display->setOnInput([this, weak, &seenLock, &seen](uint64_t) {
        const auto codes = display->requests();
        auto running = weak.lock();
        if (!running || codes.empty() || codes.back()[0] != kDownloadSetup)
            return;
        std::lock_guard guard(seenLock);
        seen.push_back(running->progress());
        running->cancel();
    });
    task->start();
    EXPECT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    // The handler refers to the local lock and vector, so it must be gone before this test
    // returns.
    display->setOnInput({});
    EXPECT_TRUE(task->streams().empty());
    {
        std::lock_guard guard(seenLock);
        // Without a sample the loop below would pass and check nothing.
        ASSERT_FALSE(seen.empty());
        for (double progress : seen)
            EXPECT_DOUBLE_EQ(progress, 0.1);
    }
    EXPECT_EQ(requests(), (std::vector<int>{kBootCode, kDeviceInfo, kDownloadSetup}));
    const std::string got = get("setup.zvs");
    ASSERT_EQ(got.size(), setup.size());
    // The length word is replaced by the "OPAL" mark, and the other 4996 bytes arrive unchanged.
    EXPECT_EQ(got.substr(0, 4), "OPAL");
    EXPECT_EQ(got.substr(4), std::string(setup.begin() + 4, setup.end()));
}

TEST_F(ShortTasksTest, AFailedDownloadEndsWithTheDriversErrorAndTheFileClosed)
{
    // No setDownload() call comes first, so the display has no setup to give and the driver
    // reports NoData.
    const zarn::String target = at("setup.zvs");
    auto task = watch(std::make_shared<Display::DownloadSetupTask>(args(false, u"Download setup"), target));
    task->start();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->result().code, Error::NoData);
    EXPECT_EQ(task->state().load(), Job::Failed);
    // Closed: the file can be removed and made again at once.
    EXPECT_TRUE(std::filesystem::remove(file("setup.zvs")));
}

} // namespace
