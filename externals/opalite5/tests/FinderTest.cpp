/*
 * Builds small item trees in a session and checks which handle a search by value gives back.
 * Shallow searches look at the direct children of one parent, deep ones at the tree below it, and
 * the key comes as raw bytes, UTF-8, UTF-16 or not at all. The parameterized fixture keeps one
 * group of named children and compares the shallow search with a plain read in order after each
 * change. Two tests save a session to an image and search the reloaded copy, whose items must
 * still be packed afterwards.
 */
#include "opalite5/op5.h"

#include <gtest/gtest.h>

#include "Item.h"
#include "StoreTestSupport.h"
#include "TestValueIds.h"

namespace {

using namespace op5test;

using op5test::kName;
constexpr uint16_t kIdNum = 1029;
constexpr uint16_t kConnection = 1091; // one byte

// OP5_findShallow takes its key without a length, so the variable behind the pointer must have the
// width the value was stored with: two bytes for kIdNum, one for kConnection.
TEST(Op5FinderTest, ShallowByNullKeyBytesAndText)
{
    Session s;
    OP5_ITEM parent = append(s.root(), 3);
    EXPECT_EQ(OP5_findShallow(parent, 5, kIdNum, nullptr), nullptr);
    OP5_ITEM first = append(parent, 5);
    OP5_ITEM second = append(parent, 5);
    setNumber<uint16_t>(first, kIdNum, 7);
    setNumber<uint16_t>(second, kIdNum, 9);
    setNumber<uint8_t>(second, kConnection, 3);
    // The literal is split before the e because a hex escape takes in each hex digit that follows,
    // and \x9Fe would no longer be one byte.
    OP5_setUtf8(first, kName, "Gr\xC3\xBC\xC3\x9F" "e");
    OP5_setUtf8(second, kName, "Plain");

    EXPECT_EQ(OP5_findShallow(parent, 5, kIdNum, nullptr), first);
    const uint16_t nine = 9;
    EXPECT_EQ(OP5_findShallow(parent, 5, kIdNum, &nine), second);
    const uint8_t three = 3;
    EXPECT_EQ(OP5_findShallow(parent, 5, kConnection, &three), second);
    const uint16_t missing = 8;
    EXPECT_EQ(OP5_findShallow(parent, 5, kIdNum, &missing), nullptr);
    EXPECT_EQ(OP5_findShallow(parent, 6, kIdNum, &nine), nullptr);

    EXPECT_EQ(OP5_findShallowUtf8(parent, 5, kName, "Plain"), second);
    EXPECT_EQ(OP5_findShallowUtf8(parent, 5, kName, "plain"), nullptr); // exact
    EXPECT_EQ(OP5_findShallowUtf16(parent, 5, kName, u"Gr\u00FC\u00DFe"), first);
    // A key given as a stored value's bytes, also in Windows-1252.
    const std::vector<uint8_t> stored = bytes(first, kName);
    EXPECT_EQ(OP5_findShallow(parent, 5, kName, stored.data()), first);
    // The closing 0 ends the key, as no length is passed. 0xFC cannot start a character in UTF-8,
    // so the bytes have to be read as Windows-1252 to match.
    const char ansi[] = {'G', 'r', char(0xFC), char(0xDF), 'e', 0};
    EXPECT_EQ(OP5_findShallow(parent, 5, kName, ansi), first);
}

// A search reads the loaded records of the items it passes as they are.
TEST(Op5FinderTest, SearchesLeaveLoadedItemsAsTheyWereRead)
{
    Session written;
    OP5_ITEM parent = append(written.root(), 3);
    for (const char* name : {"one", "Gr\xC3\xBC\xC3\x9F" "e", "three"}) {
        OP5_ITEM child = append(parent, 5);
        OP5_setUtf8(child, kName, name);
        // The number is the code of the first letter, so 't' (116) belongs to the third child
        // alone and the search has to pass the other two.
        setNumber<uint16_t>(child, kIdNum, static_cast<uint16_t>(name[0]));
    }
    Session s;
    ASSERT_EQ(openImage(s.handle(), image(written.handle())), OP5_OK);
    OP5_ITEM loaded = OP5_getItem(s.root(), 3, 0);
    const uint16_t t = 't';
    EXPECT_EQ(OP5_findShallow(loaded, 5, kIdNum, &t), OP5_getItem(loaded, 5, 2));
    EXPECT_EQ(OP5_findShallowUtf16(loaded, 5, kName, u"Gr\u00FC\u00DFe"), OP5_getItem(loaded, 5, 1));
    EXPECT_EQ(OP5_findUtf8(s.root(), 5, kName, "three"), OP5_getItem(loaded, 5, 2));
    EXPECT_EQ(OP5_findUtf8(s.root(), 5, kName, "four"), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(reinterpret_cast<const op5::Item*>(OP5_getItem(loaded, 5, i))->isPacked()) << i;
}

// A long group is searched through the session's key index: after each kind
// of change the shallow search finds what reading every child in order
// finds (the first match), for long and for short groups alike.
class Op5LongGroupFinderTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        parent = append(s.root(), 3);
        other = append(s.root(), 3);
        for (int i = 0; i < GetParam(); ++i)
            OP5_setUtf8(append(parent, 5), kName, ("c" + std::to_string(i)).c_str());
    }

