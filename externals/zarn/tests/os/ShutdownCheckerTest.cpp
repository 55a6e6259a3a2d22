/*
 * Checks how a program run learns from a marker file whether earlier runs ended properly, with
 * each run played by a forked child. The parent prepares and inspects the marker and lock files in
 * a temporary directory, while a child sets the path, registers with mark(false), may check, and
 * unregisters with mark(true). Two pipes let a child stop at a pause, so that the parent can look
 * at the files, kill it or start another run meanwhile. The expectations are evaluated in the
 * parent; a child hands back its findings as its exit code.
 */
#include "zarn/os/ShutdownChecker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarn/crypto/Uuid.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

namespace ShutdownChecker = zarn::ShutdownChecker;
namespace fs = std::filesystem;
using zarn::String;

namespace {

// Every run of the program is a child process of its own, so that each starts
// with the checker's process-wide state untouched.
class ChildRun {
public:
    // Forks at once. In the child the constructor never returns: it runs the body and leaves
    // through _exit, so the test framework and the destructors of objects copied from the parent
    // do not run there a second time.
    explicit ChildRun(std::function<int()> body)
    {
        int toChild[2];
        int toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            // Each side keeps its own two pipe ends and closes the others. With the parent's copy
            // of the child's write end closed, the parent's read returns 0 once the child is gone,
            // which is how waitForPause tells an early end from a pause.
            fromParent_ = toChild[0];
            toParent_ = toParent[1];
            // Lets a body call the static pause() without a handle to its run. The assignment
            // happens in the child's memory, so the pointer stays null in the parent.
            current_ = this;
            int code = 90;
            try {
                code = body();
            } catch (...) {
                // The bodies here return 0 to 7, so 91 can only stand for an exception that
                // escaped.
                code = 91;
            }
            ::_exit(code);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        toChild_ = toChild[1];
        fromChild_ = toParent[0];
    }
    ~ChildRun()
    {
        // A failed ASSERT leaves the test while the child may still sit in pause(), so a child not
        // yet waited for is killed and reaped here. After wait() its pid must not be signalled any
        // more, since the system may have given it to another process.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        ::close(toChild_);
        ::close(fromChild_);
    }

    // Child side: tells the parent that a step is done and waits for its go.
    static void pause()
    {
        char c = 'r';
        (void)!::write(current_->toParent_, &c, 1);
        (void)!::read(current_->fromParent_, &c, 1);
    }
    // Parent side: waits until the child pauses (false when it ended instead).
    bool waitForPause()
    {
        // One byte means that the child pauses; a read of 0 bytes means that its write end closed
        // because it ended.
        char c;
        return ::read(fromChild_, &c, 1) == 1;
    }
    void resume()
    {
        // Releases one pause. The value of the byte does not matter, in either direction.
        char c = 'g';
        (void)!::write(toChild_, &c, 1);
    }
    // Sends the signal and no more: wait() has to follow to reap the child and learn how it ended.
    void kill() { ::kill(pid_, SIGKILL); }

    // The exit code, or -signal when the run was killed.
    int wait()
    {
        // Blocks until the child has ended, so a paused child must be resumed or killed first. The
        // sign keeps the two ways of ending apart: exit code 3 gives 3, a SIGKILL gives -SIGKILL.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    // The first two ends are filled in the parent, the next two in the child; on the other side
    // they stay -1.
    int toChild_ = -1;
    int fromChild_ = -1;
    int fromParent_ = -1;
    int toParent_ = -1;
    static inline ChildRun* current_ = nullptr;
};

// For bodies that need no look from outside while they run. Such a body must not call pause():
// nobody would send the go, and wait() would block.
int runToEnd(std::function<int()> body)
{
    ChildRun run(std::move(body));
    return run.wait();
}

class ShutdownCheckerTest : public zarn::test::TempDirTest {
protected:
    ShutdownCheckerTest() : TempDirTest("zarn-shutdown") {}

    String marker() const { return at("shutdown_check.txt"); }
    std::string markerText() const { return get("shutdown_check.txt"); }
    // Gives the non-empty lines, so "a\n\nb" yields a and b. Tests that care about empty lines or
    // the final newline compare markerText() instead.
    std::vector<std::string> markerLines() const
    {
        std::vector<std::string> lines;
        std::string text = markerText();
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            // A last line without a newline ends with the text; start then becomes size + 1 and
            // the loop stops.
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }
    size_t lockFileCount() const
    {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dir()))
            count += entry.path().extension() == ".lock";
        return count;
    }

    // A run that checks once and exits cleanly: 1 clean, 0 not.
    int cleanRunCheck()
    {
        // Registers before it checks, so the run's own line is in the marker and must not count as
        // a crash. The answer is taken before mark(true) removes that line.
        return runToEnd([this] {
            ShutdownChecker::setFilePath(marker());
            ShutdownChecker::mark(false);
            const bool clean = ShutdownChecker::check();
            ShutdownChecker::mark(true);
            return clean ? 1 : 0;
        });
    }
};

