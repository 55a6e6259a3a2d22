// The value walker: the items of a subtree in the unique-name walk's order,
// never past the subtree, and the values each item holds.
#include <opalite/ItemWalker.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite/ValueWalker.h>

#include "WalkTree.h"

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Opalite5;

namespace {

constexpr uint16_t kValueWalkPageTid = 105;
constexpr uint16_t kValueWalkGaugeTid = 109;

struct ValueWalkCase {
    const char* name;
    const char* start; // the label of the start item
    std::vector<std::string> visited;
};

class ValueWalkerTest : public ::testing::TestWithParam<ValueWalkCase> {
protected:
    // root
    //   page "P1"          gauge "G1", gauge "U" { gauge "G2" }, output "C1"
    //   page "P2"          gauge "G3", gauge "G4"
    //   output "C2"
    void SetUp() override
    {
        OP5_ITEM p1 = add(root_, kValueWalkPageTid, "P1");
        add(p1, kValueWalkGaugeTid, "G1");
        OP5_ITEM unnamed = add(p1, kValueWalkGaugeTid, "U");
        add(unnamed, kValueWalkGaugeTid, "G2");
        add(p1, TID_OUTPUT, "C1");
        OP5_ITEM p2 = add(root_, kValueWalkPageTid, "P2");
        add(p2, kValueWalkGaugeTid, "G3");
        add(p2, kValueWalkGaugeTid, "G4");
        add(root_, TID_OUTPUT, "C2");
    }
    OP5_ITEM add(OP5_ITEM parent, uint16_t tid, const char* name)
    {
        items_.push_back(walktest::addItem(parent, tid, name));
        return items_.back();
    }
    static std::string label(OP5_ITEM item) { return walktest::itemLabel(item); }
    OP5_ITEM find(const std::string& name) const
    {
        if (name == "root")
            return root_;
        for (OP5_ITEM item : items_)
            if (label(item) == name)
                return item;
        return nullptr;
    }
    static std::vector<std::string> walk(OP5_ITEM start)
    {
        std::vector<std::string> visited;
        ValueWalker walker(start);
        if (!walker.item())
            return visited;
        do
            visited.push_back(label(walker.item()));
        while (walker.nextItem());
        return visited;
    }

    Session session_;
    OP5_ITEM root_ = session_.root();
    std::vector<OP5_ITEM> items_;
};

TEST_P(ValueWalkerTest, VisitsTheSubtreeInItemWalkerOrder)
{
    const ValueWalkCase& c = GetParam();
    OP5_ITEM start = find(c.start);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(walk(start), c.visited);
    // The same order as the unique-name walk over the same subtree.
    std::vector<std::string> walked;
    ItemWalker{start}.walk([&](OP5_ITEM item) { walked.push_back(label(item)); });
    EXPECT_EQ(walk(start), walked);
}

INSTANTIATE_TEST_SUITE_P(
    Subtrees, ValueWalkerTest,
    ::testing::Values(
        // Parents before children; a page's gauges before its outputs.
        ValueWalkCase{"WholeStore", "root", {"root", "P1", "G1", "U", "G2", "C1", "P2", "G3", "G4", "C2"}},
        // The walk ends with the subtree: P2 is not part of P1's.
        ValueWalkCase{"Page", "P1", {"P1", "G1", "U", "G2", "C1"}},
        ValueWalkCase{"NestedGauge", "U", {"U", "G2"}},
        // A leaf with siblings after it: nothing follows it in its own subtree.
        ValueWalkCase{"LeafWithSiblings", "G1", {"G1"}},
        ValueWalkCase{"LastLeaf", "C2", {"C2"}}),
    [](const ::testing::TestParamInfo<ValueWalkCase>& info) { return std::string(info.param.name); });

TEST_F(ValueWalkerTest, EmptyStoreEndsAfterTheRoot)
{
    Session empty;
    ValueWalker walker(empty.root());
    EXPECT_EQ(walker.item(), empty.root());
    EXPECT_FALSE(walker.nextItem());
    // The walker stays on the last item.
    EXPECT_EQ(walker.item(), empty.root());
}

TEST_F(ValueWalkerTest, NullStartIsOverAtOnce)
{
    ValueWalker walker(nullptr);
    EXPECT_EQ(walker.item(), nullptr);
    EXPECT_EQ(walker.cursor(), -1);
    EXPECT_FALSE(walker.nextItem());
}

TEST_F(ValueWalkerTest, DeletedItemsAreSkipped)
{
    ASSERT_EQ(OP5_deleteItem(find("U")), 0u);
    ASSERT_EQ(OP5_deleteItem(find("G3")), 0u);
    EXPECT_EQ(walk(root_), (std::vector<std::string>{"root", "P1", "G1", "C1", "P2", "G4", "C2"}));
}

TEST_F(ValueWalkerTest, CursorStepsThroughTheItemsValues)
{
    OP5_ITEM g1 = find("G1");
    const uint32_t number = 7;
    ASSERT_EQ(OP5_setValue(g1, VID_IDNUM, &number, sizeof number), 0u);
    ValueWalker walker(find("P1"));
    ASSERT_TRUE(walker.nextItem());
    ASSERT_EQ(walker.item(), g1);
    EXPECT_EQ(walker.values(), valueList(g1));
    ASSERT_EQ(walker.values().size(), 2u);
    EXPECT_EQ(walker.cursor(), 0);
    std::vector<uint16_t> stepped{walker.vid()};
    while (walker.nextValue())
        stepped.push_back(walker.vid());
    EXPECT_EQ(stepped, walker.values());
    EXPECT_EQ(walker.cursor(), 2);
    EXPECT_EQ(walker.vid(), 0);
    EXPECT_FALSE(walker.nextValue());
    // The next item starts on its first value again.
    ASSERT_TRUE(walker.nextItem());
    EXPECT_EQ(walker.cursor(), 0);
    EXPECT_EQ(walker.vid(), VID_NAME);
}

TEST_F(ValueWalkerTest, ItemWithoutValuesHasNoCursor)
{
    OP5_ITEM bare = appendItem(find("G4"), kValueWalkGaugeTid);
    ASSERT_NE(bare, nullptr);
    ValueWalker walker(bare);
    EXPECT_TRUE(walker.values().empty());
    EXPECT_EQ(walker.cursor(), -1);
    EXPECT_EQ(walker.vid(), 0);
    EXPECT_FALSE(walker.nextValue());
}

} // namespace
