#include <opalite/BitStringSet.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Item = BitStringSet::Item;

zarn::String textFound(const BitStringSet& set, uint64_t value)
{
    const zarn::String* text = set.find(value);
    return text != nullptr ? *text : zarn::String(u"(none)");
}

TEST(BitStringSetTest, ItemsAreLookedUpByPriorityUnderTheSetsMask)
{
    BitStringSet set;
    set.addItem({3, 0x01, u"One"});
    set.addItem({1, 0x03, u"Both"});
    set.addItem({2, 0x02, u"Two"});
    set.sortItems();
    ASSERT_EQ(set.byPriority.size(), 3u);
    EXPECT_EQ(set.byPriority[0].text, u"Both");
    EXPECT_EQ(set.items[0].text, u"One") << "the stored order stays";

    struct Case {
        uint64_t mask;
        bool onValue;
        uint64_t value;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, false, 0x03, u"Both"},
        {0, false, 0x07, u"Both"},
        {0, false, 0x02, u"Two"},
        {0, false, 0x05, u"One"},
        {0, false, 0x04, u"(none)"},
        {0x03, false, 0x0F, u"Both"}, // looked up as 0x03
        {0x01, false, 0x0F, u"One"},
        {0, true, 0x07, u"(none)"},
        {0, true, 0x02, u"Two"},
        {0x03, true, 0x0F, u"Both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << (c.onValue ? " on value " : " bits ") << c.value);
        set.mask = c.mask;
        set.matchOnValue = c.onValue;
        EXPECT_EQ(textFound(set, c.value), c.text);
    }
}

TEST(BitStringSetTest, AZeroMaskAtTheLowestPriorityHidesEveryOtherItem)
{
    BitStringSet set;
    set.addItem({5, 0x01, u"One"});
    set.addItem({0, 0x00, u"Always"});
    set.sortItems();
    for (const uint64_t value : {0x0ull, 0x1ull, 0xFFull})
        EXPECT_EQ(textFound(set, value), u"Always") << value;
    set.matchOnValue = true;
    EXPECT_EQ(textFound(set, 0x1), u"One");
}

TEST(BitStringSetTest, NothingIsFoundBeforeSortingOrWithoutItems)
{
    BitStringSet set;
    EXPECT_EQ(set.find(0), nullptr);
    set.addItem({0, 0, u"Any"});
    EXPECT_EQ(set.find(0), nullptr) << "lookups use the sorted items";
    set.sortItems();
    EXPECT_EQ(textFound(set, 0), u"Any");
}

TEST(BitStringSetTest, RemovingTakesTheItemAtThePositionAndIgnoresOthers)
{
    BitStringSet set;
    set.addItem({0, 1, u"A"});
    set.addItem({1, 2, u"B"});
    set.addItem({2, 4, u"C"});
    set.removeItem(1);
    ASSERT_EQ(set.items.size(), 2u);
    EXPECT_EQ(set.items[1].text, u"C");
    set.removeItem(2);
    set.removeItem(size_t(-1));
    EXPECT_EQ(set.items.size(), 2u);
}

TEST(BitStringSetTest, MaskOrderIsConsistentWhenMasksNeverRiseWithPriority)
{
    struct Case {
        std::vector<Item> items;
        bool consistent;
    };
    const Case cases[] = {
        {{}, true},
        {{{0, 9, u"x"}}, true},
        {{{2, 1, u"low"}, {1, 4, u"high"}}, true},   // sorted 4 then 1
        {{{1, 1, u"low"}, {2, 4, u"high"}}, false},  // sorted 1 then 4
        {{{0, 4, u"a"}, {1, 4, u"b"}, {2, 0, u"c"}}, true},
    };
    for (const Case& c : cases) {
        BitStringSet set;
        for (const Item& item : c.items)
            set.addItem(item);
        EXPECT_EQ(set.isMaskOrderConsistent(), c.consistent) << c.items.size();
        EXPECT_EQ(set.byPriority.size(), c.items.size()) << "it sorts first";
    }
}

} // namespace
