// The main of the window test programs. Each suite starts the toolkit and
// cleans it up after its last test, and the toolkit cannot start again in a
// process that cleaned it up (its native renderer keeps widgets of the first
// start). So a run that selects more than one suite runs each in a process
// of its own, as ctest does, with the same options and only that suite's
// selected tests, and ends with the list of the suites that failed; a
// repeated run (--gtest_repeat=N) starts each suite's process N times
// instead of repeating a suite in one process. A single run of one suite, a
// listing, or a run that writes a report runs here as it is.
//
// Each GLib critical or warning fails the test that was running when it
// came: the toolkit refusing a call, or making do with it, is a fault even
// where the test's own checks pass.

#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zarn/testing/GlibLogWatch.h"

extern char** environ;

namespace {

// Set in the suites' own processes, so that they run what they are given.
constexpr const char* kSuiteProcess = "ZARN_TEST_SUITE_PROCESS";

struct Suite {
    std::string name;
    std::vector<std::string> tests;
};

// The N of --gtest_repeat=N; 1 when not given or not a count.
int repeatCount(int argc, char** argv)
{
    int count = 1;
    for (int i = 1; i < argc; ++i)
        if (const std::string_view arg = argv[i]; arg.starts_with("--gtest_repeat="))
            count = std::atoi(argv[i] + std::strlen("--gtest_repeat="));
    return count;
}

bool runsAsItIs(int argc, char** argv)
{
    if (std::getenv(kSuiteProcess) != nullptr)
        return true;
    // Repeating for ever is GoogleTest's own.
    if (repeatCount(argc, argv) < 0)
        return true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--gtest_list_tests") || arg.starts_with("--gtest_output") || arg == "--help" ||
            arg == "-h" || arg == "-?" || arg == "/?" || arg.starts_with("--gtest_internal_"))
            return true;
    }
    return false;
}

// Runs the program with the arguments; its standard output is collected
// when asked. The exit status as waitpid gives it, or -1 when it did not start.
int runChild(const std::vector<std::string>& args, std::string* output)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        if (pipe(pipeFds) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    }
    std::fflush(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        close(pipeFds[1]);
        if (spawned == 0) {
            char buffer[4096];
            for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    break;
                output->append(buffer, size_t(n));
            }
        }
        close(pipeFds[0]);
    }
    if (spawned != 0) {
        std::fprintf(stderr, "could not start %s again: %s\n", args.front().c_str(), std::strerror(spawned));
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

// The suites and tests that a listing with the run's options names, in order.
std::vector<Suite> parseListing(const std::string& listing)
{
    std::vector<Suite> suites;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos)
            end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        // A parameter's comment follows the name ("  Case/0  # GetParam() = …").
        if (const size_t comment = line.find("  #"); comment != std::string::npos)
            line.erase(comment);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.starts_with("  ") && !suites.empty()) {
            suites.back().tests.push_back(line.substr(2));
        } else if (!line.empty() && line.front() != ' ' && line.back() == '.') {
            line.pop_back();
            suites.push_back({line, {}});
        }
    }
    std::erase_if(suites, [](const Suite& suite) { return suite.tests.empty(); });
    return suites;
}

std::string describeStatus(int status)
{
    if (status < 0)
        return "did not start";
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "exited with " + std::to_string(WEXITSTATUS(status));
}

// -1: a single run of one suite or none, which runs in this process; else
// the exit code.
int runSuitesApart(int argc, char** argv)
{
    const int repeats = repeatCount(argc, argv);
    std::vector<std::string> options;
    for (int i = 1; i < argc; ++i)
        if (!std::string_view(argv[i]).starts_with("--gtest_repeat=") || repeats < 1)
            options.emplace_back(argv[i]);

    setenv(kSuiteProcess, "1", 1);
    std::vector<std::string> listArgs{argv[0]};
    listArgs.insert(listArgs.end(), options.begin(), options.end());
    listArgs.emplace_back("--gtest_list_tests");
    std::string listing;
    const int listed = runChild(listArgs, &listing);
    if (listed < 0 || !WIFEXITED(listed) || WEXITSTATUS(listed) != 0) {
        std::fprintf(stderr, "listing the tests failed: %s\n", describeStatus(listed).c_str());
        return 1;
    }
    const std::vector<Suite> suites = parseListing(listing);
    if (suites.empty() || (suites.size() == 1 && repeats <= 1)) {
        unsetenv(kSuiteProcess);
        return -1;
    }

    std::erase_if(options, [](const std::string& option) { return option.starts_with("--gtest_filter"); });
    std::printf("[==========] %zu test suites, each in a process of its own\n", suites.size());
    std::vector<std::pair<std::string, std::string>> failed;
    for (int repeat = 1; repeat <= std::max(repeats, 1); ++repeat) {
        if (repeats > 1)
            std::printf("\nRepetition %d of %d, each suite in a process of its own\n", repeat, repeats);
        for (const Suite& suite : suites) {
            std::string filter = "--gtest_filter=";
            for (const std::string& test : suite.tests)
                filter += suite.name + "." + test + ":";
            std::vector<std::string> args{argv[0]};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(std::move(filter));
            const int status = runChild(args, nullptr);
            if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failed.emplace_back(repeats > 1 ? suite.name + " (repetition " + std::to_string(repeat) + ")"
                                                : suite.name,
                                    describeStatus(status));
        }
    }
    std::printf("[==========] %zu test suites ran, each in a process of its own\n", suites.size());
    if (failed.empty()) {
        std::printf("[  PASSED  ] every suite\n");
        return 0;
    }
    std::printf("[  FAILED  ] %zu %s, listed below:\n", failed.size(), failed.size() == 1 ? "suite" : "suites");
    for (const auto& [name, why] : failed)
        std::printf("[  FAILED  ] %s: %s\n", name.c_str(), why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!runsAsItIs(argc, argv))
        if (const int code = runSuitesApart(argc, argv); code >= 0)
            return code;
    ::testing::InitGoogleTest(&argc, argv);
    zarn::test::failTestsOnGlibFaults();
    int code = RUN_ALL_TESTS();
    // After the last suite, nothing is left to fail but the program.
    if (const std::size_t after = zarn::test::glibFaultsOutsideTests(); after > 0) {
        std::fprintf(stderr, "[  FAILED  ] GLib reported %zu %s outside the tests (printed above)\n", after,
                     after == 1 ? "fault" : "faults");
        code = 1;
    }
    return code;
}
