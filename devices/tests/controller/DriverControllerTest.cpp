/*
 * Exercises DriverController from outside: how it picks a display, when a task maker gives a task
 * or null, how questions reach the delegate, and how installed firmware files are found, ordered
 * and compared with a display's version. The fixture points the documents folder at a temporary
 * directory and gives each test a recording delegate and a new controller. Tests put device lists
 * straight into the controller's device model, so the rows do not depend on what is plugged in.
 * Teardown keeps a set order because callbacks pass through a dispatcher shared by the process.
 * The last test works against the running service thread and uses gates to fix the order of
 * events.
 */
#include "devices/controller/DriverController.h"
#include "devices/tasks/ObdScanTask.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devices/detect/DeviceModel.h"
#include "devices/tasks/DownloadSetupTask.h"
#include "devices/service/DriverService.h"
#include "devices/tasks/EraseLogTask.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/tasks/ProgramClockTask.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

using Display::DeviceInfo;
using Display::DriverController;
using Display::Error;
using Display::TaskInfo;

// A model with the firmware file prefixes a test sets.
class ControllerTestModel : public Display::testing::FakeDriverInfo {
public:
    ControllerTestModel(std::vector<zarn::String> firmware, std::vector<zarn::String> applets)
        : firmware_(std::move(firmware)), applets_(std::move(applets))
    {
    }
    // The controller matches file names against these when firmwareFiles is asked for kind 0, and
    // against the applet prefixes below for kind 1. An empty list means the model has no such
    // files.
    std::vector<zarn::String> firmwarePrefixes() const override { return firmware_; }
    std::vector<zarn::String> obdAppletPrefixes() const override { return applets_; }

private:
    std::vector<zarn::String> firmware_;
    std::vector<zarn::String> applets_;
};

// Records each question with its task title and gives set answers.
class ControllerTestDelegate : public Display::DriverControllerDelegate {
public:
    int requireSavedSetup(const TaskInfo& info) override { return ask("save", info, saveAnswer); }
    int confirmLogErase(const TaskInfo& info) override { return ask("erase", info, 11); }
    int confirmDisplayTypeMismatch(const TaskInfo& info, const DeviceInfo&, uint16_t type) override
    {
        // The type number goes into the recorded text, so a test sees that the value arrived
        // unchanged: 7 gives "type7".
        return ask("type" + std::to_string(type), info, 12);
    }
    int offerFirmwareUpdate(const TaskInfo& info, const DeviceInfo&, const FirmwareFile& file) override
    {
        return ask("offer " + file.name, info, 13);
    }
    int confirmFirmwareUpdate(const TaskInfo& info, const DeviceInfo&, const FirmwareFile& file) override
    {
        return ask("require " + file.name, info, 14);
    }
    int confirmMemoryUse(const TaskInfo& info, uint64_t required, uint64_t available) override
    {
        return ask("memory " + std::to_string(required) + "/" + std::to_string(available), info, 15);
    }
    int onObdScanComplete(const TaskInfo& info, const zarn::String& path) override
    {
        return ask("scan " + zarn::toUtf8(path), info, 16);
    }

    // With 2 the download goes ahead; a test sets 1 to play the user who cancels.
    int saveAnswer = 2;
    std::vector<std::string> questions;

private:
    // Builds one line from the question and the task's title, such as "erase @Erase log". The
    // callers pass different answers, 11 to 16 besides saveAnswer, so an answer that comes back
    // from the wrong question shows up in the comparison.
    int ask(const std::string& what, const TaskInfo& info, int answer)
    {
        questions.push_back(what + " @" + zarn::toUtf8(info.title));
        return answer;
    }
};

class DriverControllerTest : public zarn::test::TempDirTest {
protected:
    DriverControllerTest() : TempDirTest("devices-controller") {}

