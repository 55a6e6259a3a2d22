#include <opalite/Session.h>
#include <opalite/UuidRegenerator.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/crypto/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Opalite5;

namespace {

constexpr uint16_t kPageTid = 105;
constexpr uint16_t kGaugeTid = 109;

class UuidRegeneratorTest : public ::testing::Test {
protected:
    OP5_ITEM add(OP5_ITEM parent, uint16_t tid, const char* uuid = nullptr)
    {
        OP5_ITEM item = appendItem(parent, tid);
        EXPECT_NE(item, nullptr);
        if (uuid) {
            EXPECT_EQ(OP5_setUtf8(item, VID_UUID_STR, uuid), 0u);
        }
        return item;
    }
    static std::string uuidOf(OP5_ITEM item)
    {
        std::string text;
        getUtf8(item, VID_UUID_STR, text);
        return text;
    }
    static bool isPackedUuid(const std::string& text)
    {
        return text.size() == 32 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    }

    Session session_;
    OP5_ITEM root_ = session_.root();
};

TEST(NewUuidHexTest, GivesThirtyTwoUpperCaseDigitsEachTime)
{
    std::string a, b;
    zarn::newUuidHex(a);
    zarn::newUuidHex(b);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos) << a;
    EXPECT_NE(a, b);
}

TEST_F(UuidRegeneratorTest, SameOldUuidGivesSameNewUuid)
{
    OP5_ITEM items[] = {add(root_, kGaugeTid, "A"), add(root_, kGaugeTid, "A"), add(root_, kGaugeTid, "B")};
    UuidRegenerator regenerator;
    for (OP5_ITEM item : items)
        regenerator.regenerate(item);

    EXPECT_TRUE(isPackedUuid(uuidOf(items[0])));
    EXPECT_EQ(uuidOf(items[0]), uuidOf(items[1]));
    EXPECT_NE(uuidOf(items[0]), uuidOf(items[2]));
    EXPECT_TRUE(isPackedUuid(uuidOf(items[2])));
    EXPECT_EQ(regenerator.map().size(), 2u);
}

TEST_F(UuidRegeneratorTest, ItemWithoutUuidIsLeftAlone)
{
    OP5_ITEM item = add(root_, kGaugeTid);
    UuidRegenerator regenerator;
    regenerator.regenerate(item);
    regenerator.regenerateTree(root_);
    EXPECT_EQ(OP5_valueHandle(item, VID_UUID_STR), nullptr);
    EXPECT_TRUE(regenerator.map().empty());
}

TEST_F(UuidRegeneratorTest, CopiedSubtreeGetsFreshUuidsAndInnerReferencesFollow)
{
    OP5_ITEM outside = add(root_, kGaugeTid, "OUT");
    OP5_ITEM page = add(root_, kPageTid, "PAGE");
    OP5_ITEM channel = add(page, TID_OUTPUT, "CHANNEL");
    OP5_ITEM gauge = add(page, kGaugeTid, "GAUGE");
    OP5_ITEM inner = add(gauge, TID_REFERENCE, "CHANNEL");
    OP5_ITEM outer = add(gauge, TID_REFERENCE, "OUT");
    OP5_ITEM twin = add(gauge, kGaugeTid, "GAUGE");
    OP5_ITEM plain = add(gauge, kGaugeTid);

    UuidRegenerator regenerator;
    regenerator.regenerateTree(page);
    // Pass 1 leaves references alone.
    EXPECT_EQ(uuidOf(inner), "CHANNEL");
    EXPECT_EQ(uuidOf(outer), "OUT");
    regenerator.remapReferences(page);

    const std::string fresh[] = {uuidOf(page), uuidOf(channel), uuidOf(gauge)};
    for (const std::string& text : fresh)
        EXPECT_TRUE(isPackedUuid(text)) << text;
    EXPECT_EQ(std::set<std::string>(std::begin(fresh), std::end(fresh)).size(), 3u);
    EXPECT_EQ(uuidOf(inner), uuidOf(channel));
    EXPECT_EQ(uuidOf(outer), "OUT");
    EXPECT_EQ(uuidOf(twin), uuidOf(gauge));
    EXPECT_EQ(OP5_valueHandle(plain, VID_UUID_STR), nullptr);
    // Outside the copied subtree nothing changes.
    EXPECT_EQ(uuidOf(outside), "OUT");
}

TEST_F(UuidRegeneratorTest, WalkStopsAtTheFirstDetachedChild)
{
    OP5_ITEM page = add(root_, kPageTid);
    OP5_ITEM first = add(page, kGaugeTid, "X");
    OP5_ITEM second = add(page, kGaugeTid, "Y");
    ASSERT_EQ(OP5_detachItem(first), 0u);

    UuidRegenerator regenerator;
    regenerator.regenerateTree(page);
    // The store's group no longer lists the detached item, so the walk reaches
    // the second one.
    EXPECT_TRUE(isPackedUuid(uuidOf(second)));
    EXPECT_EQ(uuidOf(first), "X");
}

} // namespace
