#include <opalite/ItemIterator.h>
#include <opalite/OpaliteError.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "StoreTestIds.h"

using namespace Opalite5;

namespace {

using storetestids::kTid;
using storetestids::kNameVid;
using storetestids::kU32Vid;
constexpr uint16_t kChildTid = 151;
constexpr uint16_t kRawVid = 20000;  // unknown: raw bytes

class ValueAccessorsTest : public ::testing::Test {
protected:
    void setBytes(uint16_t vid, const void* bytes, uint32_t size)
    {
        ASSERT_EQ(OP5_setValue(item, vid, bytes, size), 0u) << session.lastErrorString();
    }
    void setText(uint16_t vid, const char* utf8) { ASSERT_EQ(OP5_setUtf8(item, vid, utf8), 0u); }

    Session session;
    OP5_ITEM item = appendItem(session.root(), kTid);
};

TEST_F(ValueAccessorsTest, EmptyTextIsPresentAndMissingTextIsNot)
{
    setText(kNameVid, "");
    std::u16string wide = u"stale";
    std::string narrow = "stale";
    EXPECT_TRUE(getUtf16(item, kNameVid, wide));
    EXPECT_TRUE(getUtf8(item, kNameVid, narrow));
    EXPECT_TRUE(getRawString(item, kNameVid, narrow));
    EXPECT_EQ(wide, u"");
    EXPECT_EQ(narrow, "");

    wide = u"stale";
    narrow = "stale";
    EXPECT_FALSE(getUtf16(item, 2001, wide));
    EXPECT_FALSE(getUtf8(item, 2001, narrow));
    EXPECT_EQ(wide, u"");
    EXPECT_EQ(narrow, "");
    narrow = "stale";
    EXPECT_FALSE(getRawString(item, 2001, narrow));
    EXPECT_EQ(narrow, "");
}

TEST_F(ValueAccessorsTest, LongTextGrowsTheStringOnceAndRereadsInPlace)
{
    const std::string longText(300, 'x');
    setText(kNameVid, (longText + "\xC3\xA9").c_str());
    std::u16string wide;
    ASSERT_LT(wide.capacity(), 300u);
    ASSERT_TRUE(getUtf16(item, kNameVid, wide));
    EXPECT_EQ(wide, std::u16string(300, u'x') + u"\u00E9");
    std::string narrow;
    ASSERT_TRUE(getUtf8(item, kNameVid, narrow));
    EXPECT_EQ(narrow, longText + "\xC3\xA9");

    // The grown storage is offered first next time: no new allocation.
    const char16_t* storage = wide.data();
    ASSERT_TRUE(getUtf16(item, kNameVid, wide));
    EXPECT_EQ(wide.data(), storage);
    EXPECT_EQ(wide.size(), 301u);
    // A shorter text into a longer string is cut at its end.
    setText(kNameVid, "short");
    ASSERT_TRUE(getUtf16(item, kNameVid, wide));
    EXPECT_EQ(wide, u"short");
}

TEST_F(ValueAccessorsTest, EmbeddedNulCutsTheText)
{
    const char bytes[] = {'a', 'b', 0, 'c', 'd', 0};
    setBytes(kNameVid, bytes, sizeof bytes);
    std::u16string wide;
    std::string narrow;
    EXPECT_TRUE(getUtf16(item, kNameVid, wide));
    EXPECT_EQ(wide, u"ab");
    EXPECT_TRUE(getRawString(item, kNameVid, narrow));
    EXPECT_EQ(narrow, "ab");
    // Raw bytes are kept as stored, not decoded.
    const char ansi[] = {'c', 'a', 'f', '\xE9', 0};
    setBytes(kRawVid, ansi, sizeof ansi);
    EXPECT_TRUE(getRawString(item, kRawVid, narrow));
    EXPECT_EQ(narrow, "caf\xE9");
    EXPECT_EQ(getUtf8Value(item, kRawVid), "caf\xC3\xA9");
}

TEST_F(ValueAccessorsTest, VersionIsNeverReadAsText)
{
    const uint8_t version[5] = {'1', '2', '3', 0, 9};
    setBytes(VID_VERSION, version, sizeof version);
    std::u16string wide = u"keep";
    std::string narrow = "keep";
    try {
        getUtf16(item, VID_VERSION, wide);
        FAIL() << "no exception";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "getUtf16(VID_VERSION) not allowed");
    }
    try {
        getUtf8(item, VID_VERSION, narrow);
        FAIL() << "no exception";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "getUtf8(VID_VERSION) not allowed");
    }
    EXPECT_EQ(wide, u"keep");
    EXPECT_EQ(narrow, "keep");
    EXPECT_TRUE(getRawString(item, VID_VERSION, narrow));
    EXPECT_EQ(narrow, "123");
}

