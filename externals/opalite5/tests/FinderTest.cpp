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

TEST(Op5FinderTest, DeepSearchIsPreOrderBelowTheParent)
{
    Session s;
    OP5_ITEM top = append(s.root(), 3);
    OP5_setUtf8(top, kName, "x");
    OP5_ITEM a = append(top, 4);
    OP5_ITEM aChild = append(a, 3);
    OP5_setUtf8(aChild, kName, "x");
    OP5_ITEM b = append(top, 3);
    OP5_setUtf8(b, kName, "x");
    const uint16_t zero = 0;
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
