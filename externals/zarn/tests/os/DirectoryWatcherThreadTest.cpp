/*
 * Runs a DirectoryWatcherThread against real folders and checks which path a subscriber's callback
 * gets and how often. A change travels from the kernel to the worker thread, which queues a
 * notification with the MessageDelegateServer; the callbacks run on the test's thread when it
 * pumps the server's manual dispatcher. Watches are made through the static watch and
 * watchOneLevel, which fill the holder on first use, and destroy empties it again. Because the
 * worker runs in its own time, tests wait for a condition, or keep its read behind FaultyInotify's
 * gate until a burst is complete.
 */
#include "zarn/os/DirectoryWatcherThread.h"

#include <sys/inotify.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "zarn/base/SystemPath.h"
#include "zarn/testing/FaultyInotify.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Paths each subscriber was called with.
struct Calls {
    std::vector<String> paths;
    DirectoryWatcherThread::Callback callback()
    {
        // No lock guards paths, since callbacks run inside pump() on the test's own thread. The
        // lambda keeps the address of this object, so it must not be moved or die while a
        // notification can still reach it.
        return [this](const String& path) { paths.push_back(path); };
    }
};

class DirectoryWatcherThreadTest : public test::TempDirTest {
protected:
    DirectoryWatcherThreadTest() : TempDirTest("zarn-dirwatch")
    {
        server().setDispatcher(nullptr);
        // The server is shared by the whole process. Notifications left by an earlier test would
        // upset checks that count what pump() ran.
        server().clearPending();
    }
    ~DirectoryWatcherThreadTest() override
    {
        // A failed ASSERT can leave a test while the gate is shut. Opening it first lets a worker
        // held at its read go on, so that destroy has a worker able to stop.
        if (calls)
            calls->openGate();
        DirectoryWatcherThread::destroy(holder);
        // Cleared after the watcher has gone, because a live worker could queue something new
        // behind the clearing.
        server().clearPending();
    }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    static std::size_t pump() { return server().manualDispatcher().pump(); }

    // Runs queued notifications until done() holds; the worker needs a moment
    // to see a change, so this waits (up to a generous limit) rather than
    // expecting it at once.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            // Pumping comes before the test of done(), which looks at what the callbacks recorded.
            // If the limit passes, false goes back to the caller's ASSERT_TRUE instead of hanging
            // the run.
            pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // A watcher over faulty calls in the holder, as the first watch would make it.
    void useFaultyCalls()
    {
        // The fixture keeps a share of the calls, so a test can work the gate and read the lists
        // while the watcher uses them. Call this before the first watch, since it replaces what
        // holder has.
        calls = std::make_shared<test::FaultyInotify>();
        holder = std::make_unique<DirectoryWatcherThread>(calls);
    }

    void makeDirs(const std::string& name) const { fs::create_directories(dir() / name); }
    void touch(const std::string& name) const { test::writeFile(dir() / name, "x"); }
    // A change the kernel reports as one event, so it is one notification
    // whenever the worker reads (writing a file is two: made, then written).
    void change(const std::string& name) const { fs::create_directory(dir() / name); }

    std::shared_ptr<test::FaultyInotify> calls;
    std::unique_ptr<DirectoryWatcherThread> holder;
};

TEST_F(DirectoryWatcherThreadTest, SubscribersOfOneFolderShareAnEntryAndItsFirstPath)
{
    makeDirs("logs");
    Calls first;
    Calls second;
    const String path = at("logs");
    SignalConnection a = DirectoryWatcherThread::watch(holder, path, first.callback());
    SignalConnection b = DirectoryWatcherThread::watch(holder, toStdWString(path), second.callback());
    ASSERT_TRUE(a.isConnected());
    ASSERT_TRUE(b.isConnected());
    EXPECT_EQ(holder->entryCount(), 1u);

    change("logs/today");
    ASSERT_TRUE(pumpUntil([&] { return !first.paths.empty() && !second.paths.empty(); }));
    EXPECT_THAT(first.paths, ElementsAre(path));
    EXPECT_THAT(second.paths, ElementsAre(path));
}