TEST_F(ValueAccessorsTest, GetStringLeavesTheTargetWhenMissing)
{
    zarn::String text(u"unchanged");
    EXPECT_FALSE(getString(item, kNameVid, text));
    EXPECT_EQ(text, u"unchanged");
    EXPECT_EQ(getStringValue(item, kNameVid), u"");
    EXPECT_EQ(getUtf8Value(item, kNameVid), "");

    setText(kNameVid, "\xE2\x82\xAC 5");
    EXPECT_TRUE(getString(item, kNameVid, text));
    EXPECT_EQ(text, u"\u20AC 5");
    EXPECT_EQ(getStringValue(item, kNameVid), u"\u20AC 5");
    EXPECT_EQ(getUtf8Value(item, kNameVid), "\xE2\x82\xAC 5");
}

TEST_F(ValueAccessorsTest, DataComesBackWholeAndMissingDataIsEmpty)
{
    const uint8_t bytes[] = {0, 1, 0, 255, 7};
    setBytes(kRawVid, bytes, sizeof bytes);
    EXPECT_EQ(getData(item, kRawVid), std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    EXPECT_TRUE(getData(item, kRawVid + 1).empty());

    const uint8_t block[] = {9, 8, 7};
    EXPECT_EQ(insertData(item, sizeof block, block), 0u);
    EXPECT_EQ(getData(item, OP5_VID_DATA), std::vector<uint8_t>(block, block + 3));
    zarn::ByteBuffer read;
    EXPECT_TRUE(readDataBuffer(item, read));
    EXPECT_EQ(read.size(), 3u);
    // The store's refusal comes back as its status.
    EXPECT_NE(insertData(nullptr, sizeof block, block), 0u);
}

TEST_F(ValueAccessorsTest, UuidFromPackedDigitsAndFromTheHyphenatedForm)
{
    zarn::Uuid hyphenated = zarn::uuidFromString("01234567-89ab-cdef-0123-456789abcdef");
    struct Case {
        const char* text;
        bool found;
        const char* packedBytes;  // expected bytes as packed digits, or null for `hyphenated`
    };
    const Case cases[] = {
        {"0123456789ABCDEF0123456789abcdef", true, "0123456789ABCDEF0123456789ABCDEF"},
        // Not hexadecimal: those digits count as 0.
        {"ZZ23456789ABCDEF0123456789ABCDEG", true, "0023456789ABCDEF0123456789ABCDE0"},
        // A short value: the digits it lacks count as 0.
        {"ABCD", true, "ABCD0000000000000000000000000000"},
        {"01234567-89ab-cdef-0123-456789abcdef", true, nullptr},
        {"01234567-89AB-CDEF-0123-456789ABCDEF", true, nullptr},
        {"0123456Z-89ab-cdef-0123-456789abcdef", false, nullptr},
        {"{01234567-89ab-cdef-0123-456789abcdef}", false, nullptr},
        {"0123456789ab-cdef-0123-456789abcdef--", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setBytes(VID_UUID_STR, c.text, static_cast<uint32_t>(std::strlen(c.text) + 1));
        zarn::Uuid uuid = zarn::uuidFromString("ffffffff-ffff-ffff-ffff-ffffffffffff");
        const zarn::Uuid before = uuid;
        EXPECT_EQ(getUuid(item, uuid), c.found);
        if (!c.found) {
            EXPECT_EQ(uuid, before);
        } else if (c.packedBytes) {
            zarn::Uuid expected;
            zarn::uuidFromPacked(expected, c.packedBytes);
            EXPECT_EQ(uuid, expected);
        } else {
            EXPECT_EQ(uuid, hyphenated);
        }
    }
    OP5_deleteValue(item, VID_UUID_STR);
    zarn::Uuid none;
    EXPECT_FALSE(getUuid(item, none));
}

TEST_F(ValueAccessorsTest, IdentifierListsFollowTheStoreOrder)
{
    uint32_t number = 5;
    setBytes(kU32Vid, &number, sizeof number);
    setText(kNameVid, "n");
    setBytes(kRawVid, "r", 2);
    std::vector<uint16_t> vids{1, 2, 3, 4, 5, 6};
    getValueList(item, vids);
    EXPECT_EQ(vids, (std::vector<uint16_t>{kU32Vid, kNameVid, kRawVid}));
    EXPECT_TRUE(valueList(session.root()).empty());

    appendItem(item, kChildTid);
    appendItem(item, kTid);
    std::vector<uint16_t> tids{9};
    getTypeList(item, tids);
    EXPECT_EQ(tids, (std::vector<uint16_t>{kChildTid, kTid}));
    getTypeList(firstItem(item, kTid), tids);
    EXPECT_TRUE(tids.empty());
    EXPECT_EQ(typeList(session.root()), (std::vector<uint16_t>{kTid}));
}

TEST_F(ValueAccessorsTest, ChildrenAreFoundAndAppendedAtTheEnd)
{
    EXPECT_EQ(firstItem(item, kChildTid), nullptr);
    OP5_ITEM first = appendItem(item, kChildTid);  // into an empty group
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OP5_getItem(item, kChildTid, 0), first);
    OP5_ITEM second = appendItem(item, kChildTid);
    EXPECT_EQ(OP5_getItem(item, kChildTid, 1), second);
    EXPECT_EQ(firstItem(item, kChildTid), first);
    EXPECT_EQ(getTid(second), kChildTid);
    EXPECT_EQ(getParent(second), item);
    EXPECT_EQ(getTid(session.root()), 0);
    EXPECT_EQ(getParent(session.root()), nullptr);

    EXPECT_EQ(firstOrAppendItem(item, kChildTid), first);
    EXPECT_EQ(OP5_getItemCount(item, kChildTid), 2u);
    OP5_ITEM made = firstOrAppendItem(item, 152);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(OP5_getItemCount(item, 152), 1u);

    // A refused append gives null.
    ASSERT_EQ(OP5_deleteItem(second), 0u);
    EXPECT_EQ(appendItem(second, kChildTid), nullptr);
    EXPECT_EQ(firstOrAppendItem(second, kChildTid), nullptr);
}

TEST_F(ValueAccessorsTest, IteratorWalksTheCountTakenAtTheStart)
{
    OP5_ITEM a = appendItem(item, kChildTid);
    OP5_ITEM b = appendItem(item, kChildTid);
    ItemIterator it(item, kChildTid);
    EXPECT_EQ(it.count(), 2);
    EXPECT_EQ(it.current(), nullptr);
    appendItem(item, kChildTid);  // not visited
    EXPECT_EQ(it.next(), a);
    EXPECT_EQ(it.current(), a);
    EXPECT_EQ(it.next(), b);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.current(), nullptr);
    EXPECT_EQ(it.next(), nullptr);

    ItemIterator empty(item, 199);
    EXPECT_EQ(empty.next(), nullptr);

    // More children than 16 bits count are all walked, not the remainder.
    constexpr uint32_t kMany = 70000;
    ASSERT_EQ(OP5_appendItems(item, 152, kMany), 0u);
    ItemIterator many(item, 152);
    EXPECT_EQ(many.count(), int32_t(kMany));
    uint32_t walked = 0;
    while (many.next())
        ++walked;
    EXPECT_EQ(walked, kMany);
    EXPECT_EQ(clampedCount(0xFFFFFFFFu), std::numeric_limits<int32_t>::max());
}

TEST_F(ValueAccessorsTest, IteratorStopsAtADetachedChild)
{
    OP5_ITEM a = appendItem(item, kChildTid);
    appendItem(item, kChildTid);
    appendItem(item, kChildTid);
    ItemIterator it(item, kChildTid);
    EXPECT_EQ(it.next(), a);
    // Detaching the parent leaves its children in their group, reading as
    // detached: the walk ends there and stays ended.
    ASSERT_EQ(OP5_detachItem(item), 0u);
    ASSERT_TRUE(OP5_isItemDetached(OP5_getItem(item, kChildTid, 1)));
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.current(), nullptr);
    EXPECT_EQ(it.next(), nullptr);
    ItemIterator fresh(item, kChildTid);
    EXPECT_EQ(fresh.next(), nullptr);
}

} // namespace
