/*
 * Arms a one-shot timer, waits for it and checks that it is unarmed again afterwards, and that an
 * unarmed or closed timer answers false instead of blocking.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "zarn/thread/HighResolutionTimer.h"

using zarn::HighResolutionTimer;

namespace {

TEST(HighResolutionTimer, FiresOnceWhenArmedAndNeverWaitsUnarmed)
{
    HighResolutionTimer timer;
    ASSERT_TRUE(timer.isValid()) << "timerfd_create failed on this machine";
    EXPECT_FALSE(timer.wait()) << "an unarmed timer must not block";
    // Delays count in units of 100 ns, so these are zero, 1 µs and 1 ms. A zero time disarms a
    // timerfd, yet a delay of 0 has to fire here.
    for (const uint64_t delay : {uint64_t(0), uint64_t(10), uint64_t(10000)}) {
        ASSERT_TRUE(timer.start(delay)) << delay;
        const auto before = std::chrono::steady_clock::now();
        EXPECT_TRUE(timer.wait()) << delay;
        // Never early: the expiry counts from the moment of arming.
        EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::nanoseconds(delay * 100) - std::chrono::microseconds(50));
        EXPECT_FALSE(timer.wait()) << "fired once, then unarmed";
    }
}

TEST(HighResolutionTimer, AClosedTimerAnswersFalse)
{
    HighResolutionTimer timer;
    ASSERT_TRUE(timer.isValid());
    ASSERT_TRUE(timer.start(100000));
    timer.close();
    EXPECT_EQ(timer.handle(), HighResolutionTimer::kInvalidHandle);
    EXPECT_FALSE(timer.wait());
    EXPECT_FALSE(timer.start(10));
    // Closing a second time is allowed.
    timer.close();
}

// 15000000 units are 1 s and 500000000 ns; timerfd refuses a nanosecond part of a full second or
// more.
TEST(HighResolutionTimer, ALongDelayCarriesIntoSeconds)
{
    HighResolutionTimer timer;
    ASSERT_TRUE(timer.isValid());
    // 1.5 s and back to nothing: arming far ahead is accepted and replaced.
    EXPECT_TRUE(timer.start(15000000));
    EXPECT_TRUE(timer.start(1));
    EXPECT_TRUE(timer.wait());
}

} // namespace
