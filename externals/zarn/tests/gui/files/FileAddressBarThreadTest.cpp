/*
 * Checks the worker that lists folders for the address bar: which request it serves, which results
 * it hands out and what happens when it ends early. A request returns an id, the worker posts a
 * notice carrying that id, and takeResults() then yields the items if the id is still the current
 * one. Notices reach the receiver only when the test pumps the manual dispatcher, so a test
 * decides by pumping or waiting when they are delivered.
 */
#include "zarn/gui/wx/files/FileAddressBarThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "zarn/base/GuardedObject.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

namespace fs = std::filesystem;

// Keeps the ids in order of arrival, repeats included, so the tests can see which listings were
// announced and how many.
struct Receiver : GuardedObject {
    std::vector<int> ids;
};

// Runs what the workers posted, as the GUI thread would, until done holds; the
// bound only keeps a broken worker from hanging the run.
bool pumpUntil(const std::function<bool()>& done)
{
    MessageDelegateServer& server = MessageDelegateServer::instance();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        // Read before pumping. A post that arrives between the pump and the wait changes the
        // generation, so the wait returns at once and does not sleep through it.
        const uint64_t seen = server.postGeneration();
        server.manualDispatcher().pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        server.waitForPost(seen, std::chrono::milliseconds(200));
    }
}

class FileAddressBarThreadTest : public ::testing::Test {
protected:
    FileAddressBarThreadTest()
    {
        for (const char* folder : {"top/a", "top/b", "top/F/x", "top/F/y"})
            fs::create_directories(temp_.dir() / folder);
        thread_.resultsReady.connect(&receiver_, [this](int id) { receiver_.ids.push_back(id); });
    }
    // Runs before the members are destroyed, so notices still pending are delivered while
    // receiver_ and thread_ exist.
    ~FileAddressBarThreadTest() override { MessageDelegateServer::instance().manualDispatcher().pump(); }

    Pidl pidlOf(std::string_view name) const { return ShellPath(temp_.at(name)).toPidl(); }
    bool received(int id) const
    {
        return std::find(receiver_.ids.begin(), receiver_.ids.end(), id) != receiver_.ids.end();
    }
    static std::vector<String> paths(const FileAddressBarItems& items)
    {
        std::vector<String> result;
        for (const FileAddressBarItemPtr& item : items)
            result.push_back(item->pathText());
        return result;
    }

    test::TempDir temp_{"addressbar-thread"};
    Receiver receiver_;
    // Declared last and so destroyed first: the worker is gone before its receiver and the folders
    // it reads.
    FileAddressBarThread thread_;
};

TEST_F(FileAddressBarThreadTest, AWaitingRequestIsReplacedByTheNewestOne)
{
    // Both requests are made before start(), so the first is certain to be still waiting when the
    // second replaces it.
    const int first = thread_.requestFolder(pidlOf("top/F"));
    const int second = thread_.requestFolder(pidlOf("top"));
    EXPECT_EQ(second, first + 1);
    thread_.start();
    ASSERT_TRUE(pumpUntil([&] { return received(second); }));
    EXPECT_EQ(receiver_.ids, std::vector<int>{second});

    FileAddressBarItems out;
    // A refusal leaves the caller's list untouched, here empty.
    EXPECT_FALSE(thread_.takeResults(first, out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(thread_.takeResults(second, out));
    FileAddressBarRequest request;
    request.pidl = pidlOf("top");
    // The same request listed directly, without the thread, serves as the reference.
    request.byFolder = true;
    FileAddressBarItems direct;
    ASSERT_TRUE(listAddressBarItems(request, direct));
    EXPECT_EQ(paths(out), paths(direct));
}

TEST_F(FileAddressBarThreadTest, AnIdNoLongerCurrentIsRefused)
{
    thread_.start();
    const int folder = thread_.requestFolder(pidlOf("top/F"));
    ASSERT_TRUE(pumpUntil([&] { return received(folder); }));
    FileAddressBarItems out;
    EXPECT_TRUE(thread_.takeResults(folder, out));

    const int next = thread_.requestFolder(pidlOf("top"));
    ASSERT_TRUE(pumpUntil([&] { return received(next); }));
    EXPECT_FALSE(thread_.takeResults(folder, out));
    EXPECT_TRUE(thread_.takeResults(next, out));
    EXPECT_FALSE(thread_.takeResults(-1, out));
}

// A worker serves one kind of request: the suggestions' one lists text.
TEST_F(FileAddressBarThreadTest, TextRequestsListTheTypedFolder)
{
    thread_.start();
    const int text = thread_.requestText(temp_.at("top/F"));
    ASSERT_TRUE(pumpUntil([&] { return received(text); }));
    FileAddressBarItems out;
    ASSERT_TRUE(thread_.takeResults(text, out));
    std::vector<String> found = paths(out);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<String>{temp_.at("top/F/x"), temp_.at("top/F/y")}));
}

TEST_F(FileAddressBarThreadTest, ARunningListingGivesWayToANewerRequest)
{
    // Enough folders to make it likely that the first listing is still running when the second
    // request comes.
    for (int i = 0; i < 3000; ++i)
        fs::create_directories(temp_.dir() / "many" / ("d" + std::to_string(i)));
    thread_.start();
    const int slow = thread_.requestFolder(pidlOf("many"));
    const int last = thread_.requestFolder(pidlOf("top/F/x"));
    ASSERT_TRUE(pumpUntil([&] { return received(last); }));
    // Whether the first listing was cut short or had finished already, only
    // the newest one can be taken.
    EXPECT_EQ(receiver_.ids.back(), last);
    // One notice if the first listing was dropped, two if it had finished in time.
    EXPECT_LE(receiver_.ids.size(), 2u);
    FileAddressBarItems out;
    EXPECT_FALSE(thread_.takeResults(slow, out));
    ASSERT_TRUE(thread_.takeResults(last, out));
    ASSERT_FALSE(out.empty());
    // Listing x also shows its siblings, so y comes last.
    EXPECT_EQ(out.back()->pathText(), temp_.at("top/F/y"));
}

TEST_F(FileAddressBarThreadTest, ANoticeDeliveredAfterTheWorkerIsGoneDoesNothing)
{
    // Declared outside the block so that it outlives the worker and could still receive an id.
    Receiver late;
    {
        FileAddressBarThread worker;
        worker.resultsReady.connect(&late, [&late](int id) { late.ids.push_back(id); });
        MessageDelegateServer& server = MessageDelegateServer::instance();
        const size_t before = server.pendingCount();
        worker.start();
        worker.requestFolder(pidlOf("top"));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits for the post but does not pump, so the notice is still pending when the block ends
        // and destroys the worker.
        while (server.pendingCount() == before && std::chrono::steady_clock::now() < end)
            server.waitForPost(server.postGeneration(), std::chrono::milliseconds(200));
        ASSERT_GT(server.pendingCount(), before);
    }
    MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_TRUE(late.ids.empty());
}

TEST_F(FileAddressBarThreadTest, StoppingAnIdleWorkerEndsIt)
{
    thread_.start();
    EXPECT_TRUE(thread_.isRunning());
    // No request was ever made, so stop() has to wake a worker that is only waiting. Once it
    // returns, the thread is gone.
    thread_.stop();
    EXPECT_FALSE(thread_.hasThread());
    EXPECT_FALSE(thread_.isBusy());
}

} // namespace
