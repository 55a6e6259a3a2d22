// What the program relies on from the store, seen through the binding: texts
// and UUIDs written one way read back the other, and a memory image brings
// back values, their order and the order of groups.

#include <opalite/ItemIterator.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include "StoreTestIds.h"

using namespace Opalite5;

namespace {

using storetestids::kTid;
using storetestids::kNameVid;
constexpr uint16_t kLongTextVid = 4000;

TEST(StoreContractTest, UuidTextFormsReadBackThroughEitherSetter)
{
    Session session;
    OP5_ITEM item = appendItem(session.root(), kTid);
    const zarn::Uuid expected = zarn::uuidFromString("8a0c1f2e-3b4d-4c5e-9f60-718293a4b5c6");
    const std::string hyphenated = zarn::uuidToStdString(expected);
    // Sixteen bytes make 32 hex digits, and the last place is for the terminator that the
    // conversion to std::string below relies on.
    char packed[33];
    zarn::toHex16(expected.bytes.data(), packed);
    // Parsed back from the packed text instead of assumed equal to expected, so the test holds the
    // store to the program's own reading of the packed form.
    zarn::Uuid packedExpected;
    zarn::uuidFromPacked(packedExpected, packed);

    struct Case {
        std::string text;
        // Refers to the locals above, which outlive the table.
        const zarn::Uuid& uuid;
    };
    const Case cases[] = {{hyphenated, expected}, {packed, packedExpected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool wide : {false, true}) {
            // Widening character by character is enough because both forms are plain ASCII.
            const std::u16string text16(c.text.begin(), c.text.end());
            ASSERT_EQ(wide ? OP5_setUtf16(item, VID_UUID_STR, text16.c_str())
                           : OP5_setUtf8(item, VID_UUID_STR, c.text.c_str()),
                      0u);
            zarn::Uuid read;
            EXPECT_TRUE(getUuid(item, read));
            EXPECT_EQ(read, c.uuid);
        }
    }
}

TEST(StoreContractTest, MemoryImageKeepsValuesAndOrders)
{
    Session session;
    OP5_ITEM item = appendItem(session.root(), kTid);
    ASSERT_EQ(OP5_setUtf8(item, kNameVid, "Gear \xE2\x86\x91"), 0u);
    ASSERT_EQ(OP5_setUtf16(item, kLongTextVid, u"\u00C4 long"), 0u);
    // An empty text must come back as a value that is present, not as a missing one.
    ASSERT_EQ(OP5_setUtf8(item, 2001, ""), 0u);
    // The zero in the middle would cut the block short if it were handled as text.
    const uint8_t block[] = {1, 0, 2};
    ASSERT_EQ(insertData(item, sizeof block, block), 0u);
    // The second 160 joins the group opened by the first, so the groups come out as 160, 152, 151.
    for (uint16_t tid : {160, 152, 160, 151})
        ASSERT_NE(appendItem(item, tid), nullptr);

    zarn::ByteBuffer image;
    ASSERT_EQ(session.saveToBuffer(image), 0u) << session.lastErrorString();
    LegacySession copy;
    ASSERT_EQ(copy.openFromMemory(image.data(), image.size()), 0u) << copy.lastErrorString();
    // Opening puts the cursor on the new root, so the search starts there.
    OP5_ITEM read = firstItem(copy.currentItem(), kTid);
    ASSERT_NE(read, nullptr);

    EXPECT_EQ(valueList(read), valueList(item));
    EXPECT_EQ(getUtf8Value(read, kNameVid), "Gear \xE2\x86\x91");
    EXPECT_EQ(getStringValue(read, kLongTextVid), u"\u00C4 long");
    // Starts non-empty so that the read has to clear it.
    std::string empty = "x";
    EXPECT_TRUE(getUtf8(read, 2001, empty));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(getData(read, OP5_VID_DATA), std::vector<uint8_t>(block, block + 3));
    EXPECT_EQ(typeList(read), (std::vector<uint16_t>{160, 152, 151}));
    ItemIterator it(read, 160);
    EXPECT_NE(it.next(), nullptr);
    EXPECT_NE(it.next(), nullptr);
    EXPECT_EQ(it.next(), nullptr);
}

} // namespace