    void SetUp() override
    {
        zarn::Thread::setMainThread();
        // The override holds for the whole process. It makes the controller look for firmware
        // below this test's own directory, and TearDown has to clear it again before the directory
        // is gone.
        zarn::documentsOverride() = root();
    }
    void TearDown() override
    {
        // Destroying the controller first lets its remaining callbacks be queued or dropped while
        // the dispatcher and the main thread mark still stand. The pump then empties the queue,
        // and the mark is taken away last.
        controller.reset();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::documentsOverride().clear();
        zarn::Thread::clearMainThread();
    }

    // Writes a small file into the folder the controller searches. The content plays no part in
    // the tests, since names and versions are read from the file name.
    void install(const std::string& name) { put("ZARN/VanticStudio/Firmware/" + name, "firmware " + name); }

    static std::vector<std::string> names(const std::vector<FirmwareFile>& files)
    {
        std::vector<std::string> out;
        for (const auto& each : files)
            out.push_back(zarn::toUtf8(zarn::fileName(each.path)));
        return out;
    }

    // The identity holds the model name padded to eight characters and then the version, as in
    // "VX24", four spaces and "01B05". The version can also be given apart from it, in
    // firmwareVersion, for a display whose identity carries none.
    static DeviceInfo device(std::shared_ptr<const Display::DriverInfo> model, std::string identity,
                             std::string firmwareVersion = {})
    {
        DeviceInfo info;
        info.driverInfo = std::move(model);
        info.identity = std::move(identity);
        info.firmwareVersion = std::move(firmwareVersion);
        return info;
    }

    // Each call makes a new factory with its own script, so two results are different displays to
    // a test that compares the pointers.
    std::shared_ptr<Display::testing::ScriptedDriverFactory> factory()
    {
        return std::make_shared<Display::testing::ScriptedDriverFactory>(
            std::make_shared<Display::testing::FakeDriverInfo>(), std::make_shared<Display::testing::DriverScript>());
    }

    // The device list as a refresh that found these displays leaves it.
    void list(std::vector<std::shared_ptr<Display::DriverFactory>> factories)
    {
        Display::DriverEnumerator::Result found;
        *found.factories = std::move(factories);
        // Calls the handler that a finished refresh would call, with no error, so the rows change
        // at once and on this thread.
        controller->deviceModel().onUpdateFinished(Error(), found);
    }

    ControllerTestDelegate delegate;
    // The controller keeps the delegate's address, so it is declared after it. Its constructor
    // already asks for the device list, before SetUp has run.
    std::unique_ptr<DriverController> controller = std::make_unique<DriverController>(nullptr, &delegate);
    std::shared_ptr<ControllerTestModel> vx24 =
        std::make_shared<ControllerTestModel>(std::vector<zarn::String>{u"VX24"}, std::vector<zarn::String>{u"OBD24"});
};

TEST_F(DriverControllerTest, WithoutADeviceOnlyThePlainTaskIsMade)
{
    EXPECT_FALSE(controller->hasDevice());
    EXPECT_EQ(controller->programClock(), nullptr);
    EXPECT_EQ(controller->eraseLog(), nullptr);
    EXPECT_EQ(controller->uploadFirmware(at("f.bin")), nullptr);
    EXPECT_EQ(controller->downloadSetup(at("s.zvs")), nullptr);
    EXPECT_EQ(controller->scanObd(), nullptr);
    EXPECT_TRUE(delegate.questions.empty());
    EXPECT_EQ(controller->driverFactory(), nullptr);

    // A plain task needs no display. It still gets the controller's service and the controller as
    // its callback, which is what a refresh of the list runs on while nothing is connected.
    auto refresh = controller->createTask(u"Refresh device list");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->info().title, u"Refresh device list");
    EXPECT_EQ(refresh->service(), &controller->service());
    EXPECT_EQ(refresh->callback(), controller.get());
    EXPECT_EQ(refresh->info().setup, nullptr);
}

TEST_F(DriverControllerTest, TheDeviceListIsAskedForAtConstruction)
{
    // Its answer waits for the GUI thread's dispatch, so the request shows.
    EXPECT_TRUE(controller->deviceModel().isUpdating());
}

