/*
 * Tests the program's one list of recently used colours and the two model groups that offer
 * colours as rows. Colours go in through addRecentColour and are read back either from the list
 * itself or through ColourModelGroupRecent, whose rows follow the list from the newest on. All
 * tests share the one RecentColours instance, so the fixture empties it before and after each
 * test.
 */
#include "zarn/gui/wx/colours/RecentColours.h"

#include <gtest/gtest.h>

#include "zarn/gui/wx/colours/ColourModelGroup.h"
#include "zarn/gui/wx/core/ColourGroup.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Wraps the colour object found in the named table, so the result follows that source instead of
// holding bytes of its own.
SmartColour recentNamed(const char16_t* name)
{
    return SmartColour(findByName(ColourGroupStatic::named(), name));
}

// Only red varies, so a test can read n back from rgba().red to check the order. The cast limits n
// to 0 to 255.
SmartColour recentFixed(int n)
{
    return SmartColour(Rgba{static_cast<uint8_t>(n), 1, 2, 255});
}

class RecentColoursTest : public ::testing::Test {
protected:
    void SetUp() override { RecentColours::instance().clear(); }
    void TearDown() override { RecentColours::instance().clear(); }
    static RecentColours& recent() { return RecentColours::instance(); }
};

TEST_F(RecentColoursTest, TheSameColourTwiceKeepsOneEntryAtTheFront)
{
    addRecentColour(recentNamed(u"Red"));
    addRecentColour(recentNamed(u"Blue"));
    addRecentColour(recentNamed(u"Red"));
    ASSERT_EQ(recent().size(), 2u);
    EXPECT_EQ(recent().at(0), recentNamed(u"Red"));
    EXPECT_EQ(recent().at(1), recentNamed(u"Blue"));
}

TEST_F(RecentColoursTest, AColourThirdInTheListMovesFirstAndTheOthersKeepTheirOrder)
{
    for (int n : {1, 2, 3, 4})
        addRecentColour(recentFixed(n));
    // Newest first: 4 3 2 1.
    addRecentColour(recentFixed(2));
    const int expected[] = {2, 4, 3, 1};
    ASSERT_EQ(recent().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(recent().at(i).rgba().red, expected[i]) << i;
}

TEST_F(RecentColoursTest, AnEleventhColourPushesOutTheOldest)
{
    // The entry at index i must have red 11 - i: the front holds 11, and 1, the first one added,
    // is gone.
    for (int n = 1; n <= 11; ++n)
        addRecentColour(recentFixed(n));
    ASSERT_EQ(recent().size(), RecentColours::kLimit);
    for (std::size_t i = 0; i < RecentColours::kLimit; ++i)
        EXPECT_EQ(recent().at(i).rgba().red, static_cast<int>(11 - i)) << i;
}

TEST_F(RecentColoursTest, EqualityIsBySourceForFollowingColoursAndByBytesForFixedOnes)
{
    // A fixed colour with the bytes of a named one is a different entry.
    const SmartColour red = recentNamed(u"Red");
    addRecentColour(red);
    addRecentColour(SmartColour(red.rgba()));
    EXPECT_EQ(recent().size(), 2u);
    // These are the bytes of the named red, so the colour equals the fixed entry already held and
    // adds nothing, while the named entry stays separate.
    addRecentColour(SmartColour(Rgba{255, 0, 0, 255}));
    EXPECT_EQ(recent().size(), 2u);
}

TEST_F(RecentColoursTest, TheRecentGroupListsTheColoursAndAnswersDefaultsPastTheEnd)
{
    addRecentColour(recentNamed(u"Blue"));
    // Added last, so it becomes row 0 and Blue moves to row 1. A fixed colour is shown by its
    // bytes, 9, 1 and 2 as #090102, a named one by its name.
    addRecentColour(recentFixed(9));
    ColourModelGroupRecent group;
    EXPECT_TRUE(group.isRecentGroup());
    EXPECT_EQ(group.groupName(), u"Recent");
    ASSERT_EQ(group.entryCount(), 2);
    EXPECT_EQ(group.entryText(0), u"#090102");
    EXPECT_EQ(group.entryText(1), u"Blue");
    EXPECT_EQ(group.entryText(2), u"");
    EXPECT_EQ(group.entryColour(1), recentNamed(u"Blue"));
    EXPECT_EQ(group.entryColour(5), SmartColour()) << "past the end: the unset colour, not an error";
    EXPECT_EQ(group.entryColour(-1), SmartColour());

    SmartColour target(Rgba{1, 1, 1, 255});
    EXPECT_TRUE(group.applyEntry(nullptr, 1, target));
    EXPECT_EQ(target, recentNamed(u"Blue"));
}

TEST_F(RecentColoursTest, AGenericGroupListsItsTableAndRefusesANegativeEntry)
{
    ColourGroup& named = ColourGroupStatic::named();
    ColourModelGroupGeneric group(named);
    EXPECT_FALSE(group.isRecentGroup());
    EXPECT_EQ(group.groupName(), named.name());
    ASSERT_EQ(group.entryCount(), named.size());
    String first;
    named.at(0)->name(first);
    EXPECT_EQ(group.entryText(0), first);
    EXPECT_EQ(group.entryText(named.size()), u"");
    EXPECT_EQ(group.entryColour(0).source(), named.at(0)) << "the entry follows the table's colour";

    // A refused entry has to leave the target as it was, so the target starts with a colour that
    // can be recognised.
    SmartColour target(Rgba{1, 2, 3, 255});
    EXPECT_FALSE(group.applyEntry(nullptr, -1, target));
    EXPECT_EQ(target, SmartColour(Rgba{1, 2, 3, 255}));
    EXPECT_TRUE(group.applyEntry(nullptr, 2, target));
    EXPECT_EQ(target, group.entryColour(2));
}

} // namespace
