/*
 * Registers folder trees with a DirectoryTreeNotifier under numeric owners, changes the disk, and
 * checks which owners are reported as changed or gone. The folders are real ones below a temporary
 * directory. Where a test needs a failure on demand, it shares a FaultyInotify with the notifier,
 * which limits the watches or replaces the next reads. The order of steps carries the meaning: a
 * tree must be added before the change, and the read after a change is also what brings the
 * notifier's own picture of the tree up to date.
 */
#include "zarn/os/DirectoryTreeNotifier.h"

#include <sys/inotify.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "zarn/testing/FaultyInotify.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using test::FaultyInotify;

class DirectoryTreeNotifierTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return temp.file(name); }
    void makeDirs(const std::string& name) const { fs::create_directories(temp.dir() / name); }
    void touch(const std::string& name) const { test::writeFile(temp.dir() / name, "x"); }

    // Events are queued by the system call that caused them, so one read
    // right after it sees them all.
    DirectoryChanges read(DirectoryTreeNotifier& notifier) const
    {
        DirectoryChanges changes;
        // Results gather in one object until a call returns false, so events spread over several
        // reads are judged together. The last call finds nothing and must leave the earlier
        // results in place.
        while (notifier.readChanges(changes)) {
        }
        return changes;
    }

    test::TempDir temp{"zarn-dirnotify"};
};

TEST_F(DirectoryTreeNotifierTest, FoldersThatCannotBeWatchedLeaveNothing)
{
    DirectoryTreeNotifier notifier;
    touch("file");
    // A missing path, a plain file and an empty string are refused alike. Owner 1 can be used
    // again in each round because a refusal registers nothing.
    for (const std::string& target : {path("missing"), path("file"), std::string()}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(notifier.addTree(1, target), DirectoryTreeNotifier::AddResult::CannotWatch);
        EXPECT_FALSE(notifier.hasOwner(1));
        EXPECT_EQ(notifier.watchCount(), 0u);
    }
}

TEST_F(DirectoryTreeNotifierTest, ChangeDeepInTheTreeReachesTheOwner)
{
    makeDirs("root/a/b/c");
    DirectoryTreeNotifier notifier;
    ASSERT_EQ(notifier.addTree(7, path("root")), DirectoryTreeNotifier::AddResult::Watching);
    // The four folders are root, a, b and c: the root counts as one of its own tree.
    EXPECT_EQ(notifier.folderCount(7), 4u);

    touch("root/a/b/c/file");
    const DirectoryChanges changes = read(notifier);
    DirectoryChanges none;
    EXPECT_THAT(changes.changed, ElementsAre(7u));
    EXPECT_THAT(changes.gone, IsEmpty());
    EXPECT_FALSE(notifier.readChanges(none));
}

TEST_F(DirectoryTreeNotifierTest, SubFoldersMadeLaterAreWatched)
{
    makeDirs("root");
    makeDirs("outside/x/y");
    DirectoryTreeNotifier notifier;
    ASSERT_EQ(notifier.addTree(1, path("root")), DirectoryTreeNotifier::AddResult::Watching);

    makeDirs("root/new");
    // This read is more than a check: it lets the notifier learn of root/new and watch it, so that
    // deeper is then made inside a folder already under watch.
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
    makeDirs("root/new/deeper");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
    touch("root/new/deeper/file");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));

    // A tree moved in is walked whole.
    fs::rename(temp.dir() / "outside/x", temp.dir() / "root/x");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
    // The five are root, new, new/deeper, x and x/y, so the folder below the moved one was counted
    // as well.
    EXPECT_EQ(notifier.folderCount(1), 5u);
    touch("root/x/y/file");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
}

TEST_F(DirectoryTreeNotifierTest, FoldersDifferingInCaseAreDistinct)
{
    makeDirs("Logs");
    // Needs a filesystem that tells case apart. On one that does not, this call would find Logs
    // already there and a single folder would be watched.
    makeDirs("logs");
    DirectoryTreeNotifier notifier;
    ASSERT_EQ(notifier.addTree(1, path("Logs")), DirectoryTreeNotifier::AddResult::Watching);
    ASSERT_EQ(notifier.addTree(2, path("logs")), DirectoryTreeNotifier::AddResult::Watching);
    EXPECT_EQ(notifier.watchCount(), 2u);

    touch("logs/today");
    EXPECT_THAT(read(notifier).changed, ElementsAre(2u));
    touch("Logs/today");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
}

TEST_F(DirectoryTreeNotifierTest, OverlappingTreesShareTheKernelsWatches)
{
    makeDirs("root/sub");
    DirectoryTreeNotifier notifier;
    ASSERT_EQ(notifier.addTree(1, path("root")), DirectoryTreeNotifier::AddResult::Watching);
    // The trailing slash spells the same folder another way. Root and root/sub make two watches; a
    // third would mean the overlap was not recognised.
    ASSERT_EQ(notifier.addTree(2, path("root/sub") + "/"), DirectoryTreeNotifier::AddResult::Watching);
    EXPECT_EQ(notifier.watchCount(), 2u);

    touch("root/sub/file");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u, 2u));
    touch("root/file");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));

    notifier.removeOwner(2);
    EXPECT_EQ(notifier.watchCount(), 2u);
    touch("root/sub/other");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
    notifier.removeOwner(1);
    EXPECT_EQ(notifier.watchCount(), 0u);
}