    // The first child, in order, whose name reads as the text.
    OP5_ITEM read(const std::string& text) const
    {
        for (uint32_t i = 0; i < OP5_getItemCount(parent, 5); ++i)
            if (utf8(OP5_getItem(parent, 5, int32_t(i)), kName) == text)
                return OP5_getItem(parent, 5, int32_t(i));
        return nullptr;
    }

    void expectFound(const std::string& text, OP5_ITEM wanted, const char* after)
    {
        EXPECT_EQ(OP5_findShallowUtf8(parent, 5, kName, text.c_str()), wanted) << text << " after " << after;
        EXPECT_EQ(read(text), wanted) << text << " after " << after;
    }

    OP5_ITEM child(int index) const { return OP5_getItem(parent, 5, index); }

    Session s;
    OP5_ITEM parent = nullptr;
    OP5_ITEM other = nullptr;
};

TEST_P(Op5LongGroupFinderTest, FindsTheFirstMatchingChildAfterEveryChange)
{
    const int last = GetParam() - 1;
    const std::string lastName = "c" + std::to_string(last);
    // The handles are taken before the first change, since child() goes by the current position
    // and later steps shift it.
    OP5_ITEM c1 = child(1);
    OP5_ITEM c2 = child(2);
    OP5_ITEM twin = child(last);
    expectFound("c0", child(0), "filling");
    expectFound(lastName, twin, "filling");
    expectFound("none", nullptr, "filling");

    OP5_setUtf8(twin, kName, "c1");
    expectFound("c1", c1, "a later twin");
    expectFound(lastName, nullptr, "a rename");
    // Now ahead of c1, the twin has to win, so the answer must follow the order of the children
    // and not the time a name was set.
    ASSERT_EQ(OP5_moveItem(twin, 0), OP5_OK);
    expectFound("c1", twin, "the twin moved first");
    ASSERT_EQ(OP5_detachItem(twin), OP5_OK);
    expectFound("c1", c1, "the twin detached");
    ASSERT_EQ(OP5_restoreItem(twin), OP5_OK);
    expectFound("c1", c1, "the twin restored at the end");
    ASSERT_EQ(OP5_deleteItem(c1), OP5_OK);
    expectFound("c1", twin, "the first deleted");

    // The copy also reads c2 but hangs under other, so it must not count for parent, not even once
    // c2 itself leaves TID 5.
    ASSERT_NE(OP5_copyItem(c2, other), nullptr);
    expectFound("c2", c2, "a copy elsewhere");
    ASSERT_EQ(OP5_changeTid(c2, 6), OP5_OK);
    expectFound("c2", nullptr, "a change of TID");

    OP5_ITEM fresh = append(parent, 5);
    OP5_setUtf16(fresh, kName, u"Gr\u00FC\u00DFe");
    expectFound("Gr\xC3\xBC\xC3\x9F" "e", fresh, "a text with umlauts");
    EXPECT_EQ(OP5_findShallowUtf16(parent, 5, kName, u"Gr\u00FC\u00DFe"), fresh);
    const char ansi[] = {'A', char(0xFC), 0};
    // sizeof counts the closing 0, so three bytes are stored, and 0xFC reads back as the UTF-8
    // pair C3 BC.
    ASSERT_EQ(OP5_setValue(fresh, kName, ansi, sizeof ansi), OP5_OK);
    expectFound("A\xC3\xBC", fresh, "a Windows-1252 text");
    // A key that is no UTF-8 matches stored bytes alike.
    OP5_setUtf8(fresh, kName, "\xFF\xFE");
    EXPECT_EQ(OP5_findShallowUtf8(parent, 5, kName, "\xFF\xFE"), fresh);
}