TEST_F(DriverControllerTest, TheFirstTaskMakerFallsBackToTheListedDevice)
{
    // A simulated display listed first, a real one after it: the list makes
    // the real one current, the controller takes the first row.
    auto simulated = std::make_shared<Display::FakeDriverFactory>(std::make_shared<Display::testing::FakeDriverInfo>());
    // Listed second on purpose: the two choices below differ only because the model prefers a real
    // display and the controller goes by row order.
    auto real = factory();
    list({simulated, real});
    ASSERT_EQ(controller->deviceModel().currentDevice(), real);
    // Listing alone selects nothing. The fallback is taken when a maker needs a display, and it is
    // then stored, as the check after programClock shows.
    EXPECT_EQ(controller->selectedFactory(), nullptr);
    auto task = controller->programClock();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(controller->selectedFactory(), simulated);
    EXPECT_EQ(task->info().title, u"Program clock");
    EXPECT_EQ(task->driverFactory(), simulated);

    // A device chosen later replaces it; the list no longer counts.
    auto chosen = factory();
    controller->setSelectedFactory(chosen);
    EXPECT_EQ(controller->driverFactory(), chosen);
    // Emptying the list does not touch a display that was set explicitly, so hasDevice stays true
    // with no real row left.
    list({});
    EXPECT_TRUE(controller->hasDevice());
    EXPECT_EQ(controller->selectedFactory(), chosen);
}

TEST_F(DriverControllerTest, TheListsPlaceholderIsNoDevice)
{
    list({});
    // An empty result still leaves one row, the placeholder. The fallback to the first row has to
    // pass over it, or eraseLog would make a task for a display that does not exist.
    ASSERT_EQ(controller->deviceModel().rowCount(), 1);
    EXPECT_FALSE(controller->hasDevice());
    EXPECT_EQ(controller->eraseLog(), nullptr);
    EXPECT_EQ(controller->driverFactory(), nullptr);
}

TEST_F(DriverControllerTest, EachMakerTitlesItsTask)
{
    controller->setSelectedFactory(factory());
    auto clock = controller->programClock();
    auto erase = controller->eraseLog();
    auto firmware = controller->uploadFirmware(at("VX24_01B05.bin"));
    auto download = controller->downloadSetup(at("setup.zvs"));
    ASSERT_TRUE(clock && erase && firmware && download);
    EXPECT_EQ(clock->info().title, u"Program clock");
    EXPECT_EQ(erase->info().title, u"Erase log");
    EXPECT_EQ(firmware->info().title, u"Upload firmware");
    EXPECT_EQ(firmware->firmwarePath(), at("VX24_01B05.bin"));
    EXPECT_EQ(download->info().title, u"Download setup");
    EXPECT_EQ(download->targetPath(), at("setup.zvs"));
    // Of the four makers called so far, downloadSetup is the one that asks while the task is being
    // made. The others leave their questions to the running task.
    EXPECT_EQ(delegate.questions, (std::vector<std::string>{"save @Download setup"}));
    auto scan = controller->scanObd();
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->info().title, u"Scan Vehicle OBDII");
    // The makers return different task types, and a braced list needs one element type, hence the
    // casts to the common base. No task has been started, so isFinished must be false.
    for (const Display::Task* task : {static_cast<Display::Task*>(clock.get()), static_cast<Display::Task*>(erase.get()),
                                      static_cast<Display::Task*>(firmware.get()),
                                      static_cast<Display::Task*>(download.get())}) {
        EXPECT_EQ(task->service(), &controller->service());
        EXPECT_EQ(task->callback(), controller.get());
        EXPECT_FALSE(task->isFinished());
    }
}

TEST_F(DriverControllerTest, ACancelledSaveQuestionMakesNoDownload)
{
    controller->setSelectedFactory(factory());
    // The maker itself asks the question, so a cancelled answer comes out as a null task and
    // callers have to check for it.
    delegate.saveAnswer = 1;
    EXPECT_EQ(controller->downloadSetup(at("setup.zvs")), nullptr);
    EXPECT_EQ(delegate.questions, (std::vector<std::string>{"save @Download setup"}));
}