TEST_F(DirectoryTreeNotifierTest, OwnerWhoseFolderGoesIsToldOnceAndDropped)
{
    struct Case {
        const char* name;
        void (*remove)(const fs::path& base);
        const char* root;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& base) { fs::remove_all(base / "p/root"); }, "p/root"},
        {"moved away", [](const fs::path& base) { fs::rename(base / "p/root", base / "elsewhere"); }, "p/root"},
        {"parent renamed", [](const fs::path& base) {
             // An inotify watch follows the folder, not its path, so renaming the parent p raises
             // no event on root. The file written afterwards does, and gives the notifier occasion
             // to find that its path no longer leads there.
             fs::rename(base / "p", base / "q");
             test::writeFile(base / "q/root/file", "x");
         }, "p/root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case destroys or moves p/root, so each works in a folder of its own rather than in
        // the fixture's.
        test::TempDir base("zarn-dirnotify");
        fs::create_directories(base.dir() / c.root / "sub");
        test::writeFile(base.dir() / c.root / "sub/file", "x");
        DirectoryTreeNotifier notifier;
        ASSERT_EQ(notifier.addTree(3, base.file(c.root)), DirectoryTreeNotifier::AddResult::Watching);

        c.remove(base.dir());
        const DirectoryChanges changes = read(notifier);
        EXPECT_THAT(changes.changed, ElementsAre(3u));
        EXPECT_THAT(changes.gone, ElementsAre(3u));
        EXPECT_FALSE(notifier.hasOwner(3));
        EXPECT_EQ(notifier.watchCount(), 0u);
    }
}

TEST_F(DirectoryTreeNotifierTest, FolderMovedOutOfATreeLeavesIt)
{
    makeDirs("a/sub");
    makeDirs("b");
    DirectoryTreeNotifier notifier;
    ASSERT_EQ(notifier.addTree(1, path("a")), DirectoryTreeNotifier::AddResult::Watching);
    ASSERT_EQ(notifier.addTree(2, path("b")), DirectoryTreeNotifier::AddResult::Watching);

    fs::rename(temp.dir() / "a/sub", temp.dir() / "b/sub");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u, 2u));
    // Folder a has just itself left, while b now counts b and b/sub. Had owner 1 kept its hold on
    // the moved folder, the touch below would name it too.
    EXPECT_EQ(notifier.folderCount(1), 1u);
    EXPECT_EQ(notifier.folderCount(2), 2u);
    touch("b/sub/file");
    EXPECT_THAT(read(notifier).changed, ElementsAre(2u));
}

TEST_F(DirectoryTreeNotifierTest, LinksBelowTheRootAreNotFollowed)
{
    makeDirs("root/real");
    makeDirs("outside/inner");
    fs::create_directory_symlink(temp.dir() / "outside", temp.dir() / "root/link");
    fs::create_directory_symlink(temp.dir() / "root", temp.dir() / "rootlink");
    DirectoryTreeNotifier notifier;
    ASSERT_EQ(notifier.addTree(1, path("root")), DirectoryTreeNotifier::AddResult::Watching);
    EXPECT_EQ(notifier.folderCount(1), 2u);
    touch("outside/file");
    DirectoryChanges none;
    EXPECT_FALSE(notifier.readChanges(none));

    // A link named as the root is the folder it names.
    ASSERT_EQ(notifier.addTree(2, path("rootlink")), DirectoryTreeNotifier::AddResult::Watching);
    // Still two watches: rootlink resolves to the folder owner 1 already watches, and both owners
    // are told of one change.
    EXPECT_EQ(notifier.watchCount(), 2u);
    touch("root/real/file");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u, 2u));
}

TEST_F(DirectoryTreeNotifierTest, WatchLimitLeavesNothingOfTheTreeAndIsLogged)
{
    makeDirs("root/a/b");
    makeDirs("root/c");
    test::ScopedMemoryLogger log;
    auto calls = std::make_shared<FaultyInotify>();
    // The tree has four folders (root, a, a/b and c), so the walk runs out of watches partway.
    calls->watchesLeft = 2;
    DirectoryTreeNotifier notifier(calls);

    EXPECT_EQ(notifier.addTree(1, path("root")), DirectoryTreeNotifier::AddResult::LimitReached);
    EXPECT_FALSE(notifier.hasOwner(1));
    EXPECT_EQ(notifier.watchCount(), 0u);
    // Each watch taken before the limit was hit has to be given back; the order of doing so is
    // left free.
    EXPECT_THAT(calls->removed, ::testing::UnorderedElementsAreArray(calls->added));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("max_user_watches"));

    calls->watchesLeft = 0;
    EXPECT_EQ(notifier.addTree(2, path("root/c")), DirectoryTreeNotifier::AddResult::LimitReached);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(DirectoryTreeNotifierTest, WatchLimitOnALaterSubFolderIsLoggedOnce)
{
    makeDirs("root");
    test::ScopedMemoryLogger log;
    auto calls = std::make_shared<FaultyInotify>();
    DirectoryTreeNotifier notifier(calls);
    ASSERT_EQ(notifier.addTree(1, path("root")), DirectoryTreeNotifier::AddResult::Watching);

    // Set after addTree, so the root has its watch and the subfolders made later are the ones
    // refused.
    calls->watchesLeft = 0;
    makeDirs("root/one");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
    makeDirs("root/two");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
    EXPECT_EQ(notifier.folderCount(1), 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("root/one"));
}

