/*
 * Drives animations by hand with a fake millisecond clock: each test sets the time, calls tick and
 * compares the progress values handed to the callback. Progress is the elapsed time divided by the
 * duration, capped at 1, and reaching 1 ends the run and may start a following animation. The
 * clock is 32 bits wide, so several tests cross its wrap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zarn/gui/wx/core/Animation.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/WxTestApp.h"

using zarn::gui::wx::Animation;

namespace {

class AnimationTest : public zarn::test::WxAppTest<> {
protected:
    zarn::test::FakeTimerClock clock_;
    std::vector<double> steps_;
};

TEST_F(AnimationTest, ProgressFollowsTheClockAndEndsAtOne)
{
    clock_.ms = 1000;
    Animation animation(150, [this](double x) { steps_.push_back(x); }, clock_);
    animation.start();
    ASSERT_TRUE(animation.isRunning());
    // Progress is 0 / 150, 75 / 150 and 150 / 150. The tick at 300 adds no step because the run
    // has already ended.
    for (uint32_t at : {0u, 75u, 150u, 300u}) {
        clock_.ms = 1000 + at;
        animation.tick();
    }
    EXPECT_EQ(steps_, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_FALSE(animation.isRunning());
}

TEST_F(AnimationTest, StoppedAnimationIsNotCalled)
{
    Animation animation(150, [this](double x) { steps_.push_back(x); }, clock_);
    animation.start();
    animation.stop();
    clock_.ms = 100;
    animation.tick();
    EXPECT_TRUE(steps_.empty());
}

TEST_F(AnimationTest, StepMayStartTheAnimationAgain)
{
    Animation* self = nullptr;
    Animation animation(
        10,
        [&](double x) {
            steps_.push_back(x);
            // The size check allows a single restart.
            if (x >= 1.0 && steps_.size() == 1)
                self->start();
        },
        clock_);
    self = &animation;
    animation.start();
    clock_.ms = 20;
    // 20 ms of a 10 ms run is capped at 1.0. The callback then starts a new run at 20, and ending
    // the old run must not stop it. The next tick at the same time therefore reports 0.0.
    animation.tick();
    EXPECT_TRUE(animation.isRunning());
    animation.tick();
    EXPECT_EQ(steps_, (std::vector<double>{1.0, 0.0}));
}

TEST_F(AnimationTest, ClockWrapCountsForward)
{
    clock_.ms = 0xFFFFFFF0u;
    Animation animation(100, [this](double x) { steps_.push_back(x); }, clock_);
    animation.start();
    // From 0xFFFFFFF0 to the wrap is 16 ms and from there to 0x22 another 34, so 50 of 100 ms have
    // passed.
    clock_.ms = 0x00000022u;
    animation.tick();
    EXPECT_EQ(steps_, (std::vector<double>{0.5}));
}

TEST_F(AnimationTest, TickAtTheDurationEndsAndStartsNext)
{
    clock_.ms = 500;
    // Adding 10 tells the steps of the second animation from those of the first.
    Animation second(40, [this](double x) { steps_.push_back(10 + x); }, clock_);
    Animation first(100, [this](double x) { steps_.push_back(x); }, clock_);
    first.setNext(&second);
    first.start();
    clock_.ms = 600;
    first.tick();
    EXPECT_FALSE(first.isRunning());
    EXPECT_EQ(first.progress(), 1.0);
    ASSERT_TRUE(second.isRunning());
    // No further call once ended.
    first.tick();
    // The second run began at 600, when the first one ended, so 20 of its 40 ms have passed.
    clock_.ms = 620;
    second.tick();
    EXPECT_EQ(steps_, (std::vector<double>{1.0, 10.5}));
}

TEST_F(AnimationTest, WithoutCallbackStillEndsAndStartsNext)
{
    Animation second(40, {}, clock_);
    Animation first(100, {}, clock_);
    first.setNext(&second);
    first.start();
    clock_.ms = 50;
    first.tick();
    EXPECT_TRUE(first.isRunning());
    EXPECT_DOUBLE_EQ(first.progress(), 0.5);
    EXPECT_FALSE(second.isRunning());
    clock_.ms = 150;
    first.tick();
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
}

TEST_F(AnimationTest, NextThatIsRunningOrGoneIsLeftAlone)
{
    Animation first(10, {}, clock_);
    {
        Animation gone(10, {}, clock_);
        first.setNext(&gone);
    }
    // The link does not own the next animation and reads as null once that one is destroyed.
    EXPECT_EQ(first.next(), nullptr);
    first.start();
    clock_.ms = 20;
    first.tick();
    EXPECT_FALSE(first.isRunning());

    Animation running(1000, [this](double x) { steps_.push_back(x); }, clock_);
    running.start();
    clock_.ms = 520;
    first.setNext(&running);
    first.start();
    clock_.ms = 540;
    first.tick();
    // Not started over: still counting from 20.
    running.tick();
    // At 540 the run begun at 20 has done 520 of 1000 ms. A restart by the first animation would
    // have given 0.0 here.
    EXPECT_EQ(steps_, (std::vector<double>{0.52}));
}

TEST_F(AnimationTest, SixtyFourBitClockRisesAcrossTheWrap)
{
    clock_.ms = 0xFFFFFF00u;
    Animation animation(0x200, {}, clock_);
    std::vector<uint64_t> readings;
    // A reading lower than the one before counts as a wrap and adds 2^32. The list wraps twice, so
    // the last value 0x10 reads as 0x200000010.
    for (uint32_t ms : {0xFFFFFF00u, 0xFFFFFFFFu, 0x00000000u, 0x00000100u, 0x80000000u, 0xFFFFFF00u, 0x00000010u})
    {
        clock_.ms = ms;
        readings.push_back(animation.readClock());
    }
    EXPECT_EQ(readings, (std::vector<uint64_t>{0xFFFFFF00u, 0xFFFFFFFFu, 0x100000000u, 0x100000100u, 0x180000000u,
                                               0x1FFFFFF00u, 0x200000010u}));
    // A run that starts before the wrap ends on time after it.
    clock_.ms = 0xFFFFFF00u;
    animation.start();
    // 0xFF is 511 ms after the start, one short of the duration of 0x200, so the run ends only at
    // 0x100.
    clock_.ms = 0x000000FFu;
    animation.tick();
    EXPECT_TRUE(animation.isRunning());
    clock_.ms = 0x00000100u;
    animation.tick();
    EXPECT_FALSE(animation.isRunning());
}

} // namespace
