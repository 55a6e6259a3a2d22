/*
 * Checks the logger from the text of a line down to the file it ends up in. Tests of the format
 * give a Logger a memory sink and a fixed clock and compare whole lines, while others go through
 * the global logger that setLogger installs. Creating a zarn::Exception logs too, so a line can be
 * started while another is being built or written, and the tests cover both cases. The last ones
 * check the file sink and the making of log file names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/os/LogFiles.h"

using zarn::String;
namespace logging = zarn::logging;

namespace {

// Tue Dec 15 14:26:43 2026 local time, whatever the zone.
std::time_t fixedTime()
{
    // The fields follow the rules of std::tm: years count from 1900 and months from 0, so 11 is
    // December. The -1 lets mktime find out whether summer time applies; a wrong fixed value could
    // shift the hour.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 14;
    t.tm_min = 26;
    t.tm_sec = 43;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

} // namespace

TEST(LoggerTest, LineFormat)
{
    auto shared = std::make_shared<zarn::test::MemorySink::Shared>();
    // The last argument is the number of the first line, which then goes up by one per line: 11,
    // 12, 13.
    logging::Logger logger(std::make_unique<zarn::test::MemorySink>(shared), 1, 11);
    // The first function supplies the date, the second the number after it, which is padded to
    // seven digits: 1234 becomes 0001234.
    logger.setClock({[] { return fixedTime(); }, [] { return 1234LL; }});
    logger.info("Deleting old log files...");
    // The pieces are joined without separators, and a String is written as UTF-8, so U+00E9
    // becomes the bytes C3 A9.
    logger.log(logging::Level::Warning, "n=", 42, " s=", String(u"\u00E9"));
    // Level 7 has no name, so the brackets stay empty but the line is still written.
    logger.logRaw(7, "odd");
    ASSERT_EQ(shared->lines.size(), 3u);
    EXPECT_EQ(shared->lines[0], "0000011 < Tue Dec 15 14:26:43 2026 - 0001234 > ~ <Info> :Deleting old log files...");
    EXPECT_EQ(shared->lines[1], "0000012 < Tue Dec 15 14:26:43 2026 - 0001234 > ~ <Warning> :n=42 s=\xC3\xA9");
    EXPECT_EQ(shared->lines[2], "0000013 < Tue Dec 15 14:26:43 2026 - 0001234 > ~ <> :odd");
}

TEST(LoggerTest, CounterWidthAndDayPadding)
{
    auto shared = std::make_shared<zarn::test::MemorySink::Shared>();
    // Seven digits are a minimum, not a limit: this eight-digit number must appear in full. The
    // day is padded with a space, which gives "Jan  5".
    logging::Logger logger(std::make_unique<zarn::test::MemorySink>(shared), 1, 12345678);
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 1;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    logger.setClock({[when] { return when; }, [] { return 123456789LL; }});
    logger.debug("x");
    EXPECT_EQ(shared->lines.at(0), "12345678 < Mon Jan  5 01:00:00 2026 - 123456789 > ~ <Debug> :x");
}

TEST(LoggerTest, OnlyLevelsUpToFlushLevelFlush)
{
    auto shared = std::make_shared<zarn::test::MemorySink::Shared>();
    logging::Logger logger(std::make_unique<zarn::test::MemorySink>(shared), 1, 0);
    // An info and a warning leave the flush count at 0; the error then raises it to exactly 1.
    logger.info("a");
    logger.warning("b");
    EXPECT_EQ(shared->flushes, 0);
    logger.error("c");
    EXPECT_EQ(shared->flushes, 1);
}

TEST(LoggerTest, NoSinkWritesNothing)
{
    logging::setLogger(std::make_unique<logging::Logger>(nullptr));
    logging::getLogger()->info("x");
    // Creating the exception logs as well, so this also has to work without a sink. The counter
    // stays at 0 because neither attempt uses up a line number.
    zarn::Exception e(String(u"y"));
    EXPECT_EQ(logging::getLogger()->lineCounter(), 0u);
    logging::destroyLogger();
    EXPECT_FALSE(logging::hasLogger());
}

TEST(LoggerTest, ThreadsWriteWholeLinesInOrder)
{
    zarn::test::ScopedMemoryLogger log;
    constexpr int kPerThread = 500;
    // A line holds twenty equal letters, so text mixed from both threads would not fit the pattern
    // below.
    auto writer = [](char tag) {
        for (int i = 0; i < kPerThread; ++i)
            logging::info(std::string(20, tag));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u * kPerThread);
    const std::regex shape(R"(^(\d{7}) < .* > ~ <Info> :(a{20}|b{20})$)");
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        // The number in a line must equal its position, from 0 to 999. That holds only if taking
        // the number and writing the line happen as one step; otherwise a thread could be
        // overtaken between the two.
        EXPECT_EQ(std::stoul(m[1]), i);
    }
}

namespace {

// A piece whose rendering raises an exception that logs.
struct Exploding {
    // The conversion runs while the logger puts its line together, and creating the exception
    // inside it logs a line of its own.
    operator String() const
    {
        try {
            throw zarn::Exception(String(u"inner"));
        } catch (const zarn::Exception& e) {
            return e.message();
        }
    }
};

// A sink that logs while a line is being written.
class ReentrantSink : public logging::LoggerPolicy {
public:
    std::vector<std::string>* lines;
    void write(const std::string& line) override
    {
        // The line is stored before the size is checked. Only the first line raises an exception,
        // so the nested line brings the size to 2 and the recursion ends there.
        lines->push_back(line);
        if (lines->size() == 1)
            zarn::Exception e(String(u"from sink"));
    }
    void flush() override {}
};

} // namespace

TEST(LoggerTest, LoggingWhileBuildingALineDoesNotDeadlock)
{
    zarn::test::ScopedMemoryLogger log;
    logging::info("value: ", Exploding{});
    const auto lines = log.lines();
    // The inner error comes first, because the pieces are turned into text before the outer line
    // is written. If a lock were held during that conversion, the nested call would wait for its
    // own thread.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("<Error> :zarn::Exception: inner"), std::string::npos);
    EXPECT_NE(lines[1].find("<Info> :value: inner"), std::string::npos);

    std::vector<std::string> sinkLines;
    auto sink = std::make_unique<ReentrantSink>();
    sink->lines = &sinkLines;
    logging::setLogger(std::make_unique<logging::Logger>(std::move(sink)));
    logging::info("outer");
    // Here the order is the other way round: the nested line starts when the outer one has already
    // been stored.
    ASSERT_EQ(sinkLines.size(), 2u);
    EXPECT_NE(sinkLines[0].find("<Info> :outer"), std::string::npos);
    EXPECT_NE(sinkLines[1].find("from sink"), std::string::npos);
}

TEST(LoggerTest, FileSinkAppendsCrLfAndStopsAtCap)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zarn-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "test.log";
    {
        // The inner block destroys the sink before the file is read back.
        logging::FileLoggerPolicy sink(String(path.string()));
        sink.write("one");
        // Only "one" and its line end, five bytes, were written before this, so the whole big line
        // still goes through. It takes the total past the cap, and the next line is dropped.
        const std::string big(logging::FileLoggerPolicy::kSizeCap, 'x');
        sink.write(big);     // written: the total so far was below the cap
        sink.write("dropped");
        sink.flush();
    }
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content.substr(0, 5), "one\r\n");
    // Five bytes for "one" with CR LF, then the big line, then its own CR LF.
    EXPECT_EQ(content.size(), 5 + logging::FileLoggerPolicy::kSizeCap + 2);
    EXPECT_EQ(content.find("dropped"), std::string::npos);
    std::filesystem::remove_all(dir);

    // The sink does not create missing folders; it throws from the constructor.
    EXPECT_THROW(logging::FileLoggerPolicy(String(u"/nonexistent-dir/x/y.log")), std::runtime_error);
}

TEST(LoggerTest, LogFileNameShape)
{
    const auto home = std::filesystem::temp_directory_path() / ("zarn-logname-" + std::to_string(::getpid()));
    const char* oldHome = std::getenv("XDG_CONFIG_HOME");
    // The text is copied before setenv runs, since the pointer from getenv may no longer be good
    // after that. Later oldHome serves only to tell an unset variable from a set one.
    const std::string saved = oldHome ? oldHome : "";
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const String path = logging::makeLogFileName();
    const std::string text = zarn::toUtf8(path);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, std::regex(R"(.*/ZARN/VanticStudio/log/(\d{8}T\d{6})-(\d+)\.log)"))) << text;
    const int r = std::stoi(m[2]);
    EXPECT_EQ(r & ~0x2710, 0);
    // The name is not just worked out: its folder exists once the call returns.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(text).parent_path()));
    if (oldHome)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(home);
}

TEST(LoggerTest, LogFileNamesOfTwoRunsInOneSecondDiffer)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zarn-lognames-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could already hold names and disturb
    // the comparison.
    std::filesystem::remove_all(dir);
    // Two programs started together draw the same unseeded numbers; the
    // first one's name is taken as soon as it is handed out.
    std::srand(1);
    const String first = logging::makeLogFileName(String(dir.string()));
    // The same seed makes rand repeat its sequence, so within one second the second call starts
    // from the name already taken and has to move on to another.
    std::srand(1);
    const String second = logging::makeLogFileName(String(dir.string()));
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::is_regular_file(zarn::toUtf8(first)));
    EXPECT_TRUE(std::filesystem::is_regular_file(zarn::toUtf8(second)));
    std::filesystem::remove_all(dir);
}