TEST_F(DirectoryTreeNotifierTest, OverflowTellsEveryOwnerOnceAndWalksTheTreesAgain)
{
    makeDirs("a/old");
    makeDirs("b");
    test::ScopedMemoryLogger log;
    auto calls = std::make_shared<FaultyInotify>();
    DirectoryTreeNotifier notifier(calls);
    ASSERT_EQ(notifier.addTree(1, path("a")), DirectoryTreeNotifier::AddResult::Watching);
    ASSERT_EQ(notifier.addTree(2, path("b")), DirectoryTreeNotifier::AddResult::Watching);

    // The events of these are lost to the overflow.
    fs::remove(temp.dir() / "a/old");
    makeDirs("a/new/inner");
    // The kernel reports an overflow with -1 in place of a watch descriptor, so the event names no
    // folder and both owners have to be told. Two in a row must still name each owner once.
    calls->replaceNextRead(-1, IN_Q_OVERFLOW);
    calls->replaceNextRead(-1, IN_Q_OVERFLOW);
    const DirectoryChanges changes = read(notifier);
    EXPECT_TRUE(changes.overflowed);
    EXPECT_THAT(changes.changed, ElementsAre(1u, 2u));
    EXPECT_THAT(changes.gone, IsEmpty());
    // These are a, a/new and a/new/inner: the walk dropped a/old and found both new folders
    // without their events.
    EXPECT_EQ(notifier.folderCount(1), 3u);
    EXPECT_EQ(notifier.folderCount(2), 1u);
    EXPECT_FALSE(log.lines().empty());

    touch("a/new/inner/file");
    EXPECT_THAT(read(notifier).changed, ElementsAre(1u));
}

TEST_F(DirectoryTreeNotifierTest, OverflowFindsARootThatWentMeanwhile)
{
    makeDirs("a");
    auto calls = std::make_shared<FaultyInotify>();
    DirectoryTreeNotifier notifier(calls);
    ASSERT_EQ(notifier.addTree(1, path("a")), DirectoryTreeNotifier::AddResult::Watching);

    fs::remove(temp.dir() / "a");
    // The path exists again but leads to a different folder. The owner is reported gone rather
    // than passed on to the newcomer.
    makeDirs("a");
    calls->replaceNextRead(-1, IN_Q_OVERFLOW);
    const DirectoryChanges changes = read(notifier);
    EXPECT_THAT(changes.gone, ElementsAre(1u));
    EXPECT_EQ(notifier.watchCount(), 0u);
}

TEST_F(DirectoryTreeNotifierTest, EventCutShortIsNotReadPastItsEnd)
{
    makeDirs("root");
    auto calls = std::make_shared<FaultyInotify>();
    DirectoryTreeNotifier notifier(calls);
    ASSERT_EQ(notifier.addTree(1, path("root")), DirectoryTreeNotifier::AddResult::Watching);
    // The forged events must carry a descriptor the notifier knows. Root is the one folder
    // watched, so its descriptor is the first added.
    const int rootWd = calls->added.at(0);

    calls->replaceNextRead(rootWd, IN_CREATE | IN_ISDIR, 16, 16);
    calls->replaceNextRead(rootWd, IN_CREATE | IN_ISDIR, 0xFFFFFFF0u, 8);
    DirectoryChanges changes;
    EXPECT_TRUE(notifier.readChanges(changes));
    EXPECT_THAT(changes.changed, ElementsAre(1u));
    // Both events claim a new folder in root, but no usable name comes with them: the owner is
    // told and no watch is added.
    EXPECT_EQ(notifier.watchCount(), 1u);
}

TEST_F(DirectoryTreeNotifierTest, NoInotifyInstanceMeansNothingCanBeWatched)
{
    class NoInstance : public InotifyCalls {
    public:
        int init() override
        {
            errno = EMFILE;
            return -1;
        }
    };
    makeDirs("root");
    test::ScopedMemoryLogger log;
    DirectoryTreeNotifier notifier(std::make_shared<NoInstance>());
    EXPECT_EQ(notifier.fd(), -1);
    EXPECT_EQ(notifier.initError(), EMFILE);
    EXPECT_EQ(notifier.addTree(1, path("root")), DirectoryTreeNotifier::AddResult::CannotWatch);
    DirectoryChanges changes;
    EXPECT_FALSE(notifier.readChanges(changes));
    // One line covers the failed init, the refused addTree and the empty read together.
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
} // namespace zarn
