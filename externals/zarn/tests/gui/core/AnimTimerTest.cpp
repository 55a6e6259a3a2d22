/*
 * Checks the animation clock at three levels: its period arithmetic, the handshake between its
 * worker thread and the GUI thread, and the shared instances inside a running application. The
 * worker posts one tick, waits until that tick has been emitted or the period changes, sleeps, and
 * posts again. Most worker tests replace posting and sleeping with a recorder, so they compare an
 * exact log instead of measuring time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/evtloop.h>
#include <wx/utils.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/AnimTimer.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using namespace std::chrono_literals;

namespace {

// Stands in for the GUI thread: the worker's posts and sleeps are recorded,
// and the test emits the posted ticks itself.
class TickRecorder {
public:
    AnimTimerThread::Poster poster()
    {
        // Runs on the worker thread. The count is raised under the lock before the notification,
        // so a waiting test cannot miss a post.
        return [this](const std::shared_ptr<SignalImpl<>>& tick) {
            std::lock_guard lock(mutex_);
            lastTick_ = tick;
            log_.push_back("post");
            ++posts_;
            changed_.notify_all();
            return true;
        };
    }
    AnimTimerThread::Sleeper sleeper()
    {
        // Returns at once without sleeping, so the worker runs straight on to its next post.
        return [this](std::chrono::milliseconds ms) { add("sleep " + std::to_string(ms.count())); };
    }
    void add(const std::string& entry)
    {
        std::lock_guard lock(mutex_);
        log_.push_back(entry);
    }
    // Waits (a safety bound only) until the worker has posted n ticks.
    bool waitForPosts(int n)
    {
        // The count is cumulative, so posts made before this call count too. False means that 20
        // seconds passed without the n-th post.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return posts_ >= n; });
    }
    std::shared_ptr<SignalImpl<>> lastTick()
    {
        std::lock_guard lock(mutex_);
        return lastTick_;
    }
    std::vector<std::string> log()
    {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> log_;
    std::shared_ptr<SignalImpl<>> lastTick_;
    int posts_ = 0;
};

} // namespace

TEST(AnimTimerArithmetic, PeriodsFollowTheRateInWholeMilliseconds)
{
    struct Case {
        int fps;
        int64_t periodUs;
    };
    // The period is 1000 / fps in whole milliseconds, then times 1000: 1000 / 24 gives 41, hence
    // 41000, and 2000 fps gives 0. Negative rates count as 24 fps.
    for (const Case& c : {Case{24, 41000}, Case{60, 16000}, Case{-1, 41000}, Case{-7, 41000}, Case{1, 1000000},
                          Case{1000, 1000}, Case{2000, 0}}) {
        EXPECT_EQ(AnimTimer::periodMicroseconds(c.fps), c.periodUs) << c.fps;
    }
}

TEST(AnimTimerArithmetic, ARateOfZeroIsRefused)
{
    EXPECT_THROW(AnimTimer::periodMicroseconds(0), Exception);
    TickRecorder recorder;
    EXPECT_THROW(AnimTimer(0, recorder.poster(), recorder.sleeper()), Exception);
}

TEST(AnimTimerArithmetic, SleepsAreWholeMillisecondsAndAtLeastOne)
{
    struct Case {
        int64_t periodUs;
        int64_t sleepMs;
    };
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    // The sign is dropped, the microseconds are divided by 1000 and the result is raised to at
    // least 1. The lowest int64_t has no positive counterpart, so it is expected to give the same
    // sleep as the highest.
    for (const Case& c : {Case{0, 1}, Case{999, 1}, Case{1000, 1}, Case{1999, 1}, Case{41000, 41}, Case{-41000, 41},
                          Case{41666, 41}, Case{100000, 100}, Case{min, max / 1000}, Case{max, max / 1000}}) {
        EXPECT_EQ(AnimTimerThread::sleepFor(c.periodUs).count(), c.sleepMs) << c.periodUs;
    }
}

TEST(AnimTimerWorker, PostsOneTickThenWaitsForTheAcknowledgementBeforeSleeping)
{
    // The recorder is declared before the clock and so destroyed after it, because the worker
    // calls back into it for as long as the clock lives.
    TickRecorder recorder;
    AnimTimer clock(-1, recorder.poster(), recorder.sleeper());
    EXPECT_EQ(clock.fps(), 24);
    EXPECT_EQ(clock.thread().periodMicroseconds(), 41000);
    // The worker may already have posted by now, but a posted tick runs its slots only when the
    // test emits it, so the slot cannot come too late.
    clock.tick().connect([&] { recorder.add("tick"); });

    ASSERT_TRUE(recorder.waitForPosts(1));
    recorder.lastTick()->emit();
    ASSERT_TRUE(recorder.waitForPosts(2));
    // The sleep comes after the tick and not after the post, so a slow GUI thread never has more
    // than one unhandled tick waiting.
    const std::vector<std::string> expected{"post", "tick", "sleep 41", "post"};
    EXPECT_EQ(recorder.log(), expected);
}

TEST(AnimTimerWorker, ASubscriberThatThrowsStillReleasesTheWorker)
{
    TickRecorder recorder;
    AnimTimer clock(AnimTimer::kFastFps, recorder.poster(), recorder.sleeper());
    clock.tick().connect([] { throw std::runtime_error("slot failed"); });

    ASSERT_TRUE(recorder.waitForPosts(1));
    // The exception still reaches whoever emits the tick. The second post shows that the worker
    // got its acknowledgement all the same.
    EXPECT_THROW(recorder.lastTick()->emit(), std::runtime_error);
    ASSERT_TRUE(recorder.waitForPosts(2));
    const std::vector<std::string> expected{"post", "sleep 16", "post"};
    EXPECT_EQ(recorder.log(), expected);
}

TEST(AnimTimerWorker, ANewPeriodEndsTheWaitForAnUnhandledTick)
{
    TickRecorder recorder;
    AnimTimer clock(-1, recorder.poster(), recorder.sleeper());
    ASSERT_TRUE(recorder.waitForPosts(1));
    // The first tick is never emitted here, so only this call can end the worker's wait. The
    // logged sleep of 1 ms shows that the new period is below 2000 microseconds.
    clock.wakeUp();
    ASSERT_TRUE(recorder.waitForPosts(2));
    const std::vector<std::string> expected{"post", "sleep 1", "post"};
    EXPECT_EQ(recorder.log(), expected);
}

TEST(AnimTimerWorker, ATickAfterTheClockIsGoneDoesNothing)
{
    TickRecorder recorder;
    int ticks = 0;
    {
        AnimTimer clock(-1, recorder.poster(), recorder.sleeper());
        clock.tick().connect([&] { ++ticks; });
        ASSERT_TRUE(recorder.waitForPosts(1));
    }
    // The recorder still holds the tick signal after the clock is destroyed, as an application's
    // queue might, so emitting it has to be harmless.
    recorder.lastTick()->emit();
    EXPECT_EQ(ticks, 0);
}

namespace {

class AnimTimerTest : public zarn::test::WxAppTest<> {
protected:
    void TearDown() override { AnimTimer::shutdownAll(); }
};

} // namespace

TEST_F(AnimTimerTest, SharedClocksLiveWhileHandlesExist)
{
    auto first = AnimTimer::instance();
    auto second = AnimTimer::instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->fps(), 24);
    auto fast = AnimTimer::fastInstance();
    EXPECT_EQ(fast->fps(), 60);
    EXPECT_NE(fast.get(), first.get());

    // The guarded pointer does not keep the clock alive. It turns null once the last of the two
    // handles is released.
    GuardedPtr<AnimTimer> watch(first.get());
    first.reset();
    second.reset();
    EXPECT_FALSE(watch);
    auto next = AnimTimer::instance();
    EXPECT_TRUE(next);
}

TEST_F(AnimTimerTest, ShutdownStopsTheWorkersAndTheNextCallMakesANewClock)
{
    auto clock = AnimTimer::instance();
    AnimTimer::shutdownAll();
    // The handle keeps the stopped clock alive, so the new clock cannot reuse its address and
    // comparing the pointers below is meaningful.
    EXPECT_TRUE(clock);
    EXPECT_FALSE(clock->thread().isRunning());
    auto fresh = AnimTimer::instance();
    EXPECT_NE(fresh.get(), clock.get());
    EXPECT_TRUE(fresh->thread().isRunning());
}

TEST_F(AnimTimerTest, TicksReachTheGuiThreadThroughTheAppsQueue)
{
    auto clock = AnimTimer::fastInstance();
    int ticks = 0;
    clock->tick().connect([&] { ++ticks; });
    // Bounded only against a hang: the clock runs on its own.
    for (int i = 0; i < 2000 && ticks < 3; ++i) {
        // Posted ticks wait in the application's queue and no event loop runs here, so the test
        // has to process them itself.
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(5);
    }
    EXPECT_GE(ticks, 3);
}

TEST_F(AnimTimerTest, AnEndingEventLoopSlowsTheClockAndDeliversNoTick)
{
    TickRecorder recorder;
    AnimTimer clock(-1, recorder.poster(), recorder.sleeper());
    int ticks = 0;
    clock.tick().connect([&] { ++ticks; });

    wxGUIEventLoop loop;
    // Queued before Run so that it executes inside the loop: ScheduleExit needs a running loop,
    // and onTick must find that loop already ending.
    wxTheApp->CallAfter([&] {
        loop.ScheduleExit();
        clock.onTick();
    });
    loop.Run();
    EXPECT_TRUE(clock.isSlowed());
    EXPECT_EQ(clock.thread().periodMicroseconds(), AnimTimer::kSlowPeriodUs);
    EXPECT_EQ(ticks, 0);

    // No ending loop is left, so this tick restores the rate and is delivered. The restored period
    // is 41666 and not the initial 41000, yet both give a sleep of 41 ms.
    clock.onTick();
    EXPECT_FALSE(clock.isSlowed());
    EXPECT_EQ(clock.thread().periodMicroseconds(), 1000000 / 24);
    EXPECT_EQ(ticks, 1);
}
