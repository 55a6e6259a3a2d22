/*
 * Drives a PerformanceTimer through a fake clock whose counter, frequency and times are set by
 * hand, so the expected microseconds are exact. The base comes from the time of day, and update()
 * adds the progress made since that base. The last test runs on the real clock and can therefore
 * check only bounds and order.
 */
#include "zarn/thread/PerformanceTimer.h"

#include <gtest/gtest.h>

#include "zarn/testing/FakeTimerClock.h"

using zarn::PerformanceTimer;
using zarn::test::FakeTimerClock;

TEST(PerformanceTimerTest, CountsMicrosecondsFromTheLocalBase)
{
    FakeTimerClock clock;
    clock.frequency = 10000000;  // 10 ticks per microsecond
    clock.counter = 1000000;
    clock.timeOfDayMs = 2000;
    PerformanceTimer timer(clock);
    EXPECT_FALSE(timer.usesFallback());
    EXPECT_EQ(timer.now(), 2000000u);
    EXPECT_EQ(timer.elapsedMs(), 0.0);
    // ticks() follows the counter, not the time of day: 1000000 ticks at 10 per microsecond give
    // 100000.
    EXPECT_EQ(timer.ticks(), 100000u);

    clock.counter += 25005;  // 2500.5 us, of which whole microseconds count
    EXPECT_EQ(timer.update(), 2002500u);
    EXPECT_DOUBLE_EQ(timer.elapsedMs(), 2.5);

    clock.timeOfDayMs = 9000;
    timer.restart();
    EXPECT_EQ(timer.now(), 9000000u);
    EXPECT_EQ(timer.elapsedMs(), 0.0);
}

TEST(PerformanceTimerTest, CounterRunningBackwardsTakesANewBase)
{
    FakeTimerClock clock;
    clock.frequency = 1000000;
    clock.counter = 500000;
    clock.timeOfDayMs = 1000;
    PerformanceTimer timer(clock);

    // The counter drops from 500000 to 100, so update() rebases on the time of day, 4000 ms.
    // Progress then counts from 100: at 1100 it is 1000 ticks, or 1 ms.
    clock.counter = 100;
    clock.timeOfDayMs = 4000;
    EXPECT_EQ(timer.update(), 4000000u);
    EXPECT_EQ(timer.elapsedMs(), 0.0);
    clock.counter = 1100;
    EXPECT_EQ(timer.update(), 4001000u);
    EXPECT_DOUBLE_EQ(timer.elapsedMs(), 1.0);
}

TEST(PerformanceTimerTest, SlowCounterFallsBackToWholeMilliseconds)
{
    struct Case {
        uint64_t frequency;
        bool fallback;
    };
    // The limit is one tick per microsecond: 999999 falls back, 1000000 does not.
    for (const Case& c : {Case{0, true}, Case{32768, true}, Case{999999, true}, Case{1000000, false},
                          Case{3579545, false}}) {
        SCOPED_TRACE(c.frequency);
        FakeTimerClock clock;
        clock.frequency = c.frequency;
        clock.ms = 700;
        clock.timeOfDayMs = 3000;
        PerformanceTimer timer(clock);
        EXPECT_EQ(timer.usesFallback(), c.fallback);
        if (!c.fallback)
            continue;
        // In fallback the ticks come from clock.ms: 700 ms give 700000.
        EXPECT_EQ(timer.ticks(), 700000u);
        EXPECT_EQ(timer.now(), 3000000u);
        clock.ms += 7;
        clock.counter += 123456;  // not used
        EXPECT_EQ(timer.update(), 3007000u);
        EXPECT_EQ(timer.elapsedMs(), 7.0);
        timer.restart();
        EXPECT_EQ(timer.elapsedMs(), 0.0);
    }
}

TEST(PerformanceTimerTest, SystemClockIsFineGrainedAndMonotonic)
{
    PerformanceTimer timer;
    EXPECT_FALSE(timer.usesFallback());
    timer.restart();
    timer.update();
    const double first = timer.elapsedMs();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1000.0);
    timer.update();
    EXPECT_GE(timer.elapsedMs(), first);
}
