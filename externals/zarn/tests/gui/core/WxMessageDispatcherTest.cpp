#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"

#include "zarn/testing/MessageDelegateTestSupport.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using zarn::MessageDelegateServer;
using zarn::gui::wx::WxMessageDispatcher;

class WxMessageDispatcherTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        server().clearPending();
        dispatcher_ = std::make_unique<WxMessageDispatcher>();
        dispatcher_->install();
    }
    void TearDown() override
    {
        dispatcher_.reset();
        server().clearPending();
    }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    // One pass of the event loop's idle-time processing, repeated until quiet.
    static void runEventLoopPasses()
    {
        for (int pass = 0; pass < 100 && wxTheApp->HasPendingEvents(); ++pass)
            wxTheApp->ProcessPendingEvents();
    }

    std::unique_ptr<WxMessageDispatcher> dispatcher_;
};

TEST_F(WxMessageDispatcherTest, DelegatePostedOnTheGuiThreadRunsAfterTheCurrentHandler)
{
    zarn::test::NestedPosting nested;
    nested.post();
    EXPECT_TRUE(nested.calls.empty());
    runEventLoopPasses();
    EXPECT_EQ(nested.calls, zarn::test::NestedPosting::expectedCalls());
    EXPECT_EQ(server().pendingCount(), 0u);
}

TEST_F(WxMessageDispatcherTest, WorkerPostsRunOnTheGuiThreadInOrder)
{
    const auto guiThread = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnGuiThread = true;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            server().postCall([&, i] {
                order.push_back(i);
                allOnGuiThread = allOnGuiThread && std::this_thread::get_id() == guiThread;
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    runEventLoopPasses();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnGuiThread);
}

TEST_F(WxMessageDispatcherTest, SignalEmissionHandedToTheGuiThread)
{
    std::vector<int> seen;
    auto signal = std::make_unique<zarn::Signal1<int>>();
    signal->connect([&](int v) { seen.push_back(v); });
    std::thread([proxy = signal->proxy()] {
        MessageDelegateServer::instance().post(zarn::makeMessageDelegate(proxy, 1));
        MessageDelegateServer::instance().post(zarn::makeMessageDelegate(proxy, 2));
    }).join();
    runEventLoopPasses();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    std::thread([proxy = signal->proxy()] {
        MessageDelegateServer::instance().post(zarn::makeMessageDelegate(proxy, 3));
    }).join();
    signal.reset();
    runEventLoopPasses();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(WxMessageDispatcherTest, DelegatesWaitingBeforeInstallationMoveOver)
{
    dispatcher_->uninstall();
    EXPECT_FALSE(dispatcher_->isInstalled());
    int runs = 0;
    server().postCall([&] { ++runs; });
    dispatcher_->install();
    EXPECT_EQ(server().manualDispatcher().scheduledCount(), 0u);
    runEventLoopPasses();
    EXPECT_EQ(runs, 1);
}

TEST_F(WxMessageDispatcherTest, ClearedDelegatesNeverRun)
{
    int runs = 0;
    server().postCall([&] { ++runs; });
    server().postCall([&] { ++runs; });
    EXPECT_EQ(server().clearPending(), 2u);
    runEventLoopPasses();
    EXPECT_EQ(runs, 0);
}

TEST_F(WxMessageDispatcherTest, DestroyedDispatcherHandsBackToTheManualOne)
{
    EXPECT_EQ(server().dispatcher(), dispatcher_.get());
    dispatcher_.reset();
    EXPECT_EQ(server().dispatcher(), &server().manualDispatcher());
}

} // namespace
