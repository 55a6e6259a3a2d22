// The crash handler in a helper process that crashes: a report that names the
// log lands in the folder, and the process dies of the signal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "startup/CrashHandler.h"
#include "zarn/testing/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One way to crash. The mode is handed to the helper as its last argument and also names the test
// instance; the signal is checked in the wait status and its name in the report.
struct CrashCase {
    const char* mode;
    int signal;
    const char* signalName;
    const char* reportText;  // also in the report; null for none
};

// Found by gtest through argument-dependent lookup, so that a failure shows the mode and not the
// bytes of the struct.
void PrintTo(const CrashCase& crashCase, std::ostream* out)
{
    *out << crashCase.mode;
}

class CrashHandlerTest : public zarn::test::TempDirTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    CrashHandlerTest() : TempDirTest("crash-handler") {}

    // The helper's wait status; nothing when it still ran at the deadline
    // (a handler that hangs), after which it is killed.
    std::optional<int> runHelper(const std::string& mode)
    {
        // Made for every run, because directory_iterator in reports() throws when the folder is
        // missing.
        fs::create_directories(dir() / "log");
        const std::string folder = (dir() / "log").native();
        const std::string log = logPath();
        const std::string output = (dir() / "stderr.txt").native();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the helper's stderr to a file that can be read after its death; unlike a pipe, it
        // needs no reader while the helper runs.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The pointers refer to the named strings above, which must outlive the spawn. The helper
        // sees an argc of 4, and the null entry ends the list.
        char* argv[] = {const_cast<char*>(VANTIC_CRASH_HELPER), const_cast<char*>(folder.c_str()),
                        const_cast<char*>(log.c_str()), const_cast<char*>(mode.c_str()), nullptr};
        pid_t pid = -1;
        const int error = posix_spawn(&pid, VANTIC_CRASH_HELPER, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error("the crash helper could not start");
        // Only a hang detector: a deadlocked handler never ends by itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            // WNOHANG returns 0 while the helper still runs, so the loop can watch the deadline; a
            // blocking wait would hang along with the handler.
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return std::nullopt;
    }

    // The tests do not create this file. They check only that its path turns up in the report and
    // on stderr.
    std::string logPath() const { return (dir() / "log" / "20261218T101010-0.log").native(); }

    std::vector<fs::path> reports() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir() / "log")) {
            // Goes by the handler's own prefix and extension, so other files in the folder are not
            // counted.
            const std::string name = entry.path().filename().native();
            if (name.starts_with(CrashHandler::kReportPrefix) && name.ends_with(CrashHandler::kReportExtension))
                found.push_back(entry.path());
        }
        return found;
    }
};

} // namespace

TEST_P(CrashHandlerTest, WritesAReportNamingTheLogAndDiesOfTheSignal)
{
    const CrashCase& c = GetParam();
    const auto status = runHelper(c.mode);
    ASSERT_TRUE(status.has_value()) << "the crashed helper hung";
    // A helper that exits normally, for instance with 3 because the install failed, stops here
    // with its stderr shown. WTERMSIG below has a meaning only when this holds.
    ASSERT_TRUE(WIFSIGNALED(*status)) << "status " << *status << "\n" << zarn::test::readFile(dir() / "stderr.txt");
    EXPECT_EQ(WTERMSIG(*status), c.signal);

    const auto found = reports();
    // One report is not a given: an uncaught exception passes through std::terminate and then
    // raises SIGABRT, and the two must not each leave a file.
    ASSERT_EQ(found.size(), 1u);
    const std::string report = zarn::test::readFile(found.front());
    EXPECT_NE(report.find("Vantic Studio crash report"), std::string::npos) << report;
    EXPECT_NE(report.find("Version: 1.2.3 build 4"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("Signal: ") + c.signalName), std::string::npos) << report;
    EXPECT_NE(report.find("Log File: " + logPath()), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:\n"), std::string::npos) << report;
    if (c.reportText) {
        EXPECT_NE(report.find(c.reportText), std::string::npos) << report;
    }

    const std::string told = zarn::test::readFile(dir() / "stderr.txt");
    EXPECT_NE(told.find("report: " + found.front().native()), std::string::npos) << told;
    EXPECT_NE(told.find("Log File: " + logPath()), std::string::npos) << told;
}

// The terminate case expects SIGABRT because std::terminate ends in an abort. In the overflow case
// the normal stack is used up, so the handler can run only on an alternate signal stack.
INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashHandlerTest,
    ::testing::Values(CrashCase{"segv", SIGSEGV, "SIGSEGV", "Address: 0x"},
                      CrashCase{"abort", SIGABRT, "SIGABRT", nullptr},
                      CrashCase{"terminate", SIGABRT, "SIGABRT", "Exception: boom from the helper"},
                      CrashCase{"overflow", SIGSEGV, "SIGSEGV", nullptr},
                      // A crash inside the logger, which holds its lock: the
                      // handler must not wait for the logger.
                      CrashCase{"logger", SIGSEGV, "SIGSEGV", nullptr}),
    [](const auto& info) { return std::string(info.param.mode); });

// A plain TEST_F on a parameterised fixture, so GetParam must not be called here. The helper
// installs the handler, removes it and aborts: the signal still has to end the process, but no
// report may appear.
TEST_F(CrashHandlerTest, UninstalledLeavesNoReport)
{
    const auto status = runHelper("uninstalled");
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGABRT);
    EXPECT_TRUE(reports().empty());
}