TEST_F(DirectoryWatcherThreadTest, FoldersDifferingInCaseAreWatchedApart)
{
    makeDirs("Logs");
    makeDirs("logs");
    Calls upper;
    Calls lower;
    // The connection returned is dropped at once, yet the subscription goes on: letting go of a
    // SignalConnection does not disconnect it.
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, at("Logs"), upper.callback()).isConnected());
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, at("logs"), lower.callback()).isConnected());
    EXPECT_EQ(holder->entryCount(), 2u);

    change("logs/today");
    ASSERT_TRUE(pumpUntil([&] { return !lower.paths.empty(); }));
    EXPECT_THAT(lower.paths, ElementsAre(at("logs")));
    EXPECT_THAT(upper.paths, IsEmpty());
}

TEST_F(DirectoryWatcherThreadTest, BurstOfChangesIsOneNotification)
{
    makeDirs("root/sub");
    useFaultyCalls();
    Calls seen;
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, at("root"), seen.callback()).isConnected());

    // The worker's read waits until the whole burst is in the kernel's queue.
    calls->closeGate();
    // Eighty files in two folders of one tree, each raising at least one event, and the subscriber
    // still gets a single call.
    for (int i = 0; i < 40; ++i) {
        touch("root/file" + std::to_string(i));
        touch("root/sub/file" + std::to_string(i));
    }
    calls->openGate();
    ASSERT_TRUE(pumpUntil([&] { return !seen.paths.empty(); }));
    // The worker has finished with what it read once it lets go of its lock.
    EXPECT_EQ(holder->entryCount(), 1u);
    // Pumped once more, so that a second notification, had one been queued, would show in the
    // count.
    pump();
    EXPECT_EQ(seen.paths.size(), 1u);
}

TEST_F(DirectoryWatcherThreadTest, ChangesDeepDownAndInLaterSubFoldersArrive)
{
    makeDirs("root/a/b");
    Calls seen;
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, at("root"), seen.callback()).isConnected());

    change("root/a/b/deep");
    // Each change waits for its own notification. Two made back to back could fall into one read
    // and be reported once, and the wait for the second would then run out.
    ASSERT_TRUE(pumpUntil([&] { return seen.paths.size() == 1; }));
    // Once the notification of a new folder is out, the folder is watched.
    change("root/new");
    ASSERT_TRUE(pumpUntil([&] { return seen.paths.size() == 2; }));
    change("root/new/inner");
    ASSERT_TRUE(pumpUntil([&] { return seen.paths.size() == 3; }));
    change("root/new/inner/leaf");
    ASSERT_TRUE(pumpUntil([&] { return seen.paths.size() == 4; }));
    EXPECT_THAT(seen.paths, ::testing::Each(at("root")));
}

TEST_F(DirectoryWatcherThreadTest, MissingFolderGivesAnEmptyConnectionAndNoEntry)
{
    Calls seen;
    const SignalConnection connection = DirectoryWatcherThread::watch(holder, at("missing"), seen.callback());
    EXPECT_FALSE(connection.isConnected());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->entryCount(), 0u);
    // A watcher waiting with no folder at all still stops.
    DirectoryWatcherThread::destroy(holder);
    EXPECT_FALSE(holder);
    // A second destroy finds the holder empty and does nothing.
    DirectoryWatcherThread::destroy(holder);
    EXPECT_FALSE(holder);
}

TEST_F(DirectoryWatcherThreadTest, DeletingTheFolderNotifiesOnceAndEndsTheWatch)
{
    makeDirs("root/sub");
    touch("root/sub/file");
    useFaultyCalls();
    Calls seen;
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, at("root"), seen.callback()).isConnected());

    // Removing the tree raises several events, for the file, sub and root. The gate keeps them
    // together so that they make one notification.
    calls->closeGate();
    fs::remove_all(dir() / "root");
    calls->openGate();
    ASSERT_TRUE(pumpUntil([&] { return !seen.paths.empty(); }));
    EXPECT_EQ(holder->entryCount(), 0u);
    pump();
    EXPECT_THAT(seen.paths, ElementsAre(at("root")));

    // Made again, the folder needs a new watch.
    makeDirs("root");
    Calls again;
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, at("root"), again.callback()).isConnected());
    EXPECT_EQ(holder->entryCount(), 1u);
    // Despite its name this is a folder, as change() makes one. The old subscriber must stay at
    // one call, for its watch ended with the first folder.
    change("root/file");
    ASSERT_TRUE(pumpUntil([&] { return !again.paths.empty(); }));
    EXPECT_EQ(seen.paths.size(), 1u);
}

