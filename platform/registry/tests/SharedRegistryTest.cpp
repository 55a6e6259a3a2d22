// Several processes on one registry file: none loses another's writes.

#include <gtest/gtest.h>

#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry/Registry.h"
#include "platform/registry/ScopedRegistryStore.h"
#include "zarn/testing/TestSupport.h"

extern char** environ;

namespace zarn {
namespace {

struct Child {
    pid_t pid = -1;
    int output = -1;
};

// Starts the count-runs program with its standard output on a pipe.
Child startChild(int runs)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string count = std::to_string(runs);
    char* argv[] = {const_cast<char*>(REGISTRY_COUNT_RUNS_CHILD), const_cast<char*>(count.c_str()), nullptr};
    Child child;
    const int error = posix_spawn(&child.pid, REGISTRY_COUNT_RUNS_CHILD, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        throw std::runtime_error("posix_spawn: " + std::string(std::strerror(error)));
    }
    child.output = fds[0];
    return child;
}

// Everything the child printed, once it has ended; its exit status in status.
std::string finish(const Child& child, int& status)
{
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(child.output, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(child.output);
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return text;
}

class SharedRegistryTest : public test::TempDirTest {
protected:
    SharedRegistryTest() : TempDirTest("registry-shared") {}

    test::ScopedEnv config_{"XDG_CONFIG_HOME", dir().c_str()};
    // The file store of the folder above, made afresh for this test.
    ScopedRegistryStore scope_{HKEY_CURRENT_USER, nullptr};
};

TEST_F(SharedRegistryTest, ProcessesCountingTogetherLoseNoRun)
{
    constexpr int kChildren = 3;
    constexpr int kRuns = 50;
    std::vector<Child> children;
    for (int i = 0; i < kChildren; ++i)
        children.push_back(startChild(kRuns));
    std::set<std::string> uuids;
    for (const Child& child : children) {
        int status = 0;
        const std::string printed = finish(child, status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        uuids.insert(printed);
    }
    // They agreed on one installation UUID, and every run was counted.
    EXPECT_EQ(uuids.size(), 1u);
    RegistryKey key(Registry::currentUser(), u"Software\\ZARN\\VanticStudio\\InstallIdentifier");
    EXPECT_EQ(key.queryValue(u"run").toDword(), uint32_t(kChildren * kRuns));
    EXPECT_EQ(key.queryValue(u"uuid").toString() + u"\n", fromUtf8(*uuids.begin()));
}

} // namespace
} // namespace zarn