TEST_P(Op5LongGroupFinderTest, SearchesLeaveLoadedItemsAsTheyWereRead)
{
    Session loaded;
    ASSERT_EQ(openImage(loaded.handle(), image(s.handle())), OP5_OK);
    OP5_ITEM group = OP5_getItem(loaded.root(), 3, 0);
    const int last = GetParam() - 1;
    EXPECT_EQ(OP5_findShallowUtf8(group, 5, kName, ("c" + std::to_string(last)).c_str()),
              OP5_getItem(group, 5, last));
    EXPECT_EQ(OP5_findShallowUtf8(group, 5, kName, "c0"), OP5_getItem(group, 5, 0));
    for (int i = 0; i <= last; ++i)
        ASSERT_TRUE(reinterpret_cast<const op5::Item*>(OP5_getItem(group, 5, i))->isPacked()) << i;
}

// One short and one long group. Another size needs at least four children, because c1, c2 and the
// last child must be different items.
INSTANTIATE_TEST_SUITE_P(Sizes, Op5LongGroupFinderTest, ::testing::Values(5, 300));

TEST(Op5FinderTest, DeepSearchIsPreOrderBelowTheParent)
{
    Session s;
    OP5_ITEM top = append(s.root(), 3);
    OP5_setUtf8(top, kName, "x");
    // This item has TID 4 and can't match, yet the search must go down through it: aChild lies
    // deeper than b but comes first in pre-order.
    OP5_ITEM a = append(top, 4);
    OP5_ITEM aChild = append(a, 3);
    OP5_setUtf8(aChild, kName, "x");
    OP5_ITEM b = append(top, 3);
    OP5_setUtf8(b, kName, "x");
    const uint16_t zero = 0;
    // Only b holds this value, so the search for 0 has to pass aChild. A key that points to 0 is
    // not the same as a null key, which takes the first item.
    setNumber<uint16_t>(b, kIdNum, 0);

    EXPECT_EQ(OP5_findUtf8(s.root(), 3, kName, "x"), top);
    EXPECT_EQ(OP5_findUtf8(top, 3, kName, "x"), aChild); // the parent itself is not searched
    EXPECT_EQ(OP5_findUtf16(top, 3, kName, u"x"), aChild);
    EXPECT_EQ(OP5_find(top, 3, kIdNum, &zero), b);
    EXPECT_EQ(OP5_find(top, 3, kName, nullptr), aChild);
    OP5_detachItem(a);
    EXPECT_EQ(OP5_findUtf8(top, 3, kName, "x"), b);
    EXPECT_EQ(OP5_findUtf8(nullptr, 3, kName, "x"), nullptr);
}

} // namespace
