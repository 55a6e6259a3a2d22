#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "startup/InstanceLock.h"
#include "zarn/testing/TestSupport.h"

namespace fs = std::filesystem;

// Two instances share the lock; the last one to go removes the file.
TEST(InstanceLockTest, InstancesShareTheLockAndTheLastRemovesIt)
{
    zarn::test::TempDir folder{"instance-lock"};
    const zarn::String path = folder.at("ZarnVanticStudioMutex.lock");
    {
        InstanceLock first(folder.root());
        ASSERT_TRUE(first.held()) << zarn::toUtf8(first.error());
        EXPECT_EQ(first.path(), path);
        EXPECT_TRUE(InstanceLock::heldElsewhere(path));
        {
            InstanceLock second(folder.root());
            EXPECT_TRUE(second.held());
        }
        // The first still holds it: the file stays.
        EXPECT_TRUE(fs::exists(zarn::toUtf8(path)));
        EXPECT_TRUE(InstanceLock::heldElsewhere(path));
    }
    EXPECT_FALSE(fs::exists(zarn::toUtf8(path)));
    EXPECT_FALSE(InstanceLock::heldElsewhere(path));
}

// A process that dies holding the lock leaves the file, but not the lock.
TEST(InstanceLockTest, ADeadHolderHoldsNothing)
{
    zarn::test::TempDir folder{"instance-lock-dead"};
    const zarn::String path = folder.at("Other.lock");
    const pid_t child = ::fork();
    if (child == 0) {
        InstanceLock lock(folder.root(), u"Other");
        ::_exit(lock.held() ? 0 : 1);  // no destructor: as if it crashed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(zarn::toUtf8(path)));
    EXPECT_FALSE(InstanceLock::heldElsewhere(path));
}

TEST(InstanceLockTest, AFolderThatCannotHoldTheFileIsReported)
{
    zarn::test::TempDir folder{"instance-lock-bad"};
    // A plain file where the folder should be.
    const zarn::String notAFolder = folder.put("file", "x");
    InstanceLock lock(notAFolder);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.error().empty());
}

// A stranger holding the file exclusively does not stop the start: the
// instance runs on without its mark.
TEST(InstanceLockTest, AnExclusiveHolderDoesNotStopTheStart)
{
    zarn::test::TempDir folder{"instance-lock-busy"};
    const std::string path = folder.file("Busy.lock");
    const int stranger = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(stranger, 0);
    ASSERT_EQ(::flock(stranger, LOCK_EX), 0);
    {
        InstanceLock lock(folder.root(), u"Busy");
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(lock.error().empty());
    }
    // Not removed by an instance that never held it.
    EXPECT_TRUE(fs::exists(path));
    ::close(stranger);
}