TEST_F(DriverControllerTest, QuestionsReachTheDelegateWithTheTaskAndItsAnswerComesBack)
{
    controller->setSelectedFactory(factory());
    auto task = controller->eraseLog();
    ASSERT_NE(task, nullptr);
    const DeviceInfo record = device(vx24, "VX24    01B05");
    FirmwareFile offered;
    offered.name = "VX24";
    // From here each callback the task would use is called directly. The answers must be those of
    // the delegate, 11 to 16 in this order, not values the controller made up.
    EXPECT_EQ(controller->confirmEraseLog(*task), 11);
    EXPECT_EQ(controller->confirmDisplayType(*task, record, 7), 12);
    EXPECT_EQ(controller->offerFirmwareUpdate(*task, record, offered), 13);
    EXPECT_EQ(controller->requireFirmwareUpdate(*task, record, offered), 14);
    // The required amount comes before the available one, so 10 and 5 are recorded as "memory
    // 10/5"; swapped arguments would read 5/10.
    EXPECT_EQ(controller->confirmMemory(*task, 10, 5), 15);
    EXPECT_EQ(controller->scanFinished(*task, u"scan.obdiilog"), 16);
    EXPECT_EQ(delegate.questions,
              (std::vector<std::string>{"erase @Erase log", "type7 @Erase log", "offer VX24 @Erase log",
                                        "require VX24 @Erase log", "memory 10/5 @Erase log",
                                        "scan scan.obdiilog @Erase log"}));
}

// The order the firmware list offers its files in: larger first numbers,
// then larger second numbers, an "x" separator before another at equal
// numbers, and files without a readable version last.
TEST_F(DriverControllerTest, FirmwareVersionsOrderNewestFirst)
{
    // The files of a case are installed in the order given, which differs from the order expected.
    // In the last case name order would put 03A01 before 03X01, so the result can come only from
    // the rule for the separator.
    const struct Case {
        const char* what;
        std::vector<const char*> files;
        std::vector<std::string> offered;
    } cases[] = {
        {"dots, x and a name",
         {"VX24_01.05.bin", "VX24_01x05.bin", "VX24_02.00.bin", "VX24_ab.xy.bin"},
         {"VX24_02.00.bin", "VX24_01x05.bin", "VX24_01.05.bin", "VX24_ab.xy.bin"}},
        {"second numbers", {"VX24_01.02.bin", "VX24_01.10.bin", "VX24_01.09.bin"},
         {"VX24_01.10.bin", "VX24_01.09.bin", "VX24_01.02.bin"}},
        {"upper-case X", {"VX24_03A01.bin", "VX24_03X01.bin"}, {"VX24_03X01.bin", "VX24_03A01.bin"}},
    };
    const DeviceInfo record = device(vx24, "VX24    01B05");
    auto task = controller->createTask(u"Upload firmware");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one temporary directory. Without this, files of an earlier case would
        // turn up in the next list.
        std::filesystem::remove_all(std::filesystem::path(zarn::toUtf8(at("ZARN/VanticStudio/Firmware"))));
        for (const char* name : c.files)
            install(name);
        EXPECT_EQ(names(controller->firmwareFiles(*task, record, 0)), c.offered);
    }
}