TEST_F(DirectoryWatcherThreadTest, FolderWithoutSubscribersIsDroppedAtTheNextWatch)
{
    makeDirs("a");
    makeDirs("b");
    makeDirs("c");
    Calls seen;
    SignalConnection a = DirectoryWatcherThread::watch(holder, at("a"), seen.callback());
    auto receiver = std::make_unique<GuardedObject>();
    DirectoryWatcherThread::watch(holder, at("b"), seen.callback(), receiver.get());
    EXPECT_EQ(holder->entryCount(), 2u);

    a.disconnect();
    receiver.reset();
    // Losing the last subscriber removes nothing by itself. The next watch clears out a and b and
    // adds c, which takes the count from 2 to 1.
    EXPECT_EQ(holder->entryCount(), 2u);
    DirectoryWatcherThread::watch(holder, at("c"), seen.callback());
    EXPECT_EQ(holder->entryCount(), 1u);
}

TEST_F(DirectoryWatcherThreadTest, SubscriberWhoseReceiverDiedIsSkipped)
{
    makeDirs("root");
    Calls living;
    Calls dead;
    auto receiver = std::make_unique<GuardedObject>();
    DirectoryWatcherThread::watch(holder, at("root"), dead.callback(), receiver.get());
    DirectoryWatcherThread::watch(holder, at("root"), living.callback());
    receiver.reset();

    change("root/file");
    // Both subscribers sit on the same folder and the dead one came first, so the living one's
    // call tells that the notification has been handed out.
    ASSERT_TRUE(pumpUntil([&] { return !living.paths.empty(); }));
    EXPECT_THAT(dead.paths, IsEmpty());
}

TEST_F(DirectoryWatcherThreadTest, NotificationQueuedBeforeDestroyDoesNothing)
{
    makeDirs("root");
    Calls seen;
    DirectoryWatcherThread::watch(holder, at("root"), seen.callback());
    change("root/file");
    // pumpUntil would run the notification, which has to stay queued here, so this loop watches
    // the count of scheduled work instead.
    ASSERT_TRUE([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server().manualDispatcher().scheduledCount() == 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return server().manualDispatcher().scheduledCount() != 0;
    }());

    DirectoryWatcherThread::destroy(holder);
    // The queued item is still taken out and counted, but with the watcher gone it reaches no
    // subscriber.
    EXPECT_EQ(pump(), 1u);
    EXPECT_THAT(seen.paths, IsEmpty());
}

TEST_F(DirectoryWatcherThreadTest, WatchLimitGivesAnEmptyConnectionAndIsLogged)
{
    makeDirs("root/sub");
    test::ScopedMemoryLogger log;
    useFaultyCalls();
    // The folders root and root/sub need two watches, so the second is refused and the whole tree
    // is given up.
    calls->watchesLeft = 1;
    Calls seen;
    EXPECT_FALSE(DirectoryWatcherThread::watch(holder, at("root"), seen.callback()).isConnected());
    EXPECT_EQ(holder->entryCount(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("max_user_watches"));
}

TEST_F(DirectoryWatcherThreadTest, QueueOverflowGivesOneNoticePerFolder)
{
    makeDirs("a");
    makeDirs("b");
    test::ScopedMemoryLogger log;
    useFaultyCalls();
    Calls inA;
    Calls inB;
    DirectoryWatcherThread::watch(holder, at("a"), inA.callback());
    DirectoryWatcherThread::watch(holder, at("b"), inB.callback());

    // An overflow names no folder. Nothing changes in b, so its notice can come from the overflow
    // alone.
    calls->replaceNextRead(-1, IN_Q_OVERFLOW);
    calls->replaceNextRead(-1, IN_Q_OVERFLOW);
    change("a/new");
    ASSERT_TRUE(pumpUntil([&] { return !inA.paths.empty() && !inB.paths.empty(); }));
    EXPECT_EQ(holder->entryCount(), 2u);
    pump();
    EXPECT_EQ(inA.paths.size(), 1u);
    EXPECT_EQ(inB.paths.size(), 1u);
}

TEST_F(DirectoryWatcherThreadTest, OneLevelWatchSeesTheFolderButNotItsSubFolders)
{
    makeDirs("root/a/b");
    useFaultyCalls();
    Calls level;
    Calls tree;
    ASSERT_TRUE(DirectoryWatcherThread::watchOneLevel(holder, at("root"), level.callback()).isConnected());
    // The folder alone is watched, however deep the tree below.
    EXPECT_EQ(calls->added.size(), 1u);
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, at("root"), tree.callback()).isConnected());
    EXPECT_EQ(holder->entryCount(), 2u);

    // The whole tree's watch tells when the worker has read the change.
    change("root/a/b/deep");
    ASSERT_TRUE(pumpUntil([&] { return tree.paths.size() == 1; }));
    change("root/direct");
    ASSERT_TRUE(pumpUntil([&] { return tree.paths.size() == 2 && level.paths.size() == 1; }));
    pump();
    // A call for root/a/b/deep would make this two.
    EXPECT_THAT(level.paths, ElementsAre(at("root")));
}

