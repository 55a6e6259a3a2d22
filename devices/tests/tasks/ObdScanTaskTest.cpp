// The OBD-II scan task on a simulated display: missing files, the simulated
// display that never waits for the user, the unplug and reconnect through
// the device list, a failed download that still restores the firmware, and
// a cancel while the task waits. The temporary download never stays.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/detect/DeviceModel.h"
#include "devices/tasks/ObdScanTask.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/os/Folders.h"
#include "../service/ServiceThreadTest.h"

namespace {

using Display::Error;
using Display::ObdScanTask;
using Display::simdisplay::SimDisplay;
using zarn::logging::Level;

// Upload code that uploadedImages() filters on; uploads carrying another code are left out of the
// image lists the tests compare.
constexpr int kObdUploadFirmware = 1;

// A named display with a serial number; simulated ones mark their driver.
class ObdTestFactory : public Display::simdisplay::SimLinkFactory {
public:
    ObdTestFactory(Display::simdisplay::SimDisplayLink& link, zarn::String serial, bool simulated)
        : SimLinkFactory(std::make_shared<Display::testing::FakeDriverInfo>(), link),
          serial_(std::move(serial)),
          simulated_(simulated)
    {
    }
    // Opening is left to the base class and only the driver in the result is touched. A null
    // driver is skipped, so a result without one reaches the caller unchanged.
    Display::OpenResult open() override
    {
        Display::OpenResult result = SimLinkFactory::open();
        if (auto& driver = std::get<1>(result))
            driver->setSimulated(simulated_);
        return result;
    }
    zarn::String name() const override { return u"Scan Display"; }
    zarn::String serialNumber() const override { return serial_; }

private:
    zarn::String serial_;
    bool simulated_;
};

// Plays the user and the firmware folders for the task. Tests fill in the file lists and the
// answer beforehand, then read back which questions were asked and which scans were reported.
class ObdTestCallback : public Display::testing::FakeTaskCallback {
public:
    std::vector<FirmwareFile> firmwareFiles(Display::Task&, const Display::DeviceInfo&, int kind) override
    {
        // Kind 1 selects the applets and any other kind the application firmware. The list is
        // returned by value, so the task works on its own copy.
        return kind == 1 ? applets : firmware;
    }
    int scanFinished(Display::Task&, const zarn::String& path) override
    {
        // The path is recorded even when it is empty, which is how the simulated run is
        // recognised.
        scans.push_back(path);
        return 2;
    }
    int offerFirmwareUpdate(Display::Task&, const Display::DeviceInfo&, const FirmwareFile& file) override
    {
        // The leading word tells an offer from a requirement, so a test can check which of the two
        // was asked as well as for which version, as in "offer 01X02".
        questions.push_back("offer " + file.version.text());
        return firmwareAnswer;
    }
    int requireFirmwareUpdate(Display::Task&, const Display::DeviceInfo&, const FirmwareFile& file) override
    {
        questions.push_back("require " + file.version.text());
        return firmwareAnswer;
    }
    std::vector<std::string> questions;
    // One answer serves both questions. In the restore table 1 cancels and 2 takes the installed
    // file; 3 keeps the display's own version when that was offered as a choice, but aborts when
    // the newer file is required.
    int firmwareAnswer = 3;
    std::vector<FirmwareFile> applets;
    std::vector<FirmwareFile> firmware;
    std::vector<zarn::String> scans;
};

class ObdScanTaskTest : public ServiceThreadTest {
protected:
    ObdScanTaskTest() : ServiceThreadTest("devices-obd-scan") {}

    void SetUp() override
    {
        ServiceThreadTest::SetUp();
        // documentsOverride() hands out a reference to shared state, so the earlier value is kept
        // here and put back in TearDown; otherwise later tests would go on using this test's
        // folder.
        savedDocuments = zarn::documentsOverride();
        zarn::documentsOverride() = zarn::fromUtf8((dir() / "documents").string());
        // uploadedImages() compares contents, so the display has to keep the bytes of what it
        // receives.
        display->setKeepUploadBytes(true);
        callback.applets = {FirmwareFile::fromPath(put("OBD_01V00.bin", "applet"))};
        // The display runs 01X00: the same version goes back after the scan.
        callback.firmware = {FirmwareFile::fromPath(put("VX6_01X00.bin", "application"))};
    }
    void TearDown() override
    {
        // The base class is torn down first, so whatever it still does sees the test's documents
        // folder; the override is restored only afterwards.
        ServiceThreadTest::TearDown();
        zarn::documentsOverride() = savedDocuments;
    }

