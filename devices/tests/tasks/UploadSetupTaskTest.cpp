/*
 * Runs the setup upload task against a simulated display on a tcp link, or a scripted driver where
 * the place of a cancel matters, and checks what was sent and asked. An open setup is saved to a
 * temporary copy, exported to a binary and programmed; the original and the logger setup can
 * follow. The fixture replaces the export and the naming of temporary files with hooks that write
 * small files and record their paths. Hooks, callback and their lists last for the whole test, so
 * a test with several cases clears the lists it compares.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/drivers/DriverFactory.h"
#include "devices/tasks/UploadSetupTask.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/testing/FakeDriver.h"
#include "opalite/Session.h"
#include "opalite/ValueAccessors.h"
#include "opalite5/op5.h"
#include "setup/displays/DisplayTypeInfo.h"
#include "setup/document/SetupModel.h"
#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"
#include "../service/ServiceThreadTest.h"

namespace {

using Display::Error;
using Display::simdisplay::SimDisplay;
using zarn::logging::Level;

// The type of the setups created here. makeTask() gives the device the same type unless a test
// wants a mismatch.
constexpr uint16_t kUploadTestType = 1;
// Each code is compared with a request header's first element or with an upload's code. The erase
// shows up only among the requests.
constexpr int kUploadSetupCode = 2;
constexpr int kUploadFirmwareCode = 1;
constexpr int kUploadOriginalCode = 15;
constexpr int kEraseOriginalCode = 17;
constexpr int kUploadLogSetupCode = 18;
const char* const kUploadWaitLine = "Waiting for device.  This may take as long as a minute...";

// The upload task compares this type with that of the setup, and a difference leads to
// confirmDisplayType(). The logger flag decides whether a logger setup is exported too.
class UploadTestModel : public Display::testing::FakeDriverInfo {
public:
    UploadTestModel(uint16_t type, bool logger) : type_(type), logger_(logger) {}
    uint16_t type() const override { return type_; }
    bool isLogger() const override { return logger_; }

private:
    uint16_t type_;
    bool logger_;
};

// Opens a driver on the fixture's link. The link is held by reference, so a test that replaces it
// needs a new factory, which makeTask() provides.
class UploadSimLinkFactory : public Display::DriverFactory {
public:
    UploadSimLinkFactory(std::shared_ptr<const Display::DriverInfo> info, Display::simdisplay::SimDisplayLink& link)
        : info_(std::move(info)), link_(link)
    {
    }
    Display::OpenResult open() override
    {
        auto driver = link_.open(info_);
        // A link that gives no driver is turned into NotOpen, so the task sees an error and not a
        // success with a null driver.
        if (!driver)
            return Display::makeOpenResult(Error(Error::NotOpen), nullptr);
        return Display::makeOpenResult(Error(), std::move(driver));
    }
    std::shared_ptr<const Display::DriverInfo> driverInfo() const override { return info_; }
    // Sameness is object identity: two factories on one link count as different devices.
    bool isSameDevice(const DriverFactory& other) const override { return &other == this; }

private:
    std::shared_ptr<const Display::DriverInfo> info_;
    Display::simdisplay::SimDisplayLink& link_;
};

// Set answers to the task's questions, each question counted.
class UploadTestCallback : public Display::testing::FakeTaskCallback {
public:
    int confirmMemory(Display::Task&, uint64_t required, uint64_t available) override
    {
        questions.push_back("memory " + std::to_string(required) + "/" + std::to_string(available));
        return memoryAnswer;
    }
    int confirmDisplayType(Display::Task&, const Display::DeviceInfo&, uint16_t type) override
    {
        // The number is the setup's type and not the device's: a setup of type 1 sent to a device
        // of type 7 records "type 1".
        questions.push_back("type " + std::to_string(type));
        return typeAnswer;
    }
    int offerFirmwareUpdate(Display::Task&, const Display::DeviceInfo&, const FirmwareFile&) override
    {
        questions.push_back("firmware");
        return firmwareAnswer;
    }
    // The file stays empty unless a test sets it, and then no update is offered.
    FirmwareFile newerFirmware(const Display::DeviceInfo&) override { return firmware; }

    std::vector<std::string> questions;
    // The defaults let an upload through: 2 accepts the memory and type questions, and 3 skips the
    // firmware update. For the firmware question 2 accepts the update. 1 cancels in each of the
    // three.
    int memoryAnswer = 2;
    int typeAnswer = 2;
    int firmwareAnswer = 3;
    FirmwareFile firmware;
};

class UploadSetupTaskTest : public ServiceThreadTest {
protected:
    UploadSetupTaskTest() : ServiceThreadTest("devices-upload-setup") {}

    void SetUp() override
    {
        ServiceThreadTest::SetUp();
        // The task's own copy and the files of the export hook below both take their names here,
        // so madeTemps covers both. The counter is not reset when a test clears the list, so names
        // do not repeat within a test.
        Display::installUploadTempFileName([this] {
            const zarn::String path = at("temp-" + std::to_string(++tempCount) + ".tmp");
            madeTemps.push_back(path);
            return path;
        });
        Display::installUploadSetupExport([this](const Display::ExportSetupParams& params) {
            exportedFrom.push_back(params.setupFile);
            Display::ExportedSetupInfo info;
            // The binary takes the next temporary name and, if asked for, the logger setup the one
            // after. The source path was recorded before anything is written.
            info.binaryFile = Display::uploadTempFileName();
            const std::string binary = "BIN" + std::string(binaryBytes, 'b');
            zarn::writeFileBytes(info.binaryFile, binary.data(), binary.size());
            info.binarySize = binary.size();
            // This size is only reported and no such data is written. A test can exceed the
            // display's memory without making a large file.
            info.fontTableSize = fontTableSize;
            info.imageSize = 0;
            if (params.withLoggerSetup) {
                info.loggerSetupFile = Display::uploadTempFileName();
                zarn::writeFileBytes(info.loggerSetupFile, "LOG", 3);
            }
            return std::make_tuple(Error(), info);
        });
    }
    void TearDown() override
    {
        // Both hooks are installed program-wide and hold this fixture's address, so they are
        // emptied before the fixture goes away.
        Display::installUploadSetupExport({});
        Display::installUploadTempFileName({});
        ServiceThreadTest::TearDown();
    }

    // Builds a task on the current link and connects its messages before it can start. Without a
    // setup the task has only the file named in the options to work from. Each call sets
    // callback.factory anew, so a test that wants another driver must replace the factory after
    // this call and before start().
    std::shared_ptr<Display::UploadSetupTask> makeTask(const Display::UploadSetupOptions& options,
                                                        uint16_t deviceType = kUploadTestType, bool logger = false,
                                                        std::shared_ptr<SetupModel> setup = {})
    {
        factory = std::make_shared<UploadSimLinkFactory>(std::make_shared<UploadTestModel>(deviceType, logger), *link);
        callback.factory = factory;
        Display::TaskArgs args;
        args.service = &service;
        args.callback = &callback;
        args.info.title = u"Upload setup";
        args.info.setup = std::move(setup);
        auto task = std::make_shared<Display::UploadSetupTask>(args, options);
        task->message.connect([this](Level, const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); });
        return task;
    }

    // Saving gives the open model a file of its own, which the task later reports as its original
    // file. A failed save is noted but the model is still returned.
    std::shared_ptr<SetupModel> savedSetup(const std::string& name)
    {
        auto model = SetupModel::createNew(kUploadTestType);
        EXPECT_TRUE(model->saveAs(at(name)));
        return model;
    }

    std::vector<int> uploadCodes() const
    {
        std::vector<int> codes;
        for (const auto& upload : display->uploads())
            codes.push_back(upload.code);
        return codes;
    }
    std::string uploaded(int code) const
    {
        for (const auto& upload : display->uploads())
            if (upload.code == code)
                return std::string(upload.bytes.begin(), upload.bytes.end());
        return "<none>";
    }
    // Searches the requests and not the uploads, because the erase of the original setup does not
    // appear in uploadCodes().
    bool requested(int code) const
    {
        for (const auto& header : display->requests())
            if (header[0] == code)
                return true;
        return false;
    }
    // Looks only at paths handed out since madeTemps was last cleared. A path that was never
    // written counts as gone, so some tests also check how many names were handed out.
    bool tempsRemain() const
    {
        for (const zarn::String& path : madeTemps)
            if (std::filesystem::exists(zarn::toUtf8(path)))
                return true;
        return false;
    }
    // The display reads its length from the first word of an original or
    // logger setup, so the driver sends the size there.
    std::string sentAsSized(const zarn::String& path) const
    {
        std::vector<uint8_t> bytes;
        zarn::readFileBytes(path, bytes);
        const auto size = static_cast<uint32_t>(bytes.size());
        // Writes the size in little-endian order: a file of 5000 bytes would start with 88 13 00
        // 00. A file shorter than four bytes is patched only as far as it reaches.
        for (size_t i = 0; i < 4 && i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(size >> (8 * i));
        return std::string(bytes.begin(), bytes.end());
    }

    // uploaded() needs the bytes to be kept. This initialiser runs once per test, so a test that
    // puts in another display and compares bytes must switch the keeping on again.
    std::shared_ptr<SimDisplay> display = [] {
        auto made = std::make_shared<SimDisplay>();
        made->setKeepUploadBytes(true);
        return made;
    }();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link = Display::simdisplay::makeLink("tcp", display);
    std::shared_ptr<UploadSimLinkFactory> factory;
    UploadTestCallback callback;
    std::vector<std::string> lines;
    std::vector<zarn::String> madeTemps;
    std::vector<zarn::String> exportedFrom;
    int tempCount = 0;
    // The export hook reads this and fontTableSize when it runs, so a test can change them up to
    // the start of the task.
    size_t binaryBytes = 5000;
    uint64_t fontTableSize = 0;
};

TEST_F(UploadSetupTaskTest, TheOpenSetupIsCopiedExportedAndProgrammedWithItsOriginalErased)
{
    auto setup = savedSetup("open.vx24.zvs");
    // With default options the setup comes from the open model passed here.
    auto task = makeTask({}, kUploadTestType, false, setup);
    task->start();
    ASSERT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    EXPECT_EQ(task->originalFile(), at("open.vx24.zvs"));
    ASSERT_EQ(exportedFrom.size(), 1u);
    // The task exports the copy and not the user's file. The copy takes the first temporary name,
    // the exported binary the second.
    EXPECT_EQ(exportedFrom[0], madeTemps.front());
    EXPECT_EQ(task->setupHash().size(), 40u);
    // enableSetupDownload is off by default, so the original kept in the display is erased and no
    // new one is sent.
    EXPECT_TRUE(requested(kEraseOriginalCode));
    EXPECT_EQ(uploadCodes(), (std::vector<int>{kUploadSetupCode}));
    EXPECT_EQ(uploaded(kUploadSetupCode), "BIN" + std::string(binaryBytes, 'b'));
    EXPECT_TRUE(callback.questions.empty());
    // The order is part of the check: the copy is saved before the driver opens, the export waits
    // for the device information, and the streams open once the exported files exist. The size
    // shown is 3 + 5000 = 5003 bytes, and 5003 / 1024 gives 4.89.
    EXPECT_EQ(lines, (std::vector<std::string>{"Starting task: Upload setup", "Saving setup to temporary file",
                                               "Opening display driver", "Reading bootloader version", "01B01",
                                               "Reading device information", "Firmware: VX6-43  01X00",
                                               "Serial: 1234", "Reading device information",
                                               "Firmware: VX6-43  01X00", "Serial: 1234", "Exporting setup",
                                               "Opening file streams", "Erasing original setup",
                                               "Programming setup (4.89 KiB)", kUploadWaitLine}));
    EXPECT_DOUBLE_EQ(task->progress(), 1.0);
}

// The scripted driver reads block by block, so the cancel's place is exact.
TEST_F(UploadSetupTaskTest, ACancelStopsTheTransferAtTheNextBlock)
{
    Display::UploadSetupOptions options;
    // This adds an upload of the original after the binary. Its absence at the end shows that the
    // cancel ended the whole sequence and not only the current transfer.
    options.enableSetupDownload = true;
    auto task = makeTask(options, kUploadTestType, false, savedSetup("cancel.vx24.zvs"));
    auto script = std::make_shared<Display::testing::DriverScript>();
    // The exported binary has 5003 bytes, so it takes five blocks, four full and one of 907.
    // Blocks are therefore still to come when the cancel arrives.
    script->blockSize = 1024;
    // The script keeps the handler, so the handler holds the task weakly and does not prolong its
    // life.
    std::weak_ptr<Display::UploadSetupTask> weak = task;
    script->onCall = [weak](const std::string& call) {
        if (call == "uploadSetup#1")
            if (auto running = weak.lock())
                running->cancel();
    };
    // Takes the place of the factory that makeTask() has just set. The model has the setup's type,
    // so no type question gets in the way.
    callback.factory = std::make_shared<Display::testing::ScriptedDriverFactory>(
        std::make_shared<UploadTestModel>(kUploadTestType, false), script);
    task->start();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->state().load(), Job::Aborted);
    const std::vector<std::string> calls = script->callList();
    // The cancel is set during call #1 and must be noticed before the next block is sent.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "uploadSetup#2"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "uploadOriginalSetup"), calls.end());
    EXPECT_FALSE(tempsRemain());
}

TEST_F(UploadSetupTaskTest, TemporaryFilesAreRemovedWhenTheTaskEnds)
{
    const struct {
        const char* what;
        int memoryAnswer;
        int state;
    } cases[] = {{"sent", 2, Job::Succeeded}, {"refused", 1, Job::Aborted}};
    // A reported font table of 30 MiB takes the setup over the memory limit, so the question is
    // asked in both cases. It comes after the export, when the temporary files already exist, so
    // the refusal tests their removal too.
    fontTableSize = 30u * 1024u * 1024u;
    for (const auto& c : cases) {
        madeTemps.clear();
        callback.memoryAnswer = c.memoryAnswer;
        auto task = makeTask({}, kUploadTestType, true, savedSetup("temps.vx24.zvs"));
        task->start();
        task->wait();
        EXPECT_EQ(task->state().load(), c.state) << c.what;
        // Three names: the copy of the open setup, the exported binary and the logger setup, which
        // is exported because the model is a logger.
        EXPECT_EQ(madeTemps.size(), 3u) << c.what;
        EXPECT_FALSE(tempsRemain()) << c.what;
    }
}

TEST_F(UploadSetupTaskTest, TheOriginalAndTheLoggerSetupFollowTheBinaryWhenAsked)
{
    // put() only makes an empty file and gives its path; saveAs() then writes a real setup over
    // it.
    const zarn::String given = put("given.vx24.zvs", "");
    SetupModel::createNew(kUploadTestType)->saveAs(given);
    Display::UploadSetupOptions options;
    options.setupFile = given;
    options.enableSetupDownload = true;
    auto task = makeTask(options, kUploadTestType, true);
    task->start();
    ASSERT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    EXPECT_FALSE(requested(kEraseOriginalCode));
    // The binary goes first, then the original, then the logger setup.
    EXPECT_EQ(uploadCodes(), (std::vector<int>{kUploadSetupCode, kUploadOriginalCode, kUploadLogSetupCode}));
    EXPECT_EQ(uploaded(kUploadOriginalCode), sentAsSized(given));
    // A file given in the options is exported directly, without the copy made for an open setup.
    // It belongs to the user, so it must still be there after the temporary files are removed.
    EXPECT_EQ(exportedFrom, (std::vector<zarn::String>{given}));
    EXPECT_TRUE(std::filesystem::exists(zarn::toUtf8(given)));
}

TEST_F(UploadSetupTaskTest, ARawBinaryIsProgrammedAsItIsWithoutExportOrQuestions)
{
    const std::string bytes(3000, 'r');
    Display::UploadSetupOptions options;
    options.setupFile = put("raw.bin", bytes);
    options.rawSetup = true;
    // A logger setup given this way is sent although the model here is not a logger.
    options.rawLoggerSetup = put("raw.log", "LOGGER");
    // Type 99 differs from the test type, but a raw binary brings up no type question.
    auto task = makeTask(options, 99);
    task->start();
    ASSERT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    EXPECT_TRUE(exportedFrom.empty());
    EXPECT_TRUE(callback.questions.empty());
    EXPECT_EQ(uploaded(kUploadSetupCode), bytes);
    EXPECT_EQ(uploadCodes(), (std::vector<int>{kUploadSetupCode, kUploadLogSetupCode}));
    EXPECT_TRUE(std::filesystem::exists(zarn::toUtf8(options.setupFile)));
}

TEST_F(UploadSetupTaskTest, ARawContainerGivesItsBinaryOrFailsWithoutOne)
{
    const std::string bytes = "container binary";
    const zarn::String container = at("container.store");
    {
        // The inner block ends the session before the task opens the container.
        Opalite5::Session session;
        OP5_ITEM item = Opalite5::appendItem(session.root(), 23);
        ASSERT_NE(item, nullptr);
        // The binary is stored as a value of an item directly under the root, and the upload below
        // must consist of exactly these bytes.
        ASSERT_EQ(OP5_setValue(item, 1063, bytes.data(), static_cast<uint32_t>(bytes.size())), OP5_OK);
        ASSERT_EQ(session.saveToFile(container), OP5_OK);
    }
    Display::UploadSetupOptions options;
    options.setupFile = container;
    options.rawSetup = true;
    auto task = makeTask(options);
    task->start();
    ASSERT_TRUE(task->wait()) << zarn::toUtf8(task->errorText());
    EXPECT_EQ(uploaded(kUploadSetupCode), bytes);
    // The one temporary file is for the binary taken out of the container; the container itself is
    // not copied.
    EXPECT_EQ(madeTemps.size(), 1u);
    EXPECT_FALSE(tempsRemain());

    // An ordinary setup file holds no such binary. With rawSetup still on, the task must fail and
    // not program the file as it is.
    SetupModel::createNew(kUploadTestType)->saveAs(at("plain.vx24.zvs"));
    options.setupFile = at("plain.vx24.zvs");
    auto invalid = makeTask(options);
    invalid->start();
    EXPECT_FALSE(invalid->wait());
    EXPECT_EQ(invalid->result().code, Error::Failed);
    EXPECT_EQ(invalid->errorText(), u"Invalid raw setup");
}

TEST_F(UploadSetupTaskTest, WithoutAFileOrAnOpenSetupTheTaskFails)
{
    // Neither the options name a file nor is a setup open, so the task has no source and ends with
    // an error.
    auto task = makeTask({});
    task->start();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->errorText(), u"Invalid setup pointer");
}

TEST_F(UploadSetupTaskTest, AnotherDisplayTypeIsAskedBeforeTheExport)
{
    const struct {
        int answer;
        int state;
        size_t exports;
    } cases[] = {{1, Job::Aborted, 0}, {2, Job::Succeeded, 1}};
    for (const auto& c : cases) {
        exportedFrom.clear();
        callback.questions.clear();
        callback.typeAnswer = c.answer;
        // The device has type 7 and the setup type 1. Answer 1 aborts with no export, which shows
        // that the question comes first; answer 2 goes on to a single export.
        auto task = makeTask({}, 7, false, savedSetup("typed.vx24.zvs"));
        task->start();
        task->wait();
        EXPECT_EQ(task->state().load(), c.state) << c.answer;
        EXPECT_EQ(callback.questions, (std::vector<std::string>{"type 1"}));
        EXPECT_EQ(exportedFrom.size(), c.exports);
    }
}

TEST_F(UploadSetupTaskTest, NewerFirmwareIsOfferedOrForced)
{
    const zarn::String firmwarePath = put("VX24_01B09.bin", "new firmware");
    callback.firmware = FirmwareFile::fromPath(firmwarePath);
    // In the "forced" case the answer is 1, which would cancel if the question were asked, so its
    // success proves that accept skips the question. Where firmware is sent, it goes before the
    // setup.
    const struct {
        const char* what;
        bool accept;
        int answer;
        int state;
        std::vector<std::string> questions;
        std::vector<int> uploads;
    } cases[] = {
        {"skipped", false, 3, Job::Succeeded, {"firmware"}, {kUploadSetupCode}},
        {"offered", false, 2, Job::Succeeded, {"firmware"}, {kUploadFirmwareCode, kUploadSetupCode}},
        {"cancelled", false, 1, Job::Aborted, {"firmware"}, {}},
        {"forced", true, 1, Job::Succeeded, {}, {kUploadFirmwareCode, kUploadSetupCode}},
    };
    for (const auto& c : cases) {
        // Uploads add up in a display, so each case gets a new one, and the keeping of bytes has
        // to be switched on again for the comparison below.
        display = std::make_shared<SimDisplay>();
        display->setKeepUploadBytes(true);
        link = Display::simdisplay::makeLink("tcp", display);
        callback.questions.clear();
        callback.firmwareAnswer = c.answer;
        Display::UploadSetupOptions options;
        options.acceptFirmwareUpdate = c.accept;
        auto task = makeTask(options, kUploadTestType, false, savedSetup("fw.vx24.zvs"));
        task->start();
        task->wait();
        EXPECT_EQ(task->state().load(), c.state) << c.what << ": " << zarn::toUtf8(task->errorText());
        EXPECT_EQ(callback.questions, c.questions) << c.what;
        EXPECT_EQ(uploadCodes(), c.uploads) << c.what;
        // Two uploads mean that the firmware went out too, so its content can be compared.
        if (c.uploads.size() == 2) {
            EXPECT_EQ(uploaded(kUploadFirmwareCode), "new firmware") << c.what;
        }
    }
}

TEST_F(UploadSetupTaskTest, MemoryIsAskedOnlyWhenTheSetupExceedsIt)
{
    DisplayTypeInfo description;
    description.setType(kUploadTestType);
    // The limit is read from the type's description and not written as a number, so the cases
    // follow it if it changes.
    const uint64_t available = description.memoryLimitB;
    // The size of the fake export: 3 bytes of "BIN" and 5000 of filling, 5003 in all. It must
    // match what the hook in SetUp() writes.
    const uint64_t binary = 3 + binaryBytes;
    // These cases test the exact boundary. Binary and font table together equal to the limit bring
    // no question; one byte more does. The first case carries the cancelling answer 1, so it would
    // abort if the task asked at equality.
    const struct {
        uint64_t fontTable;
        int answer;
        int state;
        size_t questions;
    } cases[] = {
        {available - binary, 1, Job::Succeeded, 0},
        {available - binary + 1, 2, Job::Succeeded, 1},
        {available - binary + 1, 1, Job::Aborted, 1},
    };
    for (const auto& c : cases) {
        display = std::make_shared<SimDisplay>();
        // Only the presence of uploads is checked here, so the new display need not keep their
        // bytes.
        link = Display::simdisplay::makeLink("tcp", display);
        callback.questions.clear();
        callback.memoryAnswer = c.answer;
        fontTableSize = c.fontTable;
        auto task = makeTask({}, kUploadTestType, false, savedSetup("memory.vx24.zvs"));
        task->start();
        task->wait();
        EXPECT_EQ(task->state().load(), c.state) << c.fontTable;
        EXPECT_EQ(callback.questions.size(), c.questions) << c.fontTable;
        // A refusal must leave the display without any upload, not merely end the task as aborted.
        EXPECT_EQ(display->uploads().empty(), c.state != Job::Succeeded) << c.fontTable;
    }
}

} // namespace