// A folder whose name is not UTF-8 is watched by its bytes, both ways.
TEST_F(DirectoryWatcherThreadTest, AFolderNamedInOtherBytesIsWatched)
{
    // In UTF-8 the byte E9 starts a three-byte sequence, so a name ending in it cannot be valid.
    // fromSystemPath has to carry it through in a form that leads back to the same bytes, or the
    // folder would not be found.
    const std::string raw = "caf\xE9";
    makeDirs(raw + "/sub");
    const String folder = fromSystemPath(file(raw));
    Calls level;
    Calls tree;
    ASSERT_TRUE(DirectoryWatcherThread::watchOneLevel(holder, folder, level.callback()).isConnected());
    ASSERT_TRUE(DirectoryWatcherThread::watch(holder, folder, tree.callback()).isConnected());
    change(raw + "/sub/deep");
    ASSERT_TRUE(pumpUntil([&] { return tree.paths.size() == 1; }));
    change(raw + "/direct");
    ASSERT_TRUE(pumpUntil([&] { return level.paths.size() == 1; }));
    EXPECT_EQ(level.paths.front(), folder);
}

TEST_F(DirectoryWatcherThreadTest, OneLevelBurstOfChangesIsOneNotification)
{
    makeDirs("root");
    useFaultyCalls();
    Calls seen;
    ASSERT_TRUE(DirectoryWatcherThread::watchOneLevel(holder, at("root"), seen.callback()).isConnected());

    calls->closeGate();
    for (int i = 0; i < 40; ++i)
        touch("root/file" + std::to_string(i));
    calls->openGate();
    ASSERT_TRUE(pumpUntil([&] { return !seen.paths.empty(); }));
    // The worker has finished with what it read once it lets go of its lock.
    EXPECT_EQ(holder->entryCount(), 1u);
    pump();
    EXPECT_EQ(seen.paths.size(), 1u);
}

TEST_F(DirectoryWatcherThreadTest, OneLevelWatchOfAGoneFolderNotifiesOnceAndEnds)
{
    makeDirs("root");
    useFaultyCalls();
    Calls seen;
    ASSERT_TRUE(DirectoryWatcherThread::watchOneLevel(holder, at("root"), seen.callback()).isConnected());
    EXPECT_FALSE(DirectoryWatcherThread::watchOneLevel(holder, at("missing"), seen.callback()).isConnected());
    EXPECT_EQ(holder->entryCount(), 1u);

    calls->closeGate();
    fs::remove_all(dir() / "root");
    calls->openGate();
    ASSERT_TRUE(pumpUntil([&] { return !seen.paths.empty(); }));
    EXPECT_EQ(holder->entryCount(), 0u);
    pump();
    EXPECT_THAT(seen.paths, ElementsAre(at("root")));
}

TEST_F(DirectoryWatcherThreadTest, OneLevelFolderWithoutSubscribersIsUnwatchedAtTheNextWatch)
{
    makeDirs("a");
    makeDirs("b");
    useFaultyCalls();
    Calls seen;
    SignalConnection first = DirectoryWatcherThread::watchOneLevel(holder, at("a"), seen.callback());
    SignalConnection second = DirectoryWatcherThread::watchOneLevel(holder, at("a"), seen.callback());
    EXPECT_EQ(holder->entryCount(), 1u);
    first.disconnect();
    second.disconnect();
    DirectoryWatcherThread::watchOneLevel(holder, at("b"), seen.callback());
    EXPECT_EQ(holder->entryCount(), 1u);
    // Two kernel watches for three calls: the second one on a shared the first's. The one removed
    // is a's, leaving b's in place.
    ASSERT_EQ(calls->added.size(), 2u);
    EXPECT_THAT(calls->removed, ElementsAre(calls->added[0]));
}

} // namespace
} // namespace zarn
