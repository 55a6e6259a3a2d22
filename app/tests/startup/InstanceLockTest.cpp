#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "startup/InstanceLock.h"
#include "zarn/testing/TestSupport.h"

namespace fs = std::filesystem;

// The first instance holds the lock; a second finds it held by another and
// takes it once the first has gone, which removes the file as it goes.
TEST(InstanceLockTest, TheFirstHoldsItTheNextTakesItWhenTheFirstIsGone)
{
    zarn::test::TempDir folder{"instance-lock"};
    const zarn::String path = folder.at("ZarnVanticStudioMutex.lock");
    auto first = std::make_unique<InstanceLock>(folder.root());
    ASSERT_TRUE(first->held()) << zarn::toUtf8(first->error());
    EXPECT_FALSE(first->heldByAnother());
    EXPECT_EQ(first->path(), path);
    EXPECT_TRUE(InstanceLock::heldElsewhere(path));
    InstanceLock second(folder.root());
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.heldByAnother());
    EXPECT_TRUE(second.error().empty()) << zarn::toUtf8(second.error());
    EXPECT_FALSE(second.take());
    first.reset();
    EXPECT_FALSE(fs::exists(zarn::toUtf8(path)));
    EXPECT_TRUE(second.take()) << zarn::toUtf8(second.error());
    EXPECT_FALSE(second.heldByAnother());
    EXPECT_TRUE(fs::exists(zarn::toUtf8(path)));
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

// Held by another process (an instance still running), the lock is reported
// as such and not as a failure, and the holder's file is left alone.
TEST(InstanceLockTest, AnotherHolderIsReportedAsSuch)
{
    zarn::test::TempDir folder{"instance-lock-busy"};
    const std::string path = folder.file("Busy.lock");
    const int holder = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    {
        InstanceLock lock(folder.root(), u"Busy");
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(lock.heldByAnother());
        EXPECT_TRUE(lock.error().empty());
    }
    // Not removed by an instance that never held it.
    EXPECT_TRUE(fs::exists(path));
    ::close(holder);
}

// The holder's note reaches a later start through the lock file; a new holder
// starts without the last one's.
TEST(InstanceLockTest, TheHoldersNoteIsReadByTheNextStart)
{
    zarn::test::TempDir folder{"instance-lock-note"};
    auto first = std::make_unique<InstanceLock>(folder.root());
    ASSERT_TRUE(first->held());
    InstanceLock second(folder.root());
    ASSERT_TRUE(second.heldByAnother());
    EXPECT_EQ(second.holderNote(), zarn::String());
    EXPECT_FALSE(second.setHolderNote(u"not held"));
    ASSERT_TRUE(first->setHolderNote(u"No session bus: \u00e9_1"));
    EXPECT_EQ(second.holderNote(), zarn::String(u"No session bus: \u00e9_1"));
    ASSERT_TRUE(first->setHolderNote(u"short"));
    EXPECT_EQ(second.holderNote(), zarn::String(u"short"));
    first.reset();
    ASSERT_TRUE(second.take());
    EXPECT_EQ(second.holderNote(), zarn::String());
}

// A holder that crashed leaves its file and note: the next holder's file says
// nothing of it.
TEST(InstanceLockTest, ACrashedHoldersNoteIsNotTheNextHolders)
{
    zarn::test::TempDir folder{"instance-lock-stale"};
    zarn::test::writeFile(fs::path(zarn::toUtf8(folder.at("ZarnVanticStudioMutex.lock"))),
                          "No session bus: left by a crash");
    InstanceLock holder(folder.root());
    ASSERT_TRUE(holder.held()) << zarn::toUtf8(holder.error());
    EXPECT_EQ(holder.holderNote(), zarn::String());
}
