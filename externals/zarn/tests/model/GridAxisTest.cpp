// The four grid axis kinds: positions, sizes, hit tests, resizing, counts that
// shrink and grow back, stretch and proportional fits, and the answers of a
// proportional axis that has nothing to divide by.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "zarn/model/GridAxisAutoVariable.h"
#include "zarn/model/GridAxisFixed.h"
#include "zarn/model/GridAxisVariable.h"
#include "zarn/model/GridAxisVariableResize.h"

using namespace zarn::gui;

namespace {

// One question to an axis with the answer it should give. A question may also change the axis, in
// which case the probes after it in the same list see the changed state.
struct Probe {
    std::string what;
    std::function<double(GridAxis&)> ask;
    double expected;
};

// Holds a factory and not an axis, so that each case starts from a newly built one.
struct AxisCase {
    std::string name;
    std::function<std::unique_ptr<GridAxis>()> make;
    std::vector<Probe> probes;
};

template <typename Axis>
std::unique_ptr<GridAxis> withCount(int n, std::function<void(Axis&)> setUp = {})
{
    // setUp runs before setCount, so a size or line width set there is already in place when the
    // items are laid out. An empty function means the defaults are kept.
    auto axis = std::make_unique<Axis>();
    if (setUp)
        setUp(*axis);
    axis->setCount(n);
    return axis;
}

std::unique_ptr<GridAxis> autoAxis(int extent, int n)
{
    auto axis = std::make_unique<GridAxisAutoVariable>();
    // The proportional axis divides this extent among its items, so 300 over three items of equal
    // weight gives 100 each.
    axis->setAvailableExtent(extent);
    axis->setCount(n);
    return axis;
}

template <typename Ask>
Probe probe(const char* name, int arg, double expected, Ask ask)
{
    // The answer is converted to double, which lets int, float and bool results share one field;
    // true compares as 1 and false as 0. The argument also goes into the label, so a failure names
    // the question.
    return {std::string(name) + "(" + std::to_string(arg) + ")",
            [arg, ask](GridAxis& a) { return static_cast<double>(ask(a, arg)); }, expected};
}

Probe start(int i, double v) { return probe("itemStart", i, v, [](GridAxis& a, int x) { return a.itemStart(x); }); }
Probe sizeOf(int i, double v) { return probe("itemSize", i, v, [](GridAxis& a, int x) { return a.itemSize(x); }); }
Probe at(int p, double v) { return probe("indexAt", p, v, [](GridAxis& a, int x) { return a.indexAt(x); }); }
Probe toEnd(int p, double v) { return probe("offsetToEnd", p, v, [](GridAxis& a, int x) { return a.offsetToEnd(x); }); }
Probe onLine(int p, bool v) { return probe("isOnLine", p, v, [](GridAxis& a, int x) { return a.isOnLine(x); }); }
Probe snap(int p, double v) { return probe("snap", p, v, [](GridAxis& a, int x) { return a.snap(x); }); }
Probe total(double v) { return probe("totalSize", 0, v, [](GridAxis& a, int) { return a.totalSize(); }); }
Probe count(double v) { return probe("count", 0, v, [](GridAxis& a, int) { return a.count(); }); }
Probe relative(int i, double v) { return probe("relativeSize", i, v, [](GridAxis& a, int x) { return a.relativeSize(x); }); }
Probe stored(int i, double v) { return probe("storedValue", i, v, [](GridAxis& a, int x) { return a.storedValue(x); }); }
Probe resizable(int i, bool v) { return probe("isResizable", i, v, [](GridAxis& a, int x) { return a.isResizable(x); }); }
Probe extents(double lo, double hi)
{
    // Packs two answers into one number. The upper one stays below 1e10, so the pair cannot be
    // confused: 0 and INT_MAX give 2147483647, while -1 and -1 give -10000000001. A double holds
    // both exactly.
    return probe("minExtent, maxExtent", 0, lo * 1e10 + hi,
                 [](GridAxis& a, int) { return a.minExtent() * 1e10 + a.maxExtent(); });
}
// Changes the axis as a side effect; the expected value is whether the size was accepted.
Probe setSizeOf(int i, float size, bool accepted)
{
    return probe("setItemSize", i, accepted, [size](GridAxis& a, int x) { return a.setItemSize(x, size); });
}
template <typename T>
Probe setSizes(std::vector<T> values)
{
    // The number of values serves as the label, and the probe expects the setter to return true.
    // The element type picks the setter: float for relative sizes, otherwise item sizes.
    return probe("set sizes", static_cast<int>(values.size()), 1.0, [values](GridAxis& a, int) {
        if constexpr (std::is_same_v<T, float>)
            return a.setRelativeSizes(values);
        else
            return a.setItemSizes(values);
    });
}

// Positions run from 0. A position before the start has index -1, and one at or past the end has
// the item count as its index. The order of probes within a case matters wherever setSizeOf or
// setSizes appears.
std::vector<AxisCase> cases()
{
    // Variable axes store the end of each item, not its size: three items of 120 are stored as
    // 120, 240, 360. Setting item 0 to 50 moves the later ends by -70, to 170 and 290. A line of
    // width 2 covers the last two positions of an item, 118 and 119. Surplus values are ignored,
    // and items without a value keep their stored end.
    return {
        {"fresh fixed", [] { return std::make_unique<GridAxisFixed>(); },
         {count(0), total(0), at(0, 0), at(-1, -1), extents(0, INT_MAX)}},
        {"fixed of three", [] { return withCount<GridAxisFixed>(3); },
         {start(1, 16), start(3, 48), total(48), at(47, 2), at(48, 3), at(16, 1), toEnd(20, 12), toEnd(60, 12),
          sizeOf(2, 16), relative(0, 16.0 / 48), snap(20, 32), snap(27, 22), onLine(16, true), onLine(20, false),
          resizable(0, false)}},
        {"fixed with a zero size", [] { return withCount<GridAxisFixed>(3, [](auto& a) { a.setSize(0); }); },
         {total(0), at(0, 3), at(5, 3), relative(1, 0)}},
        {"fresh variable resize", [] { return std::make_unique<GridAxisVariableResize>(); },
         {count(0), total(0), at(0, 0), at(-1, -1), extents(-1, -1), sizeOf(0, 0)}},
        {"variable resize of three", [] { return withCount<GridAxisVariableResize>(3); },
         {stored(0, 120), stored(1, 240), stored(2, 360), total(360), start(0, 0), start(2, 240), start(9, 360),
          at(0, 0), at(119, 0), at(120, 1), at(359, 2), at(360, 3), toEnd(100, -20), toEnd(400, 40),
          sizeOf(1, 120), sizeOf(3, 0), sizeOf(-1, 0), resizable(1, true), snap(100, 120), relative(0, 1.0 / 3)}},
        {"variable resize, first item set to 50",
         [] { return withCount<GridAxisVariableResize>(3, [](auto&) {}); },
         {setSizeOf(0, 50, true), stored(0, 50), stored(1, 170), stored(2, 290), setSizeOf(3, 50, false)}},
        {"variable resize lines", [] { return withCount<GridAxisVariableResize>(2, [](auto& a) { a.setLineWidth(2); }); },
         {onLine(117, false), onLine(118, true), onLine(119, true), onLine(120, false), onLine(240, false),
          onLine(-1, false)}},
        {"variable with its flags", [] { return withCount<GridAxisVariable>(3, [](auto&) {}); },
         {resizable(0, false), resizable(5, false), resizable(-1, false),
          probe("setResizable then isResizable", 1, 1, [](GridAxis& a, int x) {
              // Setter and getter share one probe because the setter alone gives no answer to
              // compare.
              a.setResizable(x, true);
              return a.isResizable(x);
          })}},
        {"variable relative sizes", [] { return withCount<GridAxisVariable>(3); },
         {setSizes<float>({0.25f, 0.5f}), stored(0, 50), stored(1, 150), stored(2, 360)}},
        {"variable integer sizes", [] { return withCount<GridAxisVariable>(3); },
         {setSizes<int>({10, 20, 30, 40}), stored(0, 10), stored(1, 30), stored(2, 60), total(60)}},
        {"fresh proportional", [] { return std::make_unique<GridAxisAutoVariable>(); },
         {count(0), total(20), at(0, 0), at(-1, -1), extents(-1, -1), relative(0, 0)}},
        {"proportional of three over 300", [] { return autoAxis(300, 3); },
         {sizeOf(0, 100), sizeOf(2, 100), start(2, 200), start(3, 300), start(7, 300), total(300), at(0, 0),
          at(99, 0), at(100, 1), at(299, 2), at(300, 3), toEnd(150, -50), relative(1, 1.0 / 3), stored(1, 1),
          relative(5, 0), stored(5, 0), resizable(0, false), resizable(3, false), snap(140, 200)}},
        {"proportional, item 0 to 150", [] { return autoAxis(300, 3); },
         {setSizeOf(0, 150, true), sizeOf(0, 150), sizeOf(1, 50), sizeOf(2, 100), stored(0, 1.5), stored(1, 0.5)}},
        {"proportional, item 0 to 300 stops at the minimum", [] { return autoAxis(300, 3); },
         {setSizeOf(0, 300, true), sizeOf(0, 190), sizeOf(1, 10), sizeOf(2, 100), total(300)}},
        {"proportional, the last item cannot be resized", [] { return autoAxis(300, 3); },
         {setSizeOf(2, 50, false), sizeOf(2, 100)}},
        {"proportional relative sizes", [] { return autoAxis(400, 3); },
         {setSizes<float>({1, 2, 1}), sizeOf(0, 100), sizeOf(1, 200), start(2, 300)}},
        // Nothing to divide by: every answer is 0 instead of an undefined conversion.
        {"proportional without items", [] { return autoAxis(300, 0); },
         {sizeOf(0, 0), start(2, 0), toEnd(50, 0), at(50, 0), relative(0, 0), onLine(10, false), snap(10, 10)}},
        {"proportional with zero weights",
         [] {
             // Proportional axes store weights, 1 each at first. Giving item 0 of three 150 of 300
             // makes its weight 1.5, and item 1 pays for it with 0.5, while item 2 stays at 100.
             // Asking for 300 stops at 190, because item 1 keeps 10 of the 200 they share. The
             // last item has no neighbour after it to trade with and is refused.
             auto axis = autoAxis(300, 2);
             const int zero[] = {0, 0};
             // The weights now add up to 0, so no share can be worked out. Position 50 then gets
             // the item count 2 as its index, and resizing is refused.
             axis->setItemSizes(zero);
             return axis;
         },
         {sizeOf(0, 0), start(1, 0), toEnd(50, 0), at(50, 2), relative(0, 0), onLine(10, false),
          setSizeOf(0, 10, false)}},
        {"proportional in a zero-width window", [] { return autoAxis(0, 3); },
         {total(0), sizeOf(0, 0), start(2, 0), toEnd(0, 0), at(0, 3), onLine(0, false),
          setSizeOf(0, 10, false)}},
    };
}

TEST(GridAxisTest, TableOfCases)
{
    for (const AxisCase& c : cases()) {
        const auto axis = c.make();
        // Run in list order on the same axis. The tolerance absorbs float rounding in shares such
        // as 1/3.
        for (const Probe& probe : c.probes)
            EXPECT_NEAR(probe.ask(*axis), probe.expected, 1e-5) << c.name << ": " << probe.what;
    }
}

TEST(GridAxisTest, VariableCountShrinksAndGrowsBackWithItsSizes)
{
    GridAxisVariable axis;
    axis.setCount(5);
    // The ends are now 360, 390 and 430 for the last three items.
    axis.setItemSize(3, 30);
    axis.setItemSize(4, 40);
    axis.setResizable(4, true);
    // Shrinking hides items 3 and 4 but keeps their sizes and flags for a later growth.
    axis.setCount(3);
    EXPECT_EQ(axis.totalSize(), 360);
    // Position 400 lay in item 4 before; now it is past the end and gives the count.
    EXPECT_EQ(axis.indexAt(400), 3);
    axis.setCount(5);
    EXPECT_FLOAT_EQ(axis.itemSize(3), 30);
    EXPECT_FLOAT_EQ(axis.itemSize(4), 40);
    EXPECT_TRUE(axis.isResizable(4));
    axis.setCount(7);
    // Items that did not exist before get the default of 120, so two of them add 240 to the
    // earlier 430.
    EXPECT_FLOAT_EQ(axis.itemSize(6), 120);
    EXPECT_EQ(axis.totalSize(), 430 + 240);
}

TEST(GridAxisTest, VariableSetSizeLaysOutEveryItemAgain)
{
    GridAxisVariableResize axis;
    axis.setCount(3);
    axis.setItemSize(1, 7);
    // Also overwrites the size 7 given to item 1: three items of 25 make 75.
    axis.setSize(25);
    EXPECT_FLOAT_EQ(axis.defaultSize(), 25);
    EXPECT_EQ(axis.itemStart(1), 25);
    EXPECT_EQ(axis.totalSize(), 75);
}

TEST(GridAxisTest, VariableFindsPositionsWhenSizesAreNegative)
{
    // A negative size (code or persisted text) leaves the ends unordered; the
    // axis must still answer as a scan would.
    GridAxisVariableResize axis;
    axis.setCount(4);
    // The ends become 120, -80, 40 and 160. The answer is the first item whose end lies beyond the
    // position: 0 for 50 and 119, but 3 for 120 and 130. A binary search that takes the ends as
    // sorted could skip item 0.
    axis.setItemSize(1, -200);
    EXPECT_EQ(axis.storedValue(1), -80);
    EXPECT_EQ(axis.indexAt(0), 0);
    EXPECT_EQ(axis.indexAt(119), 0);
    EXPECT_EQ(axis.indexAt(120), 3);
    EXPECT_EQ(axis.indexAt(50), 0);
    EXPECT_EQ(axis.indexAt(130), 3);
}

TEST(GridAxisTest, FixedStretchFollowsTheAvailableExtent)
{
    GridAxisFixed axis;
    axis.setCount(4);
    axis.setAvailableExtent(100);
    EXPECT_FLOAT_EQ(axis.size(), 16); // stretch is off
    axis.setStretch(true);
    // The extent is passed again after each change of a setting, because that call is where the
    // fit is computed: 100 / 4 = 25.
    axis.setAvailableExtent(100);
    EXPECT_FLOAT_EQ(axis.size(), 25);
    // The minimum lifts the 100 to 200, so each item gets 50.
    axis.setMinExtent(200);
    axis.setAvailableExtent(100);
    EXPECT_FLOAT_EQ(axis.size(), 50);
    // The minimum of 200 still stands, yet the result is 120 / 4 = 30: where the two limits
    // conflict, the maximum wins.
    axis.setMaxExtent(120);
    axis.setAvailableExtent(1000);
    EXPECT_FLOAT_EQ(axis.size(), 30);
}

TEST(GridAxisTest, FixedResizeKeepsTheMinimum)
{
    GridAxisFixed axis;
    axis.setCount(2);
    // A fixed axis has one size for all items, so resizing item 0 resizes the others as well. The
    // 4 is accepted but raised to 10.
    EXPECT_TRUE(axis.setItemSize(0, 4));
    EXPECT_FLOAT_EQ(axis.size(), 10);
    // One value is enough for two items, since there is a single size to set.
    const int sizes[] = {22};
    EXPECT_TRUE(axis.setItemSizes(sizes));
    EXPECT_FLOAT_EQ(axis.size(), 22);
    const float relative[] = {0.5f};
    EXPECT_FALSE(axis.setRelativeSizes(relative));
    axis.setDefaultSize(3); // no minimum here
    EXPECT_FLOAT_EQ(axis.size(), 3);
}

TEST(GridAxisTest, HugeCountsSaturateInsteadOfOverflowing)
{
    GridAxisFixed axis;
    axis.setCount(INT_MAX);
    // INT_MAX * 1000 does not fit in an int, so the total stops at INT_MAX. Item lookup is
    // unaffected by that cap: 2147483646 / 1000 gives 2147483.
    axis.setSize(1000);
    EXPECT_EQ(axis.totalSize(), INT_MAX);
    EXPECT_EQ(axis.indexAt(INT_MAX - 1), 2147483);
}

} // namespace
