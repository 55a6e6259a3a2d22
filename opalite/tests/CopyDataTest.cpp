#include <opalite/CopyData.h>
#include <opalite/OpaliteLocation.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/testing/LoggerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StoreTestIds.h"

using Opalite5::ClipboardDataObject;
using Opalite5::Session;

namespace {

using storetestids::kNameVid;
using storetestids::kTid;
using storetestids::kU32Vid;

const std::string kFormat = "TestCopyData-0001";

// An item with a value and a child of its own, as a copied group would be.
OP5_ITEM makeSubtree(OP5_ITEM parent, const char* name, uint32_t number)
{
    OP5_ITEM item = Opalite5::appendItem(parent, kTid);
    OP5_setUtf8(item, kNameVid, name);
    OP5_setValue(item, kU32Vid, &number, sizeof number);
    OP5_ITEM child = Opalite5::appendItem(item, kTid);
    OP5_setUtf8(child, kNameVid, "child");
    return item;
}

std::string nameOf(OP5_ITEM item)
{
    char text[64] = {};
    OP5_getUtf8(item, kNameVid, text, sizeof text);
    return text;
}

bool logged(const zarn::test::ScopedMemoryLogger& log, const std::string& text)
{
    for (const std::string& line : log.lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(CopyDataTest, ItemsRoundTripThroughTheBytesInOrder)
{
    Session document;
    OP5_ITEM first = makeSubtree(document.root(), "Shift", 7);
    OP5_ITEM second = makeSubtree(document.root(), "Pit", 9);

    Session copy = Opalite5::makeCopyDataSession();
    ASSERT_NE(Opalite5::copyDataRoot(copy), nullptr);
    ASSERT_NE(OP5_copyItem(first, Opalite5::copyDataRoot(copy)), nullptr);
    ASSERT_NE(OP5_copyItem(second, Opalite5::copyDataRoot(copy)), nullptr);
    EXPECT_EQ(OP5_getItemCount(document.root(), kTid), 2u) << "copying leaves the document";

    const ClipboardDataObject object = Opalite5::makeClipboardDataObject(copy, kFormat);
    EXPECT_EQ(object.format, kFormat);
    ASSERT_FALSE(object.bytes.empty());
    EXPECT_EQ(std::memcmp(object.bytes.data(), "OPALITE", 7), 0) << "the store's own image, no header of ours";

    Session pasted;
    zarn::test::ScopedMemoryLogger log;
    ASSERT_TRUE(Opalite5::readItemsFromClipboardData(pasted, object, kFormat));
    EXPECT_TRUE(log.lines().empty());
    OP5_ITEM root = Opalite5::copyDataRoot(pasted);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(OP5_getItemCount(root, kTid), 2u);
    EXPECT_EQ(nameOf(OP5_getItem(root, kTid, 0)), "Shift");
    EXPECT_EQ(nameOf(OP5_getItem(root, kTid, 1)), "Pit");
    EXPECT_TRUE(Opalite5::itemsEqual(OP5_getItem(root, kTid, 0), first));
    EXPECT_TRUE(Opalite5::itemsEqual(OP5_getItem(root, kTid, 1), second));
    EXPECT_TRUE(OP5_areValuesEqual(OP5_getItem(root, kTid, 1), second));
}

TEST(CopyDataTest, EmptyCopyDataIsValidAndSessionsWithoutItHaveNoRoot)
{
    Session copy = Opalite5::makeCopyDataSession();
    EXPECT_EQ(OP5_getItemCount(copy.root(), TID_COPY_DATA), 1u);
    Session pasted;
    ASSERT_TRUE(Opalite5::readItemsFromClipboardData(pasted, Opalite5::makeClipboardDataObject(copy, kFormat), kFormat));
    ASSERT_NE(Opalite5::copyDataRoot(pasted), nullptr);
    EXPECT_EQ(OP5_getItemCount(Opalite5::copyDataRoot(pasted), kTid), 0u);

    EXPECT_EQ(Opalite5::copyDataRoot(Session()), nullptr);
    EXPECT_EQ(Opalite5::copyDataRoot(Session(nullptr)), nullptr);
}

TEST(CopyDataTest, BadObjectsAreRefusedWithTheirReason)
{
    Session plain;
    makeSubtree(plain.root(), "Shift", 1);
    const ClipboardDataObject noCopyData = Opalite5::makeClipboardDataObject(plain, kFormat);

    Session copy = Opalite5::makeCopyDataSession();
    makeSubtree(Opalite5::copyDataRoot(copy), "Shift", 1);
    const ClipboardDataObject good = Opalite5::makeClipboardDataObject(copy, kFormat);
    ClipboardDataObject truncated{kFormat, {}};
    truncated.bytes.assign(good.bytes.data(), good.bytes.size() / 2);
    ClipboardDataObject flipped = good;
    flipped.bytes.data()[flipped.bytes.size() - 1] ^= 0x5a;
    const ClipboardDataObject empty{kFormat, {}};
    ClipboardDataObject text{kFormat, {}};
    text.bytes.assign("Shift\tPit\n", 10);
    ClipboardDataObject otherFormat = good;
    otherFormat.format = "GaugeCopyData-4927AC75E668";

    struct Case {
        const char* what;
        const ClipboardDataObject& object;
        const char* message;  // null: refused without a report
    };
    const Case cases[] = {
        {"another format", otherFormat, nullptr},
        {"no bytes", empty, "Could not read buffer from data object"},
        {"plain text", text, "Opalite could not deserialize data object"},
        {"cut short", truncated, "Opalite could not deserialize data object"},
        {"one byte changed", flipped, "Opalite could not deserialize data object"},
        {"no copy-data item", noCopyData, "Opalite data does not appear to be valid copy data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zarn::test::ScopedMemoryLogger log;
        Session target;
        EXPECT_FALSE(Opalite5::readItemsFromClipboardData(target, c.object, kFormat));
        if (c.message) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(logged(log, c.message));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        EXPECT_EQ(Opalite5::copyDataRoot(target), nullptr);
    }
}
