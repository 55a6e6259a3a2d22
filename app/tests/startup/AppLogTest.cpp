/*
 * Runs the log clean-up and the log start-up against real files in a scratch folder. Files get
 * back-dated times and exact sizes, the clean-up runs, and then both the folder and the log lines
 * are checked. The clean-up cases capture lines with a memory logger, while the start-up case lets
 * DeleteOldLogFiles create a real log file and reads it back. The logger and the wx log target are
 * shared by the whole process, so both are reset after each case.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "startup/AppLog.h"
#include "zarn/base/Logger.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace fs = std::filesystem;
using zarn::String;

namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs that overlap out of each other's folders. An
        // id can come round again, so leftovers are removed before the folder is made.
        dir_ = fs::temp_directory_path() /
               ("app-log-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // The logger goes before the folder, since it may still have a log file open in there.
        zarn::logging::destroyLogger();
        // SetActiveTarget returns the previous target and leaves it to the caller, so this frees
        // the AppWxLog that a case installed.
        delete wxLog::SetActiveTarget(nullptr);
        fs::remove_all(dir_);
    }

    // A file of size bytes last written ageSeconds ago.
    fs::path make(const std::string& name, std::time_t ageSeconds, uintmax_t size = 10)
    {
        const fs::path path = dir_ / name;
        // Needed for names with a folder in them, such as sub/old.log.
        fs::create_directories(path.parent_path());
        { std::ofstream(path, std::ios::binary) << ""; }
        // Sets the exact length without writing the data, which keeps the 4 MiB cases cheap. It
        // must come before utimensat, because a change of size also renews the modification time.
        fs::resize_file(path, size);
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - ageSeconds;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    static bool has(const std::vector<std::string>& lines, const std::string& text)
    {
        // Compares only the end of each line, so whatever the logger puts in front of the text
        // does not matter.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
        });
    }

    fs::path dir_;
};

TEST_F(AppLogTest, CleanUpDeletesOldAndLargeLogsOnly)
{
    struct Case {
        const char* name;
        std::time_t age;
        uintmax_t size;
        bool kept;
        const char* line;  // the line announcing the deletion
    };
    // The ages sit ten minutes past a whole day, so the seconds a test takes cannot move a file
    // over a limit: 14 days and a bit is kept, 15 days and a bit is deleted. 0x400000 bytes is
    // kept and one byte more is deleted. The file in sub is both too old and too large, and its
    // survival shows that the clean-up does not descend into folders.
    const Case cases[] = {
        {"fourteen-days.log", 14 * kDay + 600, 10, true, nullptr},
        {"fifteen-days.log", 15 * kDay + 600, 10, false, "Delete log file: "},
        {"exactly-4mib.log", kDay, 0x400000, true, nullptr},
        {"above-4mib.log", kDay, 0x400001, false, "Delete large log file: "},
        {"future.log", -kDay, 10, true, nullptr},
        {"old.log.txt", 30 * kDay, 10, true, nullptr},
        {"old.logs", 30 * kDay, 10, true, nullptr},
        {"sub/old.log", 30 * kDay, 0x500000, true, nullptr},
    };
    for (const Case& c : cases)
        make(c.name, c.age, c.size);

    zarn::test::ScopedMemoryLogger log;
    deleteOldLogFilesIn(String(dir_.string()));
    const auto lines = log.lines();
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(dir_ / c.name), c.kept) << c.name;
        if (c.line) {
            EXPECT_TRUE(has(lines, "<Info> :" + std::string(c.line) + (dir_ / c.name).string())) << c.name;
        }
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(has({lines.front()}, "<Info> :Deleting old log files..."));
    EXPECT_TRUE(has({lines.back()}, "<Info> :done."));
    // The opening line, two deletions and the closing line: files that are kept are not mentioned.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(AppLogTest, AFileWhoseTimeCannotBeReadIsSkipped)
{
    // Listed, then gone before its time is read.
    const fs::path old = make("z-old.log", 20 * kDay);
    zarn::test::ScopedMemoryLogger log;
    // The missing file comes first, so the deletion of the second one proves that the loop goes on
    // after a failure.
    removeOldLogFiles({String((dir_ / "a-gone.log").string()), String(old.string())});
    EXPECT_FALSE(fs::exists(dir_ / "z-old.log"));
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("<Warning> :DeleteOldLogFiles: ") != std::string::npos;
    }));
}

TEST_F(AppLogTest, AFolderThatCannotBeListedIsReported)
{
    zarn::test::ScopedMemoryLogger log;
    deleteOldLogFilesIn(String((dir_ / "missing").string()));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(has({lines[1]}, "<Error> :DeleteOldLogFiles: Failed to get file list"));
    EXPECT_TRUE(has({lines[2]}, "<Info> :done."));
}

TEST_F(AppLogTest, StartUpMakesTheLogRegistersItAndCleansUp)
{
    make("old.log", 20 * kDay);
    String registered;
    String description;
    setCrashReportFileHook([&](const String& path, const String& what) {
        registered = path;
        description = what;
    });
    const String error = DeleteOldLogFiles(String(dir_.string()));
    // The hook refers to locals of this test, so it is cleared before the assertions, which can
    // return early.
    setCrashReportFileHook({});
    ASSERT_TRUE(error.empty()) << zarn::toUtf8(error);
    ASSERT_NE(zarn::logging::getLogger(), nullptr);
    EXPECT_EQ(zarn::logging::getLogger()->flushLevel(), 1);
    EXPECT_EQ(description, String(u"Log File"));
    EXPECT_FALSE(fs::exists(dir_ / "old.log"));
    EXPECT_EQ(wxLog::GetLogLevel(), static_cast<wxLogLevel>(wxLOG_Debug));

    wxLogWarning("from wx");
    // Pushes out buffered lines before the file is read while the logger still has it open.
    zarn::logging::getLogger()->flush();
    std::ifstream in(zarn::toUtf8(registered), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    // A search backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(content.rfind("0000000 < ", 0), 0u) << content;
    EXPECT_NE(content.find("<Info> :Deleting old log files...\r\n"), std::string::npos);
    EXPECT_NE(content.find("<Info> :Delete log file: " + (dir_ / "old.log").string() + "\r\n"), std::string::npos);
    EXPECT_NE(content.find("<Info> :done.\r\n"), std::string::npos);
    EXPECT_NE(content.find("<Warning> :"), std::string::npos);
    EXPECT_NE(content.find("from wx\r\n"), std::string::npos);
}

TEST_F(AppLogTest, ALogThatCannotBeOpenedIsReportedAndStopsNothing)
{
    // The log folder's place is taken by a file.
    make("taken", 0);
    const String error = DeleteOldLogFiles(String((dir_ / "taken").string()));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(zarn::toUtf8(error).find("Failed to open log file stream"), std::string::npos);
    EXPECT_EQ(zarn::logging::getLogger(), nullptr);
}

TEST_F(AppLogTest, WxLevelsMapToLogLevels)
{
    using zarn::logging::Level;
    const std::pair<wxLogLevel, Level> table[] = {
        {wxLOG_FatalError, Level::Error}, {wxLOG_Error, Level::Error},  {wxLOG_Warning, Level::Warning},
        {wxLOG_Message, Level::Info},     {wxLOG_Info, Level::Info},    {wxLOG_Status, Level::Debug},
        {wxLOG_Debug, Level::Debug},      {wxLOG_Trace, Level::Debug},  {wxLOG_Progress, Level::Debug},
        {wxLOG_User, Level::Debug},
    };
    for (const auto& [wx, level] : table)
        EXPECT_EQ(AppWxLog::levelOf(wx), level) << wx;

    // The new target belongs to wx until TearDown takes it back and deletes it.
    delete wxLog::SetActiveTarget(new AppWxLog);
    wxLog::SetLogLevel(wxLOG_Debug);
    wxLogWarning("dropped: no log yet");
    zarn::test::ScopedMemoryLogger log;
    wxLogWarning("a warning");
    wxLogStatus("a status");
    wxLogError("an error");
    const auto lines = log.lines();
    // The warning sent before the memory logger existed is not among them.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("<Warning> :"), std::string::npos);
    EXPECT_TRUE(has({lines[0]}, "a warning"));
    EXPECT_NE(lines[1].find("<Debug> :"), std::string::npos);
    EXPECT_TRUE(has({lines[1]}, "a status"));
    EXPECT_NE(lines[2].find("<Error> :"), std::string::npos);
    EXPECT_TRUE(has({lines[2]}, "an error"));
}

} // namespace
