#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/TimerService.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;

namespace {

class TimerServiceTest : public zarn::test::WxAppTest<> {
protected:
    RefCountedGuardedPtr<TimerSingleShot> shotNamed(uint64_t due, const std::string& name)
    {
        auto shot = service_.singleShot(due);
        shot->signal().connect([this, name] { fired_.push_back(name); });
        return shot;
    }

    zarn::test::FakeTimerClock clock_;
    TimerService service_{clock_};
    std::vector<std::string> fired_;
};

} // namespace

TEST_F(TimerServiceTest, TheClockKeepsCountingAcrossTheTickWrap)
{
    clock_.ms = 0xFFFFFFF0u;
    EXPECT_EQ(service_.now(), 0xFFFFFFF0u);
    clock_.ms = 0x10u;
    EXPECT_EQ(service_.now(), 0x100000010u);
    clock_.ms = 0x20u;
    EXPECT_EQ(service_.now(), 0x100000020u);
}

TEST_F(TimerServiceTest, APastShotStartsTheTimerAtZeroAndFiresAtTheNextEvent)
{
    clock_.ms = 1000;
    shotNamed(500, "past");
    EXPECT_TRUE(service_.isTimerRunning());
    EXPECT_EQ(service_.timerInterval(), 0);
    EXPECT_TRUE(fired_.empty());
    service_.onTimer();
    EXPECT_EQ(fired_, (std::vector<std::string>{"past"}));
    EXPECT_EQ(service_.pendingCount(), 0u);
}

TEST_F(TimerServiceTest, OnlyAnEarlierShotRearmsTheTimer)
{
    shotNamed(200, "a");
    EXPECT_EQ(service_.nextDueTime(), 200u);
    EXPECT_EQ(service_.timerInterval(), 200);
    clock_.ms = 20;
    shotNamed(300, "later");
    EXPECT_EQ(service_.nextDueTime(), 200u);
    EXPECT_EQ(service_.timerInterval(), 200);
    shotNamed(100, "earlier");
    EXPECT_EQ(service_.nextDueTime(), 100u);
    EXPECT_EQ(service_.timerInterval(), 80);
}

TEST_F(TimerServiceTest, DueShotsFireInRequestOrderAndTheRestStayArmed)
{
    shotNamed(300, "third");
    shotNamed(100, "first");
    shotNamed(100, "second");
    clock_.ms = 150;
    service_.onTimer();
    EXPECT_EQ(fired_, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(service_.pendingCount(), 1u);
    EXPECT_EQ(service_.nextDueTime(), 300u);
    EXPECT_EQ(service_.timerInterval(), 150);
    EXPECT_TRUE(service_.isTimerRunning());
    clock_.ms = 300;
    service_.onTimer();
    EXPECT_EQ(fired_.back(), "third");
}

TEST_F(TimerServiceTest, AShotRequestedWhileFiringIsScheduled)
{
    shotNamed(400, "pending");
    auto shot = service_.singleShot(100);
    shot->signal().connect([this] {
        fired_.push_back("first");
        shotNamed(150, "from slot");
    });
    clock_.ms = 100;
    service_.onTimer();
    EXPECT_EQ(fired_, (std::vector<std::string>{"first"}));
    EXPECT_EQ(service_.pendingCount(), 2u);
    EXPECT_EQ(service_.nextDueTime(), 150u);
    EXPECT_EQ(service_.timerInterval(), 50);
    clock_.ms = 150;
    service_.onTimer();
    EXPECT_EQ(fired_.back(), "from slot");
}

TEST_F(TimerServiceTest, TheServiceKeepsADroppedShotUntilItFiresThenLetsItGo)
{
    GuardedPtr<TimerSingleShot> watch;
    {
        auto shot = shotNamed(10, "dropped");
        watch = shot.get();
    }
    EXPECT_TRUE(watch);
    clock_.ms = 10;
    service_.onTimer();
    EXPECT_EQ(fired_, (std::vector<std::string>{"dropped"}));
    EXPECT_FALSE(watch);
}

TEST_F(TimerServiceTest, AShotDestroyedBeforeItsTimeIsForgotten)
{
    auto shot = shotNamed(10, "gone");
    delete shot.get();
    clock_.ms = 10;
    service_.onTimer();
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(service_.pendingCount(), 0u);
}

TEST_F(TimerServiceTest, TheToolkitTimerFiresTheShotFromTheEventLoop)
{
    TimerService& service = TimerService::instance();
    EXPECT_EQ(&service, &TimerService::instance());
    wxGUIEventLoop loop;
    bool fired = false;
    auto shot = service.singleShot(service.now());
    shot->signal().connect([&] {
        fired = true;
        loop.ScheduleExit();
    });
    EXPECT_FALSE(fired);
    // Only against a hang: a broken service would leave the loop running.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.ScheduleExit(); });
    guard.StartOnce(20000);
    loop.Run();
    guard.Stop();
    EXPECT_TRUE(fired);

    const uint64_t before = service.now();
    auto later = service.singleShotIn100ms();
    EXPECT_GE(later->dueTime(), before + 100);
}

TEST_F(TimerServiceTest, AnEmptyCallbackIsRefusedWhenTheServiceIsMade)
{
    EXPECT_THROW(TimerServiceImpl(std::function<void()>{}), InternalException);
    int calls = 0;
    TimerServiceImpl impl([&calls] { ++calls; });
    wxTimerEvent event(impl.timer());
    impl.ProcessEvent(event);
    EXPECT_EQ(calls, 1);
}
