/*
 * Checks the tab row's geometry, animation, hit testing, dragging and colours through free
 * functions and small value types, with no window created. The layout tests share one pattern: Row
 * supplies the items, layoutTabs gives them positions and widths, and the advance functions move
 * them on by a number of milliseconds passed in. Time is thus an argument and no test waits. A
 * layout has to come before a hit test or swap test, because those read the x and width stored in
 * the items.
 */
#include "zarn/gui/wx/tabs/TabLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/tabs/TabPainters.h"

using namespace zarn;
using namespace zarn::gui::wx;
namespace tl = zarn::gui::wx::tablayout;

namespace {

// Holds the tabs twice: owned keeps them alive, and tabs is the raw pointer list the layout
// functions take. Each item has its own allocation, so the raw pointers stay valid while owned
// grows.
struct Row {
    std::vector<std::unique_ptr<TabItem>> owned;
    std::vector<TabItem*> tabs;

    explicit Row(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<TabItem>());
            tabs.push_back(owned.back().get());
        }
    }
};

TEST(TabLayout, WidthsAreClampedToTheLimits)
{
    struct Case {
        int width, min, max, expected;
    } cases[] = {{5, 10, 190, 10}, {300, 10, 190, 190}, {50, 10, 190, 50}, {0, 10, 190, 10},
                 // Without a usable maximum only the minimum holds.
                 {300, 200, 100, 300}, {50, 200, 200, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(tl::clampWidth(c.width, c.min, c.max), c.expected) << c.width << " " << c.min << " " << c.max;
}

TEST(TabLayout, ScrollLimitCountsTheTailThatFits)
{
    // Ten tabs of 50 in room for four.
    const std::vector<int> ten(10, 50);
    // Four tabs of 50 fill 200, so the last four of ten can show together and the first of them
    // has index 6.
    EXPECT_EQ(tl::maxFirstVisible(ten, 200), 6);
    EXPECT_EQ(tl::maxFirstVisible(ten, 500), 0);
    // Nine tabs take 450 and the tenth would need 500. One pixel short is enough to require a
    // scroll by one.
    EXPECT_EQ(tl::maxFirstVisible(ten, 499), 1);
    EXPECT_EQ(tl::maxFirstVisible({}, 10), 0);
    EXPECT_EQ(tl::clampFirstVisible(-3, 6), 0);
    EXPECT_EQ(tl::clampFirstVisible(9, 6), 6);
    EXPECT_EQ(tl::clampFirstVisible(4, 6), 4);
}

TEST(TabLayout, EasingRunsFromStartToExactlyTheTarget)
{
    EXPECT_EQ(tl::ease(0, 100, 0.0f), 0);
    EXPECT_EQ(tl::ease(0, 100, 1.0f), 100);
    // At progress 1 the target is hit exactly, also when it is negative and lies below the start,
    // so no rounding remainder is left over.
    EXPECT_EQ(tl::ease(37, -11, 1.0f), -11);
    // 100 - 100 * (1 + cos(0.75 pi)), truncated.
    EXPECT_EQ(tl::ease(0, 100, 0.5f), 70);
}

TEST(TabLayout, LayoutPlacesTabsSideBySideAndScrolls)
{
    Row row(4);
    const std::vector<int> widths{40, 50, 60, 70};
    // False means that nothing is left to animate: the positions are in place when the call
    // returns.
    EXPECT_FALSE(tl::layoutTabs(row.tabs, widths, 0, 10, false));
    // Each x is the left edge 10 plus the widths before it: 10, 10 + 40, 50 + 50, 100 + 60.
    const int expectedX[] = {10, 50, 100, 160};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(row.tabs[i]->x, expectedX[i]);
        EXPECT_EQ(row.tabs[i]->width, widths[i]);
    }
    // The first visible tab starts at the area's left edge.
    tl::layoutTabs(row.tabs, widths, 2, 10, false);
    EXPECT_EQ(row.tabs[2]->x, 10);
    // Tabs before the first visible one run off to the left: 10 - 50 - 40 = -80.
    EXPECT_EQ(row.tabs[0]->x, -80);
}

TEST(TabLayout, HiddenTabsShrinkToNothingAndAnimateOver200Ms)
{
    Row row(3);
    const std::vector<int> widths{40, 50, 60};
    // Laid out once without animation, so that the tab has a width of 50 to shrink from.
    tl::layoutTabs(row.tabs, widths, 0, 0, false);
    row.tabs[1]->hidden = true;
    EXPECT_TRUE(tl::layoutTabs(row.tabs, widths, 0, 0, true));
    EXPECT_EQ(row.tabs[1]->targetWidth, 0);
    // An animated layout sets only the target; the current width moves when advanceLayout is
    // called.
    EXPECT_EQ(row.tabs[1]->width, 50);
    EXPECT_TRUE(tl::advanceLayout(*row.tabs[1], 100));
    EXPECT_GT(row.tabs[1]->width, 0);
    EXPECT_LT(row.tabs[1]->width, 50);
    // The second 100 ms complete the 200. The result turns false on the very step that arrives,
    // with the width already at its target.
    EXPECT_FALSE(tl::advanceLayout(*row.tabs[1], 100));
    EXPECT_EQ(row.tabs[1]->width, 0);
    tl::layoutTabs(row.tabs, widths, 0, 0, false);
    // The hidden tab takes no room, so the third one moves up to the end of the first: 0 + 40.
    EXPECT_EQ(row.tabs[2]->x, 40);
}

TEST(TabLayout, ADraggedTabKeepsItsPlace)
{
    Row row(2);
    // While dragging is set, x belongs to the pointer. The layout must not pull the tab back to
    // its slot, and there is no animation to advance.
    row.tabs[0]->dragging = true;
    row.tabs[0]->x = 77;
    tl::layoutTabs(row.tabs, {40, 50}, 0, 0, true);
    EXPECT_EQ(row.tabs[0]->x, 77);
    EXPECT_FALSE(tl::advanceLayout(*row.tabs[0], 50));
}

TEST(TabLayout, HoverFadesOver200Ms)
{
    TabItem item;
    item.hovered = true;
    EXPECT_TRUE(tl::advanceHover(item, 100));
    EXPECT_FLOAT_EQ(item.hoverProgress, 0.5f);
    // 100 + 150 ms would be 1.25 of the fade; the progress stops at 1 and the call reports that it
    // is done.
    EXPECT_FALSE(tl::advanceHover(item, 150));
    EXPECT_FLOAT_EQ(item.hoverProgress, 1.0f);
    item.hovered = false;
    EXPECT_FALSE(tl::advanceHover(item, 1000));
    EXPECT_FLOAT_EQ(item.hoverProgress, 0.0f);
}

TEST(TabLayout, ItemRectanglesOfBothStyles)
{
    TabItem item;
    item.x = 20;
    item.width = 50;
    // Style 0 leaves one pixel free on the right and insets the height: from y 3 it is 20 high in
    // a row of 24. Style 1 below uses the full width and height, moved up by one.
    EXPECT_EQ(tl::itemRect(item, 0, 24), wxRect(20, 3, 49, 20));
    EXPECT_EQ(tl::itemRect(item, 1, 24), wxRect(20, -1, 50, 24));
}

TEST(TabLayout, HitTestPrefersButtonsAndStaysInsideTheArea)
{
    Row row(2);
    tl::layoutTabs(row.tabs, {40, 50}, 0, 30, false);
    TabItem close;
    close.x = 60;
    close.width = 20;
    // Value-initialised to null pointers; a null entry stands for a button that is not there.
    std::array<const TabItem*, 6> buttons{};
    // The second number is the right edge, not a width: the drag test stops a tab of 40 at 160 in
    // the same area.
    const tl::HitArea area{30, 200};
    EXPECT_EQ(tl::hitTest({35, 10}, row.tabs, buttons, area, 0, 24), (tl::Hit{0, tl::None}));
    EXPECT_EQ(tl::hitTest({75, 10}, row.tabs, buttons, area, 0, 24), (tl::Hit{1, tl::None}));
    buttons[tl::Close] = &close;
    // The button spans 60 to 80 and covers part of tab 1, which begins at 70. At x 75 both match
    // and the button wins.
    EXPECT_EQ(tl::hitTest({75, 10}, row.tabs, buttons, area, 0, 24), (tl::Hit{-1, tl::Close}));
    EXPECT_EQ(tl::hitTest({20, 10}, row.tabs, buttons, area, 0, 24), (tl::Hit{}));
    EXPECT_EQ(tl::hitTest({210, 10}, row.tabs, buttons, area, 0, 24), (tl::Hit{}));
}

TEST(TabLayout, DragStopsAtTheEndsAndSwapsOnTheCentre)
{
    const tl::HitArea area{30, 200};
    EXPECT_EQ(tl::dragX(50, 20, 40, area), 70);
    EXPECT_EQ(tl::dragX(50, -100, 40, area), 30);
    // The tab's right side stops at the area's edge: 200 - 40 = 160, not 50 + 500.
    EXPECT_EQ(tl::dragX(50, 500, 40, area), 160);
    Row row(3);
    tl::layoutTabs(row.tabs, {40, 40, 40}, 0, 30, false);
    row.tabs[0]->x = 55; // centre 75: inside tab 1's span [70, 110)
    EXPECT_EQ(tl::swapTarget(row.tabs, *row.tabs[0]), 1);
    // The centre is now 40 + 20 = 60, still left of tab 1, so there is nothing to swap with.
    row.tabs[0]->x = 40;
    EXPECT_EQ(tl::swapTarget(row.tabs, *row.tabs[0]), -1);
}

TEST(TabLayout, ReorderPutsUngroupedFirstThenEachGroup)
{
    std::vector<std::unique_ptr<TabItem>> master;
    for (int i = 0; i < 5; ++i)
        master.push_back(std::make_unique<TabItem>());
    // reorder sorts master itself, so its indexes stop naming the same tabs. These pointers keep
    // the creation order for the checks.
    std::vector<TabItem*> raw;
    for (auto& m : master)
        raw.push_back(m.get());
    TabGroup ungrouped(u"Ungrouped"), a(u"A"), b(u"B");
    b.tabs = {raw[0]};
    // The order inside a group is that of its own list: raw[3] comes before raw[1] although it was
    // created later.
    a.tabs = {raw[3], raw[1]};
    ungrouped.tabs = {raw[4]};
    // raw[2] is in no group and numbers 0.
    tl::reorder(master, ungrouped, {&a, &b});
    EXPECT_EQ(master[0]->order, 0);
    EXPECT_EQ(master.back().get(), raw[0]);
    // The numbers run on across the groups: A takes 1 and 2, B goes on with 3.
    EXPECT_EQ(raw[3]->order, 1);
    EXPECT_EQ(raw[1]->order, 2);
    EXPECT_EQ(raw[0]->order, 3);
}

TEST(TabGroup, GroupsOfOneNameHaveTheirOwnIds)
{
    const TabGroup a(u"Same"), b(u"Same");
    // Names may repeat, so only the id tells two groups apart.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.firstVisible, 0);
    EXPECT_EQ(a.current, nullptr);
}

TEST(TabColours, GradientSetAndHoverBlends)
{
    const GradientTabColours colours;
    // Grey levels of the five entries from index 5 on.
    const int buttons[] = {163, 176, 176, 190, 204};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(colours[5 + i], wxColour(buttons[i], buttons[i], buttons[i])) << i;
    EXPECT_EQ(colours.gradient(false, false, 0.0f)[0], colours[0]);
    EXPECT_EQ(colours.gradient(false, false, 1.0f)[1], colours[3]);
    // Truncated midpoint: 204 and 221 give 212.
    EXPECT_EQ(colours.gradient(false, false, 0.5f)[0], wxColour(212, 212, 212));
    // With the second flag set a hover progress of 0.7 leaves the expected colour a plain one
    // instead of a blend.
    EXPECT_EQ(colours.gradient(false, true, 0.7f)[0], wxColour(255, 255, 255));
    EXPECT_EQ(colours.gradient(true, true, 0.7f)[1], wxColour(204, 204, 204));
}

TEST(TabColours, FlatSetAndDisabledFill)
{
    const FlatTabColours colours(wxColour(240, 240, 240), wxColour(0, 120, 215), wxColour(255, 255, 255));
    // Midpoint of the first two constructor colours, truncated: (240 + 0) / 2 = 120, (240 + 120) /
    // 2 = 180, (240 + 215) / 2 = 227.
    EXPECT_EQ(colours[1], wxColour(120, 180, 227));
    // This entry holds no valid colour, so code that paints with it has to test IsOk first.
    EXPECT_FALSE(colours[4].IsOk());
    EXPECT_EQ(colours.fill(false, true, 0, true), wxColour(0, 120, 215));
    EXPECT_EQ(colours.fill(true, true, 0, true), colours[7]);
    EXPECT_EQ(colours.fill(false, false, 1.0f, true), colours[1]);
    // Disabled: halfway towards the background.
    EXPECT_EQ(colours.fill(false, true, 0, false), wxColour(120, 180, 227));
    EXPECT_EQ(contrastingTextColour(wxColour(0, 120, 215)), *wxWHITE);
    EXPECT_EQ(contrastingTextColour(wxColour(240, 240, 240)), *wxBLACK);
}

} // namespace
