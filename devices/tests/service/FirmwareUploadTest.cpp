/*
 * Runs a short task that opens a scripted driver, reads the device information and programs one
 * file, then compares the posted lines, the end state and the driver calls. Each step starts from
 * the after... hook of the one before, so a failure or a cancel cuts the chain at that point. The
 * driver calls run on the fixture's service thread, while wait() on the test thread brings the
 * task to its end. The last test checks the checksum function alone, against fixed digests.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/base/FirmwareChecksum.h"
#include "devices/transport/Stream.h"
#include "devices/service/Task.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/base/Exception.h"
#include "ServiceThreadTest.h"

namespace {

using Display::Error;
using Display::testing::DriverScript;
using Display::testing::FakeDriverInfo;
using Display::testing::FakeTaskCallback;
using Display::testing::ScriptedDriverFactory;
using zarn::logging::Level;

// A model of a set display type (7 shows the FIA checksum, 0 does not).
class FirmwareTestModel : public FakeDriverInfo {
public:
    explicit FirmwareTestModel(uint16_t type) : type_(type) {}
    uint16_t type() const override { return type_; }

private:
    uint16_t type_;
};

// Opens the driver, reads the device information and programs one file.
class FirmwareStepTask : public Display::Task {
public:
    FirmwareStepTask(Display::TaskArgs args, zarn::String path) : Task(std::move(args)), path_(std::move(path)) {}

    void start() override
    {
        logStart();
        asyncOpenDriver([this] { getDeviceInfo(); });
    }

    // Must be set before start(), since the hook reads it while the task runs.
    bool cancelFirst = false;
    // What uploadFirmware returned. It stays null when the file can't be read.
    std::shared_ptr<Display::Stream> stream;

protected:
    void afterGetDeviceInfo() override
    {
        // Cancelling between the two steps shows where a cancel takes effect: uploadFirmware still
        // opens the file and posts its lines, but the driver is never called.
        if (cancelFirst)
            cancel();
        stream = uploadFirmware(path_);
    }
    void afterUploadFirmware() override { finish(Error()); }

private:
    zarn::String path_;
};

class FirmwareUploadTest : public ServiceThreadTest {
protected:
    FirmwareUploadTest() : ServiceThreadTest("devices-firmware") {}

    std::shared_ptr<FirmwareStepTask> makeTask(uint16_t type, const zarn::String& path)
    {
        // Each task gets a factory with its own model, but they share one script, so the calls of
        // several tasks in a test add up in the same list.
        factory = std::make_shared<ScriptedDriverFactory>(std::make_shared<FirmwareTestModel>(type), script);
        callback.factory = factory;
        Display::TaskArgs args;
        args.service = &service;
        args.callback = &callback;
        args.info.title = u"Upload firmware";
        auto task = std::make_shared<FirmwareStepTask>(std::move(args), path);
        task->message.connect([this](Level, const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); });
        return task;
    }

    // The lines from "Opening firmware" on.
    std::vector<std::string> firmwareLines() const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            // With position 0, rfind tests for a prefix without searching the rest of the line. If
            // no line matches, the result is empty and the comparison in the test fails.
            if (lines[i].rfind("Opening firmware", 0) == 0)
                return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
        }
        return {};
    }

    size_t uploadCalls()
    {
        size_t count = 0;
        for (const auto& call : script->callList())
            count += call == "uploadFirmware";
        return count;
    }

    std::shared_ptr<DriverScript> script = std::make_shared<DriverScript>();
    std::shared_ptr<ScriptedDriverFactory> factory;
    FakeTaskCallback callback;
    std::vector<std::string> lines;
};

TEST_F(FirmwareUploadTest, TheChecksumLineComesOnlyForModelsThatShowIt)
{
    // 14 characters, which is where "14 B" in the expected lines comes from. The checksum is
    // computed, not written out, because the short form uses the prefix block of the build.
    const std::string image = "firmware image";
    const std::string checksum = Display::firmwareFiaChecksum(std::vector<uint8_t>(image.begin(), image.end()));
    const struct {
        uint16_t type;
        std::vector<std::string> expected;
    } cases[] = {
        {0,
         {"Opening firmware: TWB8D_01B05.bin", "Programming firmware (14 B)", "Successfully programmed firmware."}},
        {7,
         {"Opening firmware: TWB8D_01B05.bin", "Firmware FIA checksum: " + checksum, "Programming firmware (14 B)",
          "Successfully programmed firmware."}},
    };
    const zarn::String path = put("TWB8D_01B05.bin", image);
    for (const auto& c : cases) {
        // The fixture keeps appending to one list, so the lines of the previous case must go
        // first.
        lines.clear();
        auto task = makeTask(c.type, path);
        task->start();
        EXPECT_TRUE(task->wait()) << c.type;
        EXPECT_EQ(firmwareLines(), c.expected) << c.type;
        ASSERT_EQ(task->streams().size(), 1u);
        // The stream that uploadFirmware returns is the very one the task keeps in its list.
        EXPECT_EQ(task->streams()[0], task->stream);
        EXPECT_EQ(task->stream->name(), path);
        EXPECT_DOUBLE_EQ(task->progress(), 1.0);
    }
    // Two cases with one upload each, counted in the script they share.
    EXPECT_EQ(uploadCalls(), 2u);
}

TEST_F(FirmwareUploadTest, AnEmptyFileIsStillSent)
{
    // A size of 0 must not be taken for "nothing to do": the driver is called once, and the usual
    // lines appear.
    auto task = makeTask(0, put("empty.bin", ""));
    task->start();
    EXPECT_TRUE(task->wait());
    EXPECT_EQ(firmwareLines(), (std::vector<std::string>{"Opening firmware: empty.bin", "Programming firmware (0 B)",
                                                         "Successfully programmed firmware."}));
    EXPECT_EQ(uploadCalls(), 1u);
}

TEST_F(FirmwareUploadTest, ACancelBeforeSendingEndsAbortedWithNothingSent)
{
    auto task = makeTask(0, put("VX24_01B05.bin", "firmware image"));
    task->cancelFirst = true;
    task->start();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->state().load(), Job::Aborted);
    EXPECT_EQ(task->result().code, Error::Aborted);
    EXPECT_TRUE(task->result().text.empty());
    EXPECT_EQ(firmwareLines(), (std::vector<std::string>{"Opening firmware: VX24_01B05.bin",
                                                         "Programming firmware (14 B)", "Aborted"}));
    EXPECT_EQ(uploadCalls(), 0u);
}

TEST_F(FirmwareUploadTest, ADriverFailureEndsTheTaskWithoutTheSuccessLine)
{
    {
        // The fixture has already started the service thread, so the script is changed under its
        // lock.
        std::lock_guard guard(script->lock);
        script->errors["uploadFirmware"] = Error(Error::WriteDevice, u"cable pulled");
    }
    auto task = makeTask(0, put("VX24_01B05.bin", "firmware image"));
    task->start();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->state().load(), Job::Failed);
    EXPECT_EQ(task->errorText(), u"cable pulled");
    // The text given by the driver becomes the last line, where a success would have had its own
    // message.
    EXPECT_EQ(firmwareLines(), (std::vector<std::string>{"Opening firmware: VX24_01B05.bin",
                                                         "Programming firmware (14 B)", "cable pulled"}));
}

TEST_F(FirmwareUploadTest, AFileThatCannotBeReadFailsTheStep)
{
    // at() gives a path in the test's folder without creating the file, unlike put(), so opening
    // it fails before any upload is posted.
    auto task = makeTask(0, at("missing.bin"));
    task->start();
    EXPECT_FALSE(task->wait());
    EXPECT_EQ(task->state().load(), Job::Failed);
    EXPECT_FALSE(task->errorText().empty());
    EXPECT_EQ(uploadCalls(), 0u);
    EXPECT_EQ(task->stream, nullptr);
}

TEST(FirmwareChecksumTest, KnownAnswersWithTheDefaultPrefix)
{
    // Bytes 0 to 63 in order. The block is passed explicitly, so the digests below hold whatever
    // prefix the build is set to.
    std::array<uint8_t, 64> defaultBlock{};
    for (size_t i = 0; i < defaultBlock.size(); ++i)
        defaultBlock[i] = static_cast<uint8_t>(i);
    // With the empty image the digest rests on the prefix block alone.
    const struct {
        std::vector<uint8_t> image;
        const char* checksum;
    } cases[] = {
        {{}, "B2D3F56BC197FD985D5965079B5E7148"},
        {std::vector<uint8_t>{'f', 'i', 'r', 'm', 'w', 'a', 'r', 'e', ' ', 'i', 'm', 'a', 'g', 'e'},
         "88533122E38D3E1FA818C44DD7388E8B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display::firmwareFiaChecksum(defaultBlock, c.image), c.checksum);
    // 40 rounds of all 256 byte values make 10240 bytes, a long input beside the 0 and 14 bytes
    // above.
    std::vector<uint8_t> large;
    for (int i = 0; i < 40; ++i)
        for (int b = 0; b < 256; ++b)
            large.push_back(static_cast<uint8_t>(b));
    EXPECT_EQ(Display::firmwareFiaChecksum(defaultBlock, large), "C07FE51BEAE4EBDCE6D2B0C2FEFB2DE1");
    // The build's own block, whatever the setting, is the one the short form uses.
    EXPECT_EQ(Display::firmwareFiaChecksum(large), Display::firmwareFiaChecksum(Display::firmwareFiaPrefix(), large));
}

} // namespace
