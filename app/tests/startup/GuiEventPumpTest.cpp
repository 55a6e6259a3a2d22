// The pump the program installs for device jobs: a wait on the GUI thread gets
// its completion through the wx dispatcher, as a task's completions come.

#include "startup/GuiEventPump.h"

#include "devices/service/Job.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Ends when a call handed to the GUI thread says so.
class HandedOverJob : public Job {
public:
    double progress() const override { return isFinished() ? 1.0 : -1.0; }
    void cancel() override {}
    zarn::String errorText() const override { return {}; }
    bool wait() override { return waitUntilFinished(); }
    bool cancelAndWait() override { return wait(); }
    void succeed() { setState(Succeeded); }
};

class GuiEventPumpTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        zarn::Thread::setMainThread();
        dispatcher_.install();
        Job::setGuiEventPump(&pumpGuiEvents);
    }
    void TearDown() override
    {
        Job::setGuiEventPump(nullptr);
        dispatcher_.uninstall();
        zarn::MessageDelegateServer::instance().clearPending();
    }

    zarn::gui::wx::WxMessageDispatcher dispatcher_;
};

TEST_F(GuiEventPumpTest, AWaitOnTheGuiThreadGetsItsCompletionThroughTheDispatcher)
{
    const auto job = std::make_shared<HandedOverJob>();
    const auto guiThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker([&] {
        zarn::MessageDelegateServer::instance().postCall([&, job] {
            ranOn = std::this_thread::get_id();
            job->succeed();
        });
    });
    EXPECT_TRUE(job->wait());
    worker.join();
    EXPECT_EQ(ranOn, guiThread);
}

} // namespace
