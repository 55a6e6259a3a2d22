/*
 * Tests scrolling that goes on while the pointer is held at or beyond the edge of a window. The
 * pure functions come first: one turns a position into direction and distance, the other a
 * distance into the time between steps. The scroller tests then feed positions through update and
 * call step by hand, with a clock that moves only when the test sets it. The last test leaves the
 * stepping to the live animation clock.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "zarn/gui/wx/drag/AutoScroller.h"

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;

namespace {

// Covers x 50 to 349 and y 100 to 299 on the screen, and keeps each requested line count in order.
struct FakeGrid : IAutoScrollTarget {
    wxRect autoScrollScreenRect() const override { return area; }
    void autoScrollLines(int lines) override { scrolled.push_back(lines); }
    wxRect area{50, 100, 300, 200};
    std::vector<int> scrolled;
};

TEST(AutoScrollArithmeticTest, BandEdgesGiveDirectionAndDistance)
{
    struct Case {
        const char* name;
        int length;
        int position;
        int direction;
        int distance;
    };
    // start 100, margin 20: the band runs from 120 to 279 (length 200).
    const Case cases[] = {
        {"inside the band", 200, 130, 0, 0},
        {"on the upper edge", 200, 120, -1, 0},
        {"above the window", 200, 100, -1, 20},
        {"far above", 200, 50, -1, 70},
        {"on the lower edge", 200, 279, 1, 0},
        {"10 below the lower edge", 200, 289, 1, 10},
        {"short window: at the middle line scrolls up", 30, 114, -1, 0},
        {"short window: above the middle", 30, 100, -1, 14},
        {"short window: below the middle scrolls down", 30, 115, 1, 1},
    };
    for (const Case& c : cases) {
        const AutoScrollAxis axis = autoScrollAxis(100, c.length, 20, c.position);
        EXPECT_EQ(axis.direction, c.direction) << c.name;
        EXPECT_EQ(axis.distance, c.distance) << c.name;
    }
}

TEST(AutoScrollArithmeticTest, StepsComeFasterFurtherOut)
{
    EXPECT_DOUBLE_EQ(autoScrollInterval(0), 0.5);
    EXPECT_NEAR(autoScrollInterval(10), 0.053, 0.0005);
    EXPECT_DOUBLE_EQ(autoScrollInterval(-10), autoScrollInterval(10));
    EXPECT_LT(autoScrollInterval(3), autoScrollInterval(2));
}

class AutoScrollerTest : public zarn::test::WxAppTest<> {
protected:
    // The scroller reads the fixture's time in milliseconds at each call, so assigning now is
    // enough to move it on.
    AutoScroller scroller{[this] { return now; }};
    FakeGrid grid;
    int64_t now = 1000;
};

TEST_F(AutoScrollerTest, WithoutDelegateOnlyVerticalStepsAtTheirInterval)
{
    // 10 pixels below the lower band edge (100 + 200 - 20 - 1) and left of the window.
    scroller.update(grid, wxPoint(0, 289));
    EXPECT_TRUE(scroller.isRunning());
    EXPECT_EQ(scroller.dy(), 1);
    EXPECT_EQ(scroller.dx(), -1);
    EXPECT_TRUE(grid.scrolled.empty()) << "without a delegate nothing at once";

    // Ten pixels out, a step is due after a little more than 53 ms: not at 1053, but at 1054. The
    // next one is there at 1108, 54 ms later.
    const std::pair<int64_t, size_t> ticks[] = {{1000, 0}, {1053, 0}, {1054, 1}, {1100, 1}, {1108, 2}};
    for (const auto& [time, steps] : ticks) {
        now = time;
        scroller.step();
        EXPECT_EQ(grid.scrolled.size(), steps) << "at " << time;
    }
    EXPECT_EQ(grid.scrolled, (std::vector<int>{1, 1}));

    // On the edge the distance is 0 and the interval 500 ms. The last step was at 1108, so 1600 is
    // 492 ms later and too early, while 1609 is 501 ms later.
    scroller.update(grid, wxPoint(200, 279));
    now = 1600;
    scroller.step();
    EXPECT_EQ(grid.scrolled.size(), 2u) << "on the edge: half a second";
    now = 1609;
    scroller.step();
    EXPECT_EQ(grid.scrolled.size(), 3u);
}

TEST_F(AutoScrollerTest, DelegateScrollsBothWaysAtOnceAndThenPaced)
{
    std::vector<std::tuple<int, int, int>> calls;
    scroller.setScrollDelegate(
        [&calls](const wxPoint& p, int orientation, int direction) { calls.emplace_back(p.y, orientation, direction); });
    // The point is 30 pixels outside both bands, 120 - 90 and 70 - 40. The delegate is called at
    // once, vertically first; 8 is wxVERTICAL and 4 is wxHORIZONTAL.
    scroller.update(grid, wxPoint(40, 90));
    EXPECT_EQ(calls, (std::vector<std::tuple<int, int, int>>{{90, 8, -1}, {90, 4, -1}}));

    // 30 pixels out both ways: a step about every 0.05 s.
    calls.clear();
    now = 1000 + 50;
    scroller.step();
    EXPECT_TRUE(calls.empty()) << "not yet";
    now = 1000 + 51;
    scroller.step();
    EXPECT_EQ(calls, (std::vector<std::tuple<int, int, int>>{{90, 8, -1}, {90, 4, -1}}));

    calls.clear();
    scroller.update(grid, wxPoint(200, 90));
    now = 1000 + 51 + 51;
    scroller.step();
    EXPECT_EQ(calls, (std::vector<std::tuple<int, int, int>>{{90, 8, -1}})) << "inside horizontally";
    EXPECT_TRUE(grid.scrolled.empty());
}

TEST_F(AutoScrollerTest, StopEndsTheStepsAndTheSubscription)
{
    scroller.update(grid, wxPoint(200, 400));
    scroller.stop();
    EXPECT_FALSE(scroller.isRunning());
    EXPECT_EQ(scroller.dx(), 0);
    now = 10000;
    scroller.step();
    EXPECT_TRUE(grid.scrolled.empty());
}

TEST_F(AutoScrollerTest, TheAnimationClockDrivesIt)
{
    AutoScroller live;
    FakeGrid target;
    live.update(target, wxPoint(200, 400));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return target.scrolled.size() >= 2; }));
    live.stop();
    const size_t steps = target.scrolled.size();
    // The condition is never true, so this simply lets events run for 200 ms. Several steps would
    // fit into that time if the scroller were still subscribed.
    zarn::test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(target.scrolled.size(), steps);
    EXPECT_EQ(target.scrolled.front(), 1);
}

} // namespace
