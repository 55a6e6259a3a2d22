#include <opalite/OpaliteLocation.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Opalite5;

namespace {

constexpr uint16_t kA = 150;
constexpr uint16_t kB = 151;
constexpr uint16_t kName = 1002;

class LocationTest : public ::testing::Test {
protected:
    OP5_ITEM append(OP5_ITEM parent, uint16_t tid)
    {
        EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
        return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    }
    Session session;
};

} // namespace

TEST_F(LocationTest, PathsResolveBackAndOutOfRangeStepsGiveNull)
{
    OP5_ITEM a0 = append(session.root(), kA);
    OP5_ITEM a1 = append(session.root(), kA);
    OP5_ITEM b0 = append(a1, kB);

    TidPath steps;
    tidPath(session.root(), steps);
    EXPECT_TRUE(steps.empty());
    tidPath(a0, steps);
    EXPECT_EQ(steps, (TidPath{{kA, 0}}));
    tidPath(b0, steps);
    EXPECT_EQ(steps, (TidPath{{kA, 1}, {kB, 0}}));
    EXPECT_EQ(itemAtPath(session, steps), b0);
    EXPECT_EQ(itemAtPath(session, TidPath{}), session.root());

    for (const TidPath& bad : {TidPath{{kA, 2}}, TidPath{{kA, -1}}, TidPath{{kB, 0}}, TidPath{{kA, 0}, {kB, 0}}})
        EXPECT_EQ(itemAtPath(session, bad), nullptr);
    EXPECT_EQ(childAt(session.root(), kA, 1), a1);
    EXPECT_EQ(childAt(session.root(), kA, 2), nullptr);
}

TEST_F(LocationTest, InterningSharesEqualLocations)
{
    OP5_ITEM a1 = (append(session.root(), kA), append(session.root(), kA));
    OpaliteLocationTable table;
    OpaliteLocationPtr first = table.locationOf(a1);
    OpaliteLocationPtr again = table.locationOf(a1);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(table.intern(TidPath{{kA, 0}}).get(), first.get());
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(first->resolve(session.handle()), a1);
}

// Thousands of locations, as a batch of new items makes: the table grows many
// times and every path still meets its one shared location.
TEST(LocationTableTest, ManyPathsStayInternedAcrossGrowth)
{
    constexpr int kCount = 20000;
    OpaliteLocationTable table;
    std::vector<OpaliteLocationPtr> made;
    for (int i = 0; i < kCount; ++i)
        made.push_back(table.intern(TidPath{{kA, 0}, {kB, i}}));
    // Same steps, another depth: never the same location.
    const OpaliteLocationPtr shorter = table.intern(TidPath{{kB, 5}});
    EXPECT_EQ(table.size(), size_t(kCount) + 1);
    for (int i = 0; i < kCount; ++i) {
        const OpaliteLocationPtr again = table.intern(TidPath{{kA, 0}, {kB, i}});
        ASSERT_EQ(again.get(), made[size_t(i)].get()) << i;
        ASSERT_EQ(again->steps(), (TidPath{{kA, 0}, {kB, i}})) << i;
    }
    EXPECT_NE(shorter.get(), made[5].get());
    EXPECT_EQ(table.intern(TidPath{{kB, 5}}).get(), shorter.get());
    EXPECT_EQ(table.size(), size_t(kCount) + 1);
}

// Every edit of an import takes a location that no undo record keeps: the
// table lets those go instead of holding one per item until the close, and
// what is still held stays the one shared location of its path.
TEST(LocationTableTest, LocationsNobodyHoldsLeaveTheTableWhileHeldOnesStayShared)
{
    constexpr int kCount = 50000;
    OpaliteLocationTable table;
    const OpaliteLocationPtr held = table.intern(TidPath{{kA, 0}, {kB, 7}});
    std::vector<OpaliteLocationPtr> kept;
    for (int i = 0; i < kCount; ++i) {
        OpaliteLocationPtr taken = table.intern(TidPath{{kA, 1}, {kB, i}});
        if (i % 100 == 0)
            kept.push_back(std::move(taken));
    }
    EXPECT_LE(table.size(), 2048u) << "locations nobody holds stay in the table";
    EXPECT_GE(table.size(), kept.size() + 1);
    EXPECT_EQ(table.intern(TidPath{{kA, 0}, {kB, 7}}).get(), held.get());
    for (size_t k = 0; k < kept.size(); ++k)
        ASSERT_EQ(table.intern(TidPath{{kA, 1}, {kB, int(k * 100)}}).get(), kept[k].get()) << k * 100;
}

TEST(LocationHashTest, ChainsXxh32OverTidThenIndexBytes)
{
    EXPECT_EQ(locationHash(TidPath{}), 0u);
    // Order matters and equal paths hash equally.
    EXPECT_EQ(locationHash(TidPath{{1, 2}, {3, 4}}), locationHash(TidPath{{1, 2}, {3, 4}}));
    EXPECT_NE(locationHash(TidPath{{1, 2}, {3, 4}}), locationHash(TidPath{{3, 4}, {1, 2}}));
    EXPECT_NE(locationHash(TidPath{{1, 2}}), locationHash(TidPath{{1, 3}}));
}

TEST_F(LocationTest, ItemsEqualComparesSubtreesNotOwnValues)
{
    OP5_ITEM x = append(session.root(), kA);
    OP5_ITEM y = append(session.root(), kA);
    OP5_setUtf8(x, kName, "left");
    OP5_setUtf8(y, kName, "right");
    for (OP5_ITEM parent : {x, y}) {
        OP5_setUtf8(append(parent, kB), kName, "child");
        append(parent, kB);
    }
    EXPECT_TRUE(itemsEqual(x, y));
    OP5_setUtf8(OP5_getItem(y, kB, 1), kName, "differs");
    EXPECT_FALSE(itemsEqual(x, y));
    OP5_deleteValue(OP5_getItem(y, kB, 1), kName);
    append(y, kA);  // a group only y has is not looked at
    EXPECT_TRUE(itemsEqual(x, y));
    append(x, kA);
    append(x, kA);
    EXPECT_FALSE(itemsEqual(x, y));  // counts differ
}
