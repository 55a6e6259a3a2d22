#include <gtest/gtest.h>

#include <vector>

#include "zarncom/comtype/Parameter.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/EcuRangeSet.h"

namespace zarncom {
namespace {

using Range = EcuRangeSet::Range;

EcuRangeSet setOf(const std::vector<Range>& ranges)
{
    EcuRangeSet set;
    for (const Range& r : ranges)
        set.insert(r);
    return set;
}

TEST(EcuRangeSetTest, InsertionMergesRangesThatOverlapOrTouch)
{
    const struct {
        const char* what;
        std::vector<Range> inserted;
        std::vector<Range> expected;
    } cases[] = {
        {"touching", {{0x100, 0x10, 0}, {0x110, 0x10, 0}}, {{0x100, 0x20, 0}}},
        {"inside", {{0x100, 0x20, 0}, {0x108, 4, 0}}, {{0x100, 0x20, 0}}},
        {"two pages", {{0x100, 0x10, 0}, {0x100, 0x10, 1}}, {{0x100, 0x10, 0}, {0x100, 0x10, 1}}},
        {"apart", {{0x200, 0x10, 0}, {0x100, 0x10, 0}}, {{0x100, 0x10, 0}, {0x200, 0x10, 0}}},
        {"bridging", {{0x100, 0x10, 0}, {0x200, 0x10, 0}, {0x300, 0x10, 0}, {0x108, 0x200, 0}},
         {{0x100, 0x210, 0}}},
        {"before, overlapping", {{0x110, 0x10, 0}, {0x100, 0x18, 0}}, {{0x100, 0x20, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setOf(c.inserted).ranges(), c.expected) << c.what;
}

TEST(EcuRangeSetTest, SubtractionLeavesWhatLiesOutside)
{
    const struct {
        const char* what;
        std::vector<Range> inserted;
        Range removed;
        std::vector<Range> expected;
    } cases[] = {
        {"middle", {{0x100, 0x10, 0}}, {0x104, 4, 0}, {{0x100, 4, 0}, {0x108, 8, 0}}},
        {"start", {{0x100, 0x10, 0}}, {0xF0, 0x14, 0}, {{0x104, 0xC, 0}}},
        {"end", {{0x100, 0x10, 0}}, {0x10C, 0x10, 0}, {{0x100, 0xC, 0}}},
        {"whole", {{0x100, 0x10, 0}, {0x200, 0x10, 0}}, {0x100, 0x10, 0}, {{0x200, 0x10, 0}}},
        {"across", {{0x100, 0x10, 0}, {0x200, 0x10, 0}, {0x300, 0x10, 0}}, {0x108, 0x200, 0},
         {{0x100, 8, 0}, {0x308, 8, 0}}},
        {"other page", {{0x100, 0x10, 0}}, {0x100, 0x10, 1}, {{0x100, 0x10, 0}}},
        {"nothing", {{0x100, 0x10, 0}}, {0x110, 0x10, 0}, {{0x100, 0x10, 0}}},
    };
    for (const auto& c : cases) {
        EcuRangeSet set = setOf(c.inserted);
        set.subtract(c.removed);
        EXPECT_EQ(set.ranges(), c.expected) << c.what;
    }
}

TEST(EcuRangeSetTest, OverlapsNeedsACommonByte)
{
    const EcuRangeSet set = setOf({{0x100, 0x20, 0}, {0x100, 0x20, 2}});
    const struct {
        Range range;
        bool expected;
    } cases[] = {
        {{0x120, 0x10, 0}, false}, {{0xF0, 0x10, 0}, false}, {{0xF0, 0x11, 0}, true},
        {{0x11F, 1, 0}, true},     {{0x108, 0, 0}, true},    {{0x100, 0, 0}, false},
        {{0x100, 0x20, 1}, false}, {{0x110, 4, 2}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.overlaps(c.range), c.expected) << std::hex << c.range.address << " page " << c.range.page;
    EXPECT_FALSE(EcuRangeSet().overlaps({0, 0xFFFFFFFF, 0}));
}

// A value that depends on another, so that two of them can form a cycle.
class Linked : public Parameter {
public:
    using Parameter::Parameter;
    uint32_t getDependencyCount() override { return 1; }
    MetaObject* getDependency(uint32_t i, ICalibration*) override { return i == 0 ? other : nullptr; }
    MetaObject* other = nullptr;
};

TEST(EcuRangeSetTest, AnObjectAddsItsMemoryAndItsDependenciesOnceEvenInACycle)
{
    Zin zin;
    Linked a(&zin, u"a", DataRef(0x100, 2, 0));
    Linked b(&zin, u"b", DataRef(0x102, 2, 0));
    Linked none(&zin, u"none");
    a.other = &b;
    b.other = &a;
    EcuRangeSet set;
    set.addObject(&a);
    EXPECT_EQ(set.ranges(), (std::vector<Range>{{0x100, 4, 0}}));
    none.other = &a;
    EcuRangeSet withoutMemory;
    withoutMemory.addObject(&none);
    EXPECT_EQ(withoutMemory.ranges(), (std::vector<Range>{{0x100, 4, 0}}));
    withoutMemory.addObject(nullptr);
    EXPECT_EQ(withoutMemory.ranges().size(), 1u);
}

} // namespace
} // namespace zarncom
