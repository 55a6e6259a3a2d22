#include <export/locked/ExportTaskRunner.h>
#include <export/locked/LockedExportTask.h>
#include <export/locked/LockedSetup.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(LockedExportTaskTest, LengthGoesIntoTheFormatTag)
{
    std::vector<uint8_t> short14(14, 0xaa);
    stampSetupBinaryLength(short14);
    EXPECT_EQ(short14, std::vector<uint8_t>(14, 0xaa));

    std::vector<uint8_t> long300(300, 0xaa);
    stampSetupBinaryLength(long300);
    EXPECT_EQ(std::vector<uint8_t>(long300.begin() + 10, long300.begin() + 14), (std::vector<uint8_t>{0x2c, 0x01, 0, 0}));
    EXPECT_EQ(long300[9], 0xaa);
    EXPECT_EQ(long300[14], 0xaa);
}

class LockedExportTaskFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("lockedtask_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "copy.zvs", std::ios::binary) << "source setup";
        values.sourceCopy = zarn::String((folder / "copy.zvs").u16string());
        values.outputPath = zarn::String((folder / "export.tmp").u16string());
        values.displayType = 7;
        values.setupName = "Name";
    }
    void TearDown() override { fs::remove_all(folder); }

    ExportLog log()
    {
        return [this](int level, const zarn::String& text) { lines.push_back(std::to_string(level) + " " + zarn::toUtf8(text)); };
    }

    LockedSetup output() const
    {
        Opalite5::Session session;
        const std::u16string wide = values.outputPath;
        const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
        EXPECT_EQ(session.open(&params), 0u);
        return LockedSetup(session);
    }

    fs::path folder;
    LockedExportValues values;
    std::vector<std::string> lines;
};

TEST_F(LockedExportTaskFiles, PasswordProtectedSourceOnAWorker)
{
    values.options.embedSource = true;
    values.options.password = "pw";
    values.options.embedName = true;
    values.options.name = u"race.zvs";
    ExportTaskRunner runner;
    runner.start([values = values, log = log()] { return exportLockedSetup(values, std::vector<uint8_t>(40, 1), log); });
    while (runner.poll() == ExportTaskRunner::State::Running)
        std::this_thread::yield();
    ASSERT_EQ(runner.runState(), kExportJobSucceeded);
    LockedSetup locked = output();
    EXPECT_EQ(locked.displayType(), 7);
    EXPECT_EQ(locked.sourceFileName(), zarn::String(u"race.zvs"));
    const std::vector<uint8_t> source = locked.decryptSource("pw");
    EXPECT_EQ(std::string(source.begin(), source.end()), "source setup");
    EXPECT_EQ(lines, (std::vector<std::string>{"3 Building Setup...", "3 Embedding password protected source setup..."}));
}

TEST_F(LockedExportTaskFiles, HashesOnlyWithoutName)
{
    values.options.embedName = false;
    ASSERT_EQ(exportLockedSetup(values, std::vector<uint8_t>(40, 1), log()), kExportJobSucceeded);
    LockedSetup locked = output();
    EXPECT_FALSE(locked.hasEmbeddedSource());
    EXPECT_TRUE(locked.sourceFileName().empty());
    EXPECT_EQ(locked.sourceMd5().size(), 32u);
}

TEST_F(LockedExportTaskFiles, FailuresAreLoggedAndReported)
{
    EXPECT_EQ(exportLockedSetup(values, {}, log()), kExportJobFailed);
    EXPECT_EQ(lines, std::vector<std::string>{"1 Failed to read exported setup binary"});
    lines.clear();
    values.outputPath = zarn::String((folder / "missing" / "export.tmp").u16string());
    EXPECT_EQ(exportLockedSetup(values, std::vector<uint8_t>(40, 1), log()), kExportJobFailed);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("1 Failed to save locked setup\n\n", 0), 0u) << lines.back();
}

} // namespace