    // Builds a task that is wired up but not started, with the display of serial 77 already in the
    // device list. Tests can therefore still change the list or connect signals before start().
    // The handlers capture the fixture and append to its vectors, so a test that makes several
    // tasks clears lines itself.
    std::shared_ptr<ObdScanTask> make(bool simulated)
    {
        callback.factory = std::make_shared<ObdTestFactory>(*link, u"77", simulated);
        showDevices({callback.factory});
        Display::TaskArgs args;
        args.service = &service;
        args.callback = &callback;
        args.info.title = u"Scan Vehicle OBDII";
        auto task = std::make_shared<ObdScanTask>(deviceModel, args);
        task->message.connect([this](Level, const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); });
        task->instruction.connect([this](const zarn::String& text) { instructions.push_back(zarn::toUtf8(text)); });
        return task;
    }

    // Replaces the whole device list, as a finished enumeration without error would. An empty list
    // is an unplugged cable, and a list with a new factory is a display being plugged in.
    void showDevices(std::vector<std::shared_ptr<Display::DriverFactory>> factories)
    {
        Display::DriverEnumerator::Result result;
        *result.factories = std::move(factories);
        deviceModel.onUpdateFinished(Error(), result);
    }

    // Keeps completions moving until the task reaches the phase or ends.
    static void runUntil(ObdScanTask& task, int phase)
    {
        // The loop also leaves when the task ends early, so callers check the phase afterwards
        // before relying on it.
        while (task.phase() != phase && !task.isFinished()) {
            // Completions queued for this thread are delivered only when it pumps; without this
            // call the phase would not advance while the test waits.
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The link hands bytes to the simulated display on its own thread, so the
    // last image may still be arriving when the task ends.
    std::vector<std::string> uploadedImagesOnceArrived(const std::vector<std::string>& expected) const
    {
        // The steady clock keeps the limit independent of changes to the system time. A matching
        // list returns at once, so only a wrong or incomplete one costs the full 20 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<std::string> images = uploadedImages();
        while (images != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            images = uploadedImages();
        }
        // The last list read is returned even after the deadline, so the caller's comparison shows
        // what did arrive.
        return images;
    }

    // Takes a snapshot of the firmware uploads in the order the display lists them, each turned
    // into a string. A normal run with the files from SetUp gives "applet" and then "application".
    std::vector<std::string> uploadedImages() const
    {
        std::vector<std::string> images;
        for (const auto& upload : display->uploads())
            if (upload.code == kObdUploadFirmware)
                images.emplace_back(upload.bytes.begin(), upload.bytes.end());
        return images;
    }

    zarn::String savedDocuments;
    // Must be declared before link: members are initialised in declaration order, and the
    // initialiser of link passes this display on.
    std::shared_ptr<SimDisplay> display = std::make_shared<SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link = Display::simdisplay::makeLink("pty", display);
    Display::DeviceModel deviceModel;
    ObdTestCallback callback;
    std::vector<std::string> lines;
    std::vector<std::string> instructions;
};

// The order matters: the applet goes in for the scan, and the application firmware is put back
// after it.
const std::vector<std::string> kObdImages{"applet", "application"};

TEST_F(ObdScanTaskTest, MissingFilesEndTheTaskBeforeAnythingIsProgrammed)
{
    const struct {
        const char* what;
        bool applet;
        bool firmware;
        const char* line;
    } cases[] = {
        {"no applet", false, true, "OBDII scan applet firmware not found."},
        {"no firmware", true, false, "Display application firmware not found."},
    };
    // The full lists are kept aside because each round overwrites the ones in the callback.
    const auto applets = callback.applets;
    const auto firmware = callback.firmware;
    for (const auto& c : cases) {
        callback.applets = c.applet ? applets : std::vector<FirmwareFile>{};
        callback.firmware = c.firmware ? firmware : std::vector<FirmwareFile>{};
        lines.clear();
        auto task = make(false);
        task->start();
        task->wait();
        EXPECT_EQ(task->result().code, Error::Failed) << c.what;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.what;
        // In the second case the applet is available, yet it must not be uploaded either: both
        // files have to be found before programming starts.
        EXPECT_TRUE(uploadedImages().empty()) << c.what;
    }
}

TEST_F(ObdScanTaskTest, ASimulatedDisplayNeverWaitsForTheUser)
{
    auto task = make(true);
    task->start();
    EXPECT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    EXPECT_EQ(task->phase(), ObdScanTask::Done);
    EXPECT_EQ(uploadedImagesOnceArrived(kObdImages), kObdImages);
    // The callback still hears of the end of the scan once, but with an empty path, as no scan
    // file was made.
    ASSERT_EQ(callback.scans.size(), 1u);
    EXPECT_TRUE(callback.scans[0].empty());
}

// Which application firmware goes back after the scan; the display runs
// 01X00. The choice is made before anything is programmed.
TEST_F(ObdScanTaskTest, TheApplicationFirmwareToRestore)
{
    // Each file has its own content, so the uploaded bytes reveal which one was chosen.
    const FirmwareFile own = FirmwareFile::fromPath(put("VX6_01X00.bin", "own"));
    const FirmwareFile newer = FirmwareFile::fromPath(put("VX6_01X02.bin", "newer"));
    const FirmwareFile sameNumbers = FirmwareFile::fromPath(put("VX6_01B00.bin", "same numbers"));
    const FirmwareFile olderMajor = FirmwareFile::fromPath(put("VX6_00X09.bin", "older major"));
    const char* const refused = "Installed display application firmware is older than the firmware in the display.";
    // Against 01X00 in the display, 01X02 is newer. 01B00 has the same numbers but its letter
    // ranks below X, and 00X09 loses on the first number although 09 is above 00; both are refused
    // without a question, so their answer of 2 is never used.
    const struct {
        const char* what;
        std::vector<FirmwareFile> installed;
        int answer;
        std::vector<std::string> questions;
        int state;
        std::vector<std::string> images;
    } cases[] = {
        {"the display's own version is the newest", {own}, 1, {}, Job::Succeeded, {"applet", "own"}},
        {"newer installed, keep the own", {newer, own}, 3, {"offer 01X02"}, Job::Succeeded, {"applet", "own"}},
        {"newer installed, take it", {newer, own}, 2, {"offer 01X02"}, Job::Succeeded, {"applet", "newer"}},
        {"newer installed, cancel", {newer, own}, 1, {"offer 01X02"}, Job::Aborted, {}},
        {"only newer installed", {newer}, 2, {"require 01X02"}, Job::Succeeded, {"applet", "newer"}},
        {"only newer installed, own refused", {newer}, 3, {"require 01X02"}, Job::Aborted, {}},
        {"an X build beats the same numbers", {sameNumbers}, 2, {}, Job::Failed, {}},
        {"the display is newer", {olderMajor}, 2, {}, Job::Failed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh display starts with no uploads, so images from the round before cannot count.
        // The new link must exist before make(), which ties the factory to it.
        display = std::make_shared<SimDisplay>();
        display->setKeepUploadBytes(true);
        link = Display::simdisplay::makeLink("pty", display);
        callback.firmware = c.installed;
        callback.firmwareAnswer = c.answer;
        callback.questions.clear();
        lines.clear();
        auto task = make(true);
        task->start();
        task->wait();
        EXPECT_EQ(task->state().load(), c.state) << zarn::toUtf8(task->errorText());
        EXPECT_EQ(callback.questions, c.questions);
        if (c.images.empty()) {
            EXPECT_TRUE(uploadedImages().empty());
        } else {
            EXPECT_EQ(uploadedImagesOnceArrived(c.images), c.images);
        }
        const bool refusedLine = std::find(lines.begin(), lines.end(), refused) != lines.end();
        // The refusal text belongs to the failed rounds alone; a round the user aborted must not
        // show it.
        EXPECT_EQ(refusedLine, c.state == Job::Failed);
    }
}

// Gone before the applet was in: the task asks for the reconnect at once.
TEST_F(ObdScanTaskTest, ADisplayAlreadyGoneSkipsTheUnplugStep)
{
    auto task = make(false);
    // The list is emptied between make() and start(), so the task finds its display missing from
    // the outset.
    showDevices({});
    task->start();
    runUntil(*task, ObdScanTask::WaitingForReconnect);
    ASSERT_EQ(task->phase(), ObdScanTask::WaitingForReconnect) << zarn::toUtf8(task->errorText());
    // The two prompts follow each other directly. In a run that really waits for the unplugging,
    // an empty text comes between them.
    EXPECT_EQ(instructions, (std::vector<std::string>{"Turn key on and unplug USB cable to begin scan...",
                                                      "When scan is complete, reconnect USB cable to download scan..."}));
    task->cancel();
    EXPECT_EQ(task->state().load(), Job::Aborted);
}

TEST_F(ObdScanTaskTest, TheScanIsFetchedOnceTheSameDisplayComesBack)
{
    display->setDownload(20, std::vector<uint8_t>{'s', 'c', 'a', 'n'});
    auto task = make(false);
    task->start();
    runUntil(*task, ObdScanTask::WaitingForUnplug);
    ASSERT_EQ(task->phase(), ObdScanTask::WaitingForUnplug) << zarn::toUtf8(task->errorText());
    // Progress is negative while the task waits for the user.
    EXPECT_LT(task->progress(), 0.0);

    // The phase is checked right after the list changes, without pumping: the task reacts to the
    // new list within the call.
    showDevices({});
    EXPECT_EQ(task->phase(), ObdScanTask::WaitingForReconnect);
    // Another display of the same name is not the one that went.
    showDevices({std::make_shared<ObdTestFactory>(*link, u"78", false)});
    EXPECT_EQ(task->phase(), ObdScanTask::WaitingForReconnect);
    // This is a new factory object with the old serial number, so the display is recognised by
    // what it reports and not by object identity.
    showDevices({std::make_shared<ObdTestFactory>(*link, u"77", false)});
    EXPECT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());

    EXPECT_EQ(uploadedImagesOnceArrived(kObdImages), kObdImages);
    ASSERT_EQ(callback.scans.size(), 1u);
    const std::filesystem::path scan(zarn::toUtf8(callback.scans[0]));
    EXPECT_EQ(scan.parent_path().filename(), "OBDII");
    EXPECT_EQ(scan.extension(), ".obdiilog");
    ASSERT_TRUE(std::filesystem::exists(scan));
    // The saved file is 2048 bytes although the display was given only four bytes to send, so its
    // size does not follow the payload.
    EXPECT_EQ(std::filesystem::file_size(scan), 2048u);
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(task->tempPath())));
    // An empty text follows each prompt and clears it once the user has done what it asked.
    EXPECT_EQ(instructions, (std::vector<std::string>{"Turn key on and unplug USB cable to begin scan...", "",
                                                      "When scan is complete, reconnect USB cable to download scan...",
                                                      ""}));
}