TEST_F(DriverControllerTest, FirmwareFilesAreTheModelsBinFilesNewestFirst)
{
    // Beside the usable names there are near misses: a prefix in lower case, an extension in upper
    // case, a further extension after .bin, another model's prefix, and an applet. Prefix and
    // extension are compared with case, so the first two are left out as well.
    for (const char* name : {"VX24_01B05.bin", "VX24_01X05.bin", "VX24_01C05.bin", "VX24_02A00.bin",
                             "VX24_nover.bin", "VX24.bin", "vx24_03A00.bin", "VX24_04A00.BIN", "VX24_05A00.bin.old",
                             "VX35_06A00.bin", "OBD24_01A02.bin"})
        install(name);
    // Putting a file inside creates a folder whose own name looks like a firmware file. The search
    // must take regular files only, or this one would head the list as the newest.
    put("ZARN/VanticStudio/Firmware/VX24_07A00.bin/inner.bin");
    const DeviceInfo record = device(vx24, "VX24    01B05");
    auto task = controller->createTask(u"Upload firmware");

    // 01X05 is newer than 01B05 and 01C05, which are equal (name order stands);
    // files without a version come last.
    EXPECT_EQ(names(controller->firmwareFiles(*task, record, 0)),
              (std::vector<std::string>{"VX24_02A00.bin", "VX24_01X05.bin", "VX24_01B05.bin", "VX24_01C05.bin",
                                        "VX24.bin", "VX24_nover.bin"}));
    // Kind 1 goes by the applet prefixes, so the same folder gives a different file. A kind
    // without prefixes and a record without a model both give an empty list.
    EXPECT_EQ(names(controller->firmwareFiles(*task, record, 1)), (std::vector<std::string>{"OBD24_01A02.bin"}));
    EXPECT_TRUE(controller->firmwareFiles(*task, record, 2).empty());
    EXPECT_TRUE(controller->firmwareFiles(*task, device(nullptr, "VX24    01B05"), 0).empty());

    const auto files = controller->firmwareFiles(*task, record, 0);
    EXPECT_EQ(files[0].name, "VX24");
    // The text keeps the five characters from the file name, leading zero included, while ordering
    // works on the two numbers.
    EXPECT_EQ(files[0].version.text(), "02A00");
    EXPECT_EQ(files[0].path, at("ZARN/VanticStudio/Firmware/VX24_02A00.bin"));
    // A separator of 0 marks a file name in which no version could be read; such files stand at
    // the end of the list.
    EXPECT_EQ(files.back().version.separator(), 0);
}

TEST_F(DriverControllerTest, NewerFirmwareRules)
{
    // The higher of the two files is the candidate in each case below, and it is returned when the
    // display's version is older or unknown.
    install("VX24_02A05.bin");
    install("VX24_01B05.bin");
    auto none = std::make_shared<ControllerTestModel>(std::vector<zarn::String>{}, std::vector<zarn::String>{});
    // The display's version is compared with 02A05. 01B05 has the smaller first number, so the
    // file is offered. 02X05 has equal numbers but an X, which ranks higher, so nothing is. 02B05
    // counts as equal, since other separators do not rank among themselves. With no version in
    // either field the file is offered, but a version starting with N rules out an update, whether
    // or not the rest can be read.
    const struct {
        const char* what;
        DeviceInfo record;
        const char* expected;
    } cases[] = {
        {"older version", device(vx24, "VX24    01B05"), "VX24_02A05.bin"},
        {"same version", device(vx24, "VX24    02A05"), ""},
        {"newer version", device(vx24, "VX24    03A00"), ""},
        {"an X build of the same numbers is newer", device(vx24, "VX24    02X05"), ""},
        {"same numbers, another separator", device(vx24, "VX24    02B05"), ""},
        {"no version known", device(vx24, "VX24"), "VX24_02A05.bin"},
        {"five-character version text", device(vx24, "VX24", "01A01"), "VX24_02A05.bin"},
        {"old boot loader", device(vx24, "VX24    N0000"), ""},
        {"old boot loader, nothing known", device(vx24, "VX24    N?"), ""},
        {"model without firmware files", device(none, "VX24    01B05"), ""},
        {"no descriptor", device(nullptr, "VX24    01B05"), ""},
    };
    for (const auto& c : cases) {
        const FirmwareFile newer = controller->newerFirmware(c.record);
        EXPECT_EQ(zarn::toUtf8(zarn::fileName(newer.path)), c.expected) << c.what;
        // No newer file is reported as an empty record: the path is empty, and the version must be
        // unset too, not left over from a file that was looked at and rejected.
        if (*c.expected == 0) {
            EXPECT_EQ(newer.version.separator(), 0) << c.what;
        }
    }
}