TEST_F(ShutdownCheckerTest, AMissingMarkerIsCreatedEmptyAndMeansClean)
{
    // The run never calls mark(), so the marker found afterwards was made by check() itself.
    EXPECT_EQ(runToEnd([this] {
                  ShutdownChecker::setFilePath(marker());
                  return ShutdownChecker::check() ? 1 : 0;
              }),
              1);
    EXPECT_TRUE(fs::exists(dir() / "shutdown_check.txt"));
    EXPECT_EQ(markerText(), "");
}

TEST_F(ShutdownCheckerTest, ARunRegistersWithOneLineAndALockedFile)
{
    // The child is held between registering and unregistering, the span in which the line and the
    // held lock can be seen.
    ChildRun run([this] {
        ShutdownChecker::setFilePath(marker());
        ShutdownChecker::mark(false);
        ChildRun::pause();
        ShutdownChecker::mark(true);
        return 0;
    });
    ASSERT_TRUE(run.waitForPause());
    const auto lines = markerLines();
    ASSERT_EQ(lines.size(), 1u);
    // markerLines() drops empty lines, so the whole text is compared too: one line, one newline,
    // nothing else.
    EXPECT_EQ(markerText(), lines[0] + "\n");
    zarn::Uuid uuid;
    EXPECT_TRUE(zarn::uuidTryFromString(uuid, lines[0]));
    EXPECT_EQ(lines[0], zarn::uuidToStdString(uuid));  // the lower-case system form

    // The lock file is held: an exclusive lock cannot be had.
    const std::string lock = toUtf8(ShutdownChecker::lockFilePath(marker(), zarn::fromUtf8(lines[0])));
    // An flock belongs to the open file description, so this separate open competes with the
    // child's lock. Without LOCK_NB the call would wait for a child that is itself waiting for the
    // test.
    const int fd = ::open(lock.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);

    run.resume();
    EXPECT_EQ(run.wait(), 0);
    EXPECT_EQ(markerText(), "");
    EXPECT_EQ(lockFileCount(), 0u);
}

TEST_F(ShutdownCheckerTest, ACrashedRunIsReportedOnceByTheNextStart)
{
    enum class End { ExitWithoutCleanUp, Killed };
    // Two ways to end without mark(true). The second pass starts from the empty marker that the
    // first has left.
    for (const End end : {End::ExitWithoutCleanUp, End::Killed}) {
        SCOPED_TRACE(end == End::Killed ? "killed" : "_exit");
        // The same body serves both ways: a killed run never gets beyond the pause.
        ChildRun crashed([this] {
            ShutdownChecker::setFilePath(marker());
            ShutdownChecker::mark(false);
            ChildRun::pause();
            ::_exit(0);  // no unregistration: the lock goes with the process
            return 0;
        });
        ASSERT_TRUE(crashed.waitForPause());
        if (end == End::Killed) {
            crashed.kill();
            EXPECT_EQ(crashed.wait(), -SIGKILL);
        } else {
            crashed.resume();
            EXPECT_EQ(crashed.wait(), 0);
        }
        // The line and the lock file both outlive the process; they are what the next start finds.
        EXPECT_EQ(markerLines().size(), 1u);
        EXPECT_EQ(lockFileCount(), 1u);

        // The next start answers 0 and clears the traces, so the one after it answers 1.
        EXPECT_EQ(cleanRunCheck(), 0);
        EXPECT_EQ(markerText(), "");
        EXPECT_EQ(lockFileCount(), 0u);
        EXPECT_EQ(cleanRunCheck(), 1);
    }
}

TEST_F(ShutdownCheckerTest, CleanRunsStayClean)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cleanRunCheck(), 1) << i;
    EXPECT_EQ(markerText(), "");
}

TEST_F(ShutdownCheckerTest, TwoRunningInstancesSeeEachOtherAlive)
{
    ChildRun first([this] {
        ShutdownChecker::setFilePath(marker());
        ShutdownChecker::mark(false);
        ChildRun::pause();
        ShutdownChecker::mark(true);
        return 0;
    });
    ASSERT_TRUE(first.waitForPause());
    const std::string firstLine = markerLines().at(0);

    ChildRun second([this] {
        ShutdownChecker::setFilePath(marker());
        ShutdownChecker::mark(false);
        // Taken while the first run is paused with its line in the marker; since that run still
        // holds its lock, the line is no crash.
        const int clean = ShutdownChecker::check() ? 1 : 0;
        ChildRun::pause();
        ShutdownChecker::mark(true);
        return clean;
    });
    ASSERT_TRUE(second.waitForPause());
    EXPECT_EQ(markerLines().size(), 2u);
    EXPECT_EQ(markerLines().at(0), firstLine);  // in the order of registration
    second.resume();
    EXPECT_EQ(second.wait(), 1);
    // The second run takes out its own line and must leave the other, which belongs to a run still
    // alive.
    EXPECT_EQ(markerLines(), std::vector<std::string>{firstLine});

    first.resume();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(markerText(), "");
    EXPECT_EQ(cleanRunCheck(), 1);
}

