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
    for (uint32_t at : {0u, 75u, 150u, 300u}) {
        clock_.ms = 1000 + at;
        animation.advance();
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
    animation.advance();
    EXPECT_TRUE(steps_.empty());
}

TEST_F(AnimationTest, StepMayStartTheAnimationAgain)
{
    Animation* self = nullptr;
    Animation animation(
        10,
        [&](double x) {
            steps_.push_back(x);
            if (x >= 1.0 && steps_.size() == 1)
                self->start();
        },
        clock_);
    self = &animation;
    animation.start();
    clock_.ms = 20;
    animation.advance();
    EXPECT_TRUE(animation.isRunning());
    animation.advance();
    EXPECT_EQ(steps_, (std::vector<double>{1.0, 0.0}));
}

TEST_F(AnimationTest, ClockWrapCountsForward)
{
    clock_.ms = 0xFFFFFFF0u;
    Animation animation(100, [this](double x) { steps_.push_back(x); }, clock_);
    animation.start();
    clock_.ms = 0x00000022u;
    animation.advance();
    EXPECT_EQ(steps_, (std::vector<double>{0.5}));
}

} // namespace
