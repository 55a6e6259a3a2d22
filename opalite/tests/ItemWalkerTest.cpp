// The walk of the unique-name search: which items reach the visitor, in which
// order, and how deep the walk goes.
#include <opalite/ItemWalker.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>

#include "WalkTree.h"

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace Opalite5;

namespace {

constexpr uint16_t kWalkPageTid = 105;
constexpr uint16_t kWalkGaugeTid = 109;

// One walk and the labels it should yield, in order. A tid or vid of 0 sets no condition, and a
// maxDepth of 0xFFFF is far beyond the depth of the test tree.
struct WalkCase {
    const char* name;
    uint16_t tid;
    uint16_t vid;
    uint16_t maxDepth;
    std::vector<std::string> visited;
};

class ItemWalkerTest : public ::testing::TestWithParam<WalkCase> {
protected:
    // root
    //   page "P1"          gauge "G1", unnamed gauge { gauge "G2" }, output "C1"
    //   page (unnamed)     gauge "G3"
    //   output "C2"
    void SetUp() override
    {
        // The order of these calls is part of the test, since the expected lists follow it. Two
        // items have no name, so that a walk filtered by VID_NAME has something to skip on both
        // levels.
        OP5_ITEM p1 = add(root_, kWalkPageTid, "P1");
        add(p1, kWalkGaugeTid, "G1");
        OP5_ITEM unnamed = add(p1, kWalkGaugeTid, nullptr);
        add(unnamed, kWalkGaugeTid, "G2");
        add(p1, TID_OUTPUT, "C1");
        OP5_ITEM p2 = add(root_, kWalkPageTid, nullptr);
        add(p2, kWalkGaugeTid, "G3");
        add(root_, TID_OUTPUT, "C2");
    }
    static OP5_ITEM add(OP5_ITEM parent, uint16_t tid, const char* name) { return walktest::addItem(parent, tid, name); }
    // Unnamed items are labelled by a minus and their type, so the unnamed page shows up as -105
    // and the unnamed gauge as -109.
    static std::string label(OP5_ITEM item) { return walktest::itemLabel(item); }
    std::vector<std::string> walk(const ItemWalker& walker) const
    {
        std::vector<std::string> visited;
        walker.walk([&](OP5_ITEM item) { visited.push_back(label(item)); });
        return visited;
    }

    // Has to stay before root_, because members are initialized in the order of declaration and
    // root_ is taken from this session.
    Session session_;
    OP5_ITEM root_ = session_.root();
};

TEST_P(ItemWalkerTest, VisitsMatchingItemsParentsFirst)
{
    const WalkCase& c = GetParam();
    // The pages' children are listed gauges first, then outputs; the root's
    // pages first, then outputs, as they were added.
    ASSERT_EQ(typeList(root_), (std::vector<uint16_t>{kWalkPageTid, TID_OUTPUT}));
    // Depth counts from the start item at 0: pages are at 1, their gauges at 2 and G2 at 3, so a
    // maxDepth of 2 yields G1 and G3 but not G2. The filters apply to the start item too.
    EXPECT_EQ(walk(ItemWalker{root_, c.tid, c.vid, c.maxDepth}), c.visited);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, ItemWalkerTest,
    ::testing::Values(
        WalkCase{"every item, the start first", 0, 0, 0xFFFF,
                 {"root", "P1", "G1", "-109", "G2", "C1", "-105", "G3", "C2"}},
        WalkCase{"named items of any type", 0, VID_NAME, 0xFFFF, {"P1", "G1", "G2", "C1", "G3", "C2"}},
        // The unnamed gauge is left out, its named child still comes.
        WalkCase{"named gauges", kWalkGaugeTid, VID_NAME, 0xFFFF, {"G1", "G2", "G3"}},
        WalkCase{"every gauge", kWalkGaugeTid, 0, 0xFFFF, {"G1", "-109", "G2", "G3"}},
        WalkCase{"outputs", TID_OUTPUT, VID_NAME, 0xFFFF, {"C1", "C2"}},
        WalkCase{"depth 0: the start alone", 0, 0, 0, {"root"}},
        WalkCase{"depth 0 with a value the start lacks", 0, VID_NAME, 0, {}},
        WalkCase{"depth 1: the start and its children", 0, 0, 1, {"root", "P1", "-105", "C2"}},
        WalkCase{"depth 2 stops above the inner gauge", kWalkGaugeTid, VID_NAME, 2, {"G1", "G3"}},
        WalkCase{"a type no item has", 4242, 0, 0xFFFF, {}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        // GoogleTest accepts no spaces or punctuation in the names of parameterized tests, so only
        // letters and digits are kept. The case names must still differ after that.
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST(ItemWalkerStartTest, NullOrDetachedStartVisitsNothing)
{
    Session session;
    OP5_ITEM page = appendItem(session.root(), kWalkPageTid);
    ASSERT_NE(page, nullptr);
    appendItem(page, kWalkGaugeTid);
    // Never reset, so the last check covers both walks together.
    int visits = 0;
    ItemWalker{nullptr}.walk([&](OP5_ITEM) { ++visits; });
    EXPECT_EQ(visits, 0);
    // Detaching leaves the handle usable but takes the page out of the tree. The gauge below it
    // goes along, so a walk that wrongly started here would have items to visit.
    ASSERT_EQ(OP5_detachItem(page), 0u);
    ASSERT_TRUE(OP5_isItemDetached(page));
    ItemWalker{page}.walk([&](OP5_ITEM) { ++visits; });
    EXPECT_EQ(visits, 0);
}

} // namespace