TEST_F(ShutdownCheckerTest, StaleLinesAreRemovedAndReportedOnce)
{
    const std::string stale = zarn::uuidToStdString(zarn::uuidNew(1));
    std::string upper = stale;
    // The parameter is unsigned char because toupper is undefined for the negative values a plain
    // char may have.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    struct Case {
        const char* name;
        std::string content;
        // The marker's text after one check. A registration goes together with its own newline: in
        // the third case three newlines become two.
        std::string left;
    };
    const Case cases[] = {
        {"a registration without its lock file", stale + "\n", ""},
        {"lines differing only in case", stale + "\n" + upper + "\n", ""},
        {"empty lines around it", "\n" + stale + "\n\n", "\n\n"},
        {"text that is no registration", "../../not-a-registration\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("shutdown_check.txt", c.content);
        // Packs two answers into one code, 1 for the first and 2 for the second. 0 means not clean
        // both times; 2 would mean that emptying the marker had changed the answer.
        EXPECT_EQ(runToEnd([this] {
                      ShutdownChecker::setFilePath(marker());
                      const bool first = ShutdownChecker::check();
                      // The answer is fixed for the rest of the run.
                      zarn::test::writeFile(toUtf8(marker()), "");
                      const bool second = ShutdownChecker::check();
                      return (first ? 1 : 0) + (second ? 2 : 0);
                  }),
                  0);
        // The first run has overwritten the marker, so it is put back for a run that leaves it as
        // check() does.
        put("shutdown_check.txt", c.content);
        EXPECT_EQ(runToEnd([this] {
                      ShutdownChecker::setFilePath(marker());
                      return ShutdownChecker::check() ? 1 : 0;
                  }),
                  0);
        EXPECT_EQ(markerText(), c.left);
        EXPECT_EQ(cleanRunCheck(), 1);
    }
}

TEST_F(ShutdownCheckerTest, EmptyLinesAreNeverReported)
{
    // Empty lines neither count as a crash nor get tidied away, even though the run adds and
    // removes its own line in the same file.
    put("shutdown_check.txt", "\n\n\n");
    EXPECT_EQ(cleanRunCheck(), 1);
    EXPECT_EQ(markerText(), "\n\n\n");
}

TEST_F(ShutdownCheckerTest, UnregisteringTwiceLeavesNothingBehind)
{
    EXPECT_EQ(runToEnd([this] {
                  ShutdownChecker::setFilePath(marker());
                  ShutdownChecker::mark(false);
                  ShutdownChecker::mark(true);
                  ShutdownChecker::mark(true);
                  return ShutdownChecker::check() ? 1 : 0;
              }),
              1);
    EXPECT_EQ(markerText(), "");
    EXPECT_EQ(lockFileCount(), 0u);
}

TEST_F(ShutdownCheckerTest, AMarkerHeldByAnotherInstanceIsLeftAlone)
{
    const std::string stale = zarn::uuidToStdString(zarn::uuidNew(1));
    put("shutdown_check.txt", stale + "\n");
    const int fd = ::open(file("shutdown_check.txt").c_str(), O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // 100 attempts, 20 ms apart, then check reports clean and mark does nothing.
    EXPECT_EQ(runToEnd([this] {
                  ShutdownChecker::setFilePath(marker());
                  // The stale line would make this 0 if the marker could be read, so a 1 shows
                  // that the check gave up on the lock.
                  const bool clean = ShutdownChecker::check();
                  ShutdownChecker::mark(false);
                  return clean ? 1 : 0;
              }),
              1);
    ::close(fd);
    EXPECT_EQ(markerText(), stale + "\n");
}

TEST_F(ShutdownCheckerTest, AnUnsetPathThrowsExceptFromTheDestructorForm)
{
    // No path is set in this child. Each outcome has its own bit: 1 for check() throwing the exact
    // message, 2 for mark() throwing, 4 for the logged error. 7 is all three, and a smaller code
    // shows which one failed.
    const int code = runToEnd([] {
        zarn::test::ScopedMemoryLogger log;
        int result = 0;
        try {
            ShutdownChecker::check();
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()) == "ShutdownChecker file path not initialized")
                result |= 1;
        }
        try {
            ShutdownChecker::mark(false);
        } catch (const std::runtime_error&) {
            result |= 2;
        }
        // Has to turn the same error into a single log line, because an exception leaving a
        // destructor would normally end the program.
        ShutdownChecker::markNoThrow(true);
        const auto lines = log.lines();
        if (lines.size() == 1 && lines[0].find("<Error> :") != std::string::npos &&
            lines[0].find("ShutdownChecker file path not initialized") != std::string::npos)
            result |= 4;
        return result;
    });
    EXPECT_EQ(code, 7);
}

} // namespace
