/*
 * Checks a time of day that is built from one wall clock reading plus the milliseconds a counter
 * has advanced since. The fake clock holds both readings separately, so an expected value tells
 * which one was used. The last test runs on the default clock and can therefore only check bounds.
 */
#include "zarn/thread/TimeOfDay.h"

#include <gtest/gtest.h>

#include "zarn/testing/FakeTimerClock.h"

using zarn::TimeOfDay;
using zarn::test::FakeTimerClock;

TEST(TimeOfDayTest, AdvancesWithTheCounterFromTheLocalBase)
{
    FakeTimerClock clock;
    clock.ms = 5000;
    clock.timeOfDayMs = 36000000;  // 10:00:00.000
    TimeOfDay timer(clock);
    EXPECT_EQ(timer.now(), 36000000u);
    EXPECT_EQ(timer.base(), 36000000u);
    EXPECT_EQ(timer.elapsedMs(), 0u);

    clock.ms += 250;
    clock.timeOfDayMs = 12345;  // the wall clock is only read at a new base
    EXPECT_EQ(timer.update(), 36000250u);
    EXPECT_EQ(timer.elapsedMs(), 250u);

    timer.reset();
    EXPECT_EQ(timer.now(), 12345u);
    EXPECT_EQ(timer.elapsedMs(), 0u);
    clock.ms += 7;
    EXPECT_EQ(timer.update(), 12352u);
    EXPECT_EQ(timer.elapsedMs(), 7u);
}

TEST(TimeOfDayTest, CounterWrapTakesANewBaseInsteadOfJumping)
{
    FakeTimerClock clock;
    // Starts 256 ms below the 32-bit limit. The first update adds 0xFFFFFFF0 - 0xFFFFFF00 = 0xF0,
    // or 240 ms, to the base.
    clock.ms = 0xFFFFFF00u;
    clock.timeOfDayMs = 50000;
    TimeOfDay timer(clock);

    clock.ms = 0xFFFFFFF0u;
    EXPECT_EQ(timer.update(), 50000u + 0xF0u);

    clock.ms = 0x10;  // wrapped past 2^32 - 1
    // Unsigned subtraction across the wrap would give 0x110 = 272 ms and a time of 50272, so 50300
    // proves that the wall clock was read again.
    clock.timeOfDayMs = 50300;
    EXPECT_EQ(timer.update(), 50300u);
    EXPECT_EQ(timer.elapsedMs(), 0u);

    clock.ms = 0x30;
    EXPECT_EQ(timer.update(), 50332u);
    EXPECT_EQ(timer.elapsedMs(), 0x20u);
}

TEST(TimeOfDayTest, SystemClockGivesATimeOfDay)
{
    TimeOfDay timer;
    EXPECT_LE(timer.base(), 86400999u);
    const uint32_t first = timer.now();
    EXPECT_GE(timer.update(), first);
}