TEST_F(DriverControllerTest, NoInstalledFirmwareIsNoNewerFirmware)
{
    // Nothing was installed, so the firmware folder does not even exist. That has to count as an
    // empty list, not as a failure.
    EXPECT_EQ(controller->newerFirmware(device(vx24, "VX24")).path, u"");
    EXPECT_TRUE(controller->firmwareFiles(*controller->createTask(u"t"), device(vx24, "VX24"), 0).empty());
}

TEST_F(DriverControllerTest, TheVersionOrderOfFirmwareFiles)
{
    // The comparison is strict: equal versions are not older in either direction. 01B05 and 01C05
    // give false both ways, as do 01X05 and 01x05, and a sort by this rule treats each pair as
    // equal.
    const struct {
        const char* a;
        const char* b;
        bool older;
    } cases[] = {
        {"01B05", "02A00", true},  {"02A00", "01B05", false}, {"01B04", "01B05", true}, {"01B05", "01X05", true},
        {"01B05", "01x05", true},  {"01X05", "01B05", false}, {"01B05", "01C05", false}, {"01C05", "01B05", false},
        {"01X05", "01x05", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOlderFirmware(NumberPair(c.a), NumberPair(c.b)), c.older) << c.a << " " << c.b;
}

TEST_F(DriverControllerTest, AFirmwareFileNameGivesNameAndVersion)
{
    // The marks between name and version are dropped, whether one underscore or two hyphens.
    // "ab01.bin" has no version and keeps its full file name as the name, while a .txt file and
    // "a.bin" give no name at all.
    const struct {
        const char* path;
        const char* name;
        const char* version;
        char separator;
    } cases[] = {
        {"/fw/VX24_01V05.bin", "VX24", "01V05", 'V'},
        {"/fw/VX24--01x05.bin", "VX24", "01x05", 'x'},
        {"/fw/ab01.bin", "ab01.bin", "", 0},
        {"/fw/VX24_01V05.txt", "", "", 0},
        {"a.bin", "", "", 0},
    };
    for (const auto& c : cases) {
        const auto parsed = FirmwareFile::fromPath(zarn::fromUtf8(std::string_view(c.path)));
        EXPECT_EQ(parsed.name, c.name) << c.path;
        EXPECT_EQ(parsed.version.text(), c.version) << c.path;
        EXPECT_EQ(parsed.version.separator(), c.separator) << c.path;
        // The path is kept in each case, even when no name or version could be read from it.
        EXPECT_EQ(parsed.path, zarn::fromUtf8(std::string_view(c.path)));
    }
}

// The controller's end stops its thread: a task whose work is still queued
// ends as aborted, and the destructor returns once the command in hand has.
TEST_F(DriverControllerTest, TheControllersEndAbortsQueuedWork)
{
    controller->setSelectedFactory(factory());
    Display::testing::Gate entered;
    Display::testing::Gate release;
    bool blockerCompleted = false;
    Display::DriverService& service = controller->service();
    // This command occupies the service thread until release opens, so whatever is posted after it
    // must stay in the queue.
    service.post(Display::makeCommand(
        [&] {
            entered.open();
            release.wait();
            return Error();
        },
        [&blockerCompleted](const Error&) { blockerCompleted = true; }));
    auto task = controller->programClock();
    ASSERT_NE(task, nullptr);
    task->start();
    // Waiting here makes the count below exact. Once the blocker has been taken from the queue and
    // is running, the clock task's command is the single one left; counted earlier, the blocker
    // could still be in it.
    entered.wait();
    ASSERT_EQ(service.queuedCount(), 1u);
    // The command in hand returns only once the stop has come.
    std::thread releaser([&service, &release] {
        while (service.isRunning())
            std::this_thread::yield();
        release.open();
    });
    controller.reset();
    releaser.join();
    // No dispatcher is pumped between the reset and this check, so the blocker's completion must
    // have been delivered by the time the destructor returned.
    EXPECT_TRUE(blockerCompleted);
    // The test shares ownership of the task, so its state and result can still be read after the
    // controller is gone.
    EXPECT_EQ(task->state().load(), Job::Aborted);
    EXPECT_EQ(task->result().code, Error::Aborted);
}

} // namespace