TEST_F(ObdScanTaskTest, AFailedDownloadStillRestoresTheFirmwareAndLeavesNoFile)
{
    // A download the display cuts short: the announced length never comes.
    display->setAnswer(20, {1, 0, 0, 0});
    auto task = make(false);
    task->start();
    runUntil(*task, ObdScanTask::WaitingForUnplug);
    showDevices({});
    showDevices({std::make_shared<ObdTestFactory>(*link, u"77", false)});
    EXPECT_FALSE(task->wait());
    // The task reports the failure of the download, even though restoring the firmware afterwards
    // went well.
    EXPECT_EQ(task->result().code, task->downloadResult().code);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Applet log download failed."), lines.end());
    EXPECT_EQ(uploadedImagesOnceArrived(kObdImages), kObdImages);
    EXPECT_TRUE(callback.scans.empty());
    // Without a path the existence check below would pass without proving anything.
    ASSERT_FALSE(task->tempPath().empty());
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(task->tempPath())));
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(task->scanFile())));
}

TEST_F(ObdScanTaskTest, ACancelWhileWaitingForTheUserEndsAtOnce)
{
    auto task = make(false);
    task->start();
    runUntil(*task, ObdScanTask::WaitingForUnplug);
    ASSERT_EQ(task->phase(), ObdScanTask::WaitingForUnplug);
    task->cancel();
    // The state is already final when cancel() returns on this thread; no pumping is needed.
    EXPECT_EQ(task->state().load(), Job::Aborted);
    // The list is no longer watched.
    showDevices({});
    // The phase stays where the cancel met it. A task still watching the list would have moved on
    // to WaitingForReconnect here.
    EXPECT_EQ(task->phase(), ObdScanTask::WaitingForUnplug);
}

// A cancel may come from any thread; the task still ends on the GUI thread,
// where its finished signal's receivers live.
TEST_F(ObdScanTaskTest, ACancelFromAnotherThreadEndsTheTaskOnTheGuiThread)
{
    auto task = make(false);
    std::vector<std::thread::id> endedOn;
    // Connected before start(), so no end can be missed; every emission adds the id of the thread
    // it ran on.
    task->finished.connect([&] { endedOn.push_back(std::this_thread::get_id()); });
    task->start();
    runUntil(*task, ObdScanTask::WaitingForUnplug);
    ASSERT_EQ(task->phase(), ObdScanTask::WaitingForUnplug);
    std::thread other([&] { task->cancel(); });
    // Joining first means cancel() has returned before endedOn is read, so the check neither races
    // with the other thread nor runs too early.
    other.join();
    EXPECT_TRUE(endedOn.empty()) << "ended on the cancelling thread";
    // The cancel left the ending queued for this thread, and pumping carries it out here.
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(task->state().load(), Job::Aborted);
    // Comparing the whole vector also proves that finished was emitted exactly once.
    EXPECT_EQ(endedOn, (std::vector<std::thread::id>{std::this_thread::get_id()}));
}

} // namespace
