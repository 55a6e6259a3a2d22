// The program's event source on the real kernel: a file system mounted and
// unmounted in a private mount namespace reaches the notifier on the GUI
// thread (the manual dispatcher here). Runs in a child process so that the
// namespace and the mount never touch the machine's own.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/devicewatch/DeviceEventSource.h"
#include "platform/devicewatch/DeviceNotifier.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

constexpr int kSystemSourceNoNamespace = 77;

bool systemSourceWaitFor(const std::vector<std::string>& seen, const std::string& line)
{
    for (int round = 0; round < 1000; ++round) {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        for (const std::string& s : seen)
            if (s == line)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The child's body; its exit code is the result.
int systemSourceMountChild(const std::string& folder)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kSystemSourceNoNamespace;
    zarn::DeviceNotifier notifier;
    std::vector<std::string> seen;
    notifier.mountArrived.connect([&](const zarn::String& point) { seen.push_back("+" + zarn::toUtf8(point)); });
    notifier.mountRemoved.connect([&](const zarn::String& point) { seen.push_back("-" + zarn::toUtf8(point)); });
    auto source = zarn::makeSystemDeviceEventSource();
    source->start(notifier);
    if (::mount("dt61test", folder.c_str(), "tmpfs", 0, nullptr) != 0)
        return kSystemSourceNoNamespace;
    const bool arrived = systemSourceWaitFor(seen, "+" + folder);
    ::umount(folder.c_str());
    const bool removed = systemSourceWaitFor(seen, "-" + folder);
    source->stop();
    return arrived && removed ? 0 : 1;
}

} // namespace

TEST(SystemDeviceEventSourceTest, MountsReachTheNotifier)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root on this machine";
    zarn::test::TempDir dir("devicewatch-mount");
    const std::string folder = dir.file("medium WITH space");
    dir.put("medium WITH space/.keep");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(systemSourceMountChild(folder));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSystemSourceNoNamespace)
        GTEST_SKIP() << "this machine allows no private mount namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the mount or the unmount did not reach the notifier";
}
