/*
 * Exercises copy data from end to end: items are copied under the copy-data root of a session,
 * turned into a byte object or put on the installed clipboard, and read back into a fresh session
 * for comparison. Refused input is checked as well, through log lines for the byte-object calls
 * and through the installed reporter for the clipboard calls. The last tests cover the text form
 * of items, including its type filter and its nesting bound. The tests share the small subtree
 * that makeSubtree builds.
 */
#include <opalite/CopyData.h>
#include <opalite/OpaliteLocation.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include <opalite/XmlValueReader.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemoryClipboard.h"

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

// Reads and writes name the same format, so this one string stands on both sides. The refusal
// cases need format strings that differ from it.
const std::string kFormat = "TestCopyData-0001";

// An item with a value and a child of its own, as a copied group would be.
OP5_ITEM makeSubtree(OP5_ITEM parent, const char* name, uint32_t number)
{
    // Item and child have the same type. The counts in the tests are of direct children, so two
    // subtrees under a root count as 2 although four items of kTid exist.
    OP5_ITEM item = Opalite5::appendItem(parent, kTid);
    OP5_setUtf8(item, kNameVid, name);
    // The value is stored as the raw bytes of the uint32_t, so the size passed is that of the
    // variable, 4 bytes.
    OP5_setValue(item, kU32Vid, &number, sizeof number);
    OP5_ITEM child = Opalite5::appendItem(item, kTid);
    OP5_setUtf8(child, kNameVid, "child");
    return item;
}

std::string nameOf(OP5_ITEM item)
{
    // The buffer starts zeroed and the result of the read is not looked at, so an item whose name
    // is not written into it gives an empty string. Test names have to stay below 64 bytes with
    // their terminator.
    char text[64] = {};
    OP5_getUtf8(item, kNameVid, text, sizeof text);
    return text;
}

bool logged(const zarn::test::ScopedMemoryLogger& log, const std::string& text)
{
    // A substring match, so whatever the logger puts around the message does not matter.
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
    // The root is the parent for both copies below, so a null one ends the test here instead of
    // reaching OP5_copyItem.
    ASSERT_NE(Opalite5::copyDataRoot(copy), nullptr);
    ASSERT_NE(OP5_copyItem(first, Opalite5::copyDataRoot(copy)), nullptr);
    ASSERT_NE(OP5_copyItem(second, Opalite5::copyDataRoot(copy)), nullptr);
    // Both originals still hang under the document root, which also lets them serve as the
    // reference for the pasted items at the end.
    EXPECT_EQ(OP5_getItemCount(document.root(), kTid), 2u) << "copying leaves the document";

    const ClipboardDataObject object = Opalite5::makeClipboardDataObject(copy, kFormat);
    EXPECT_EQ(object.format, kFormat);
    ASSERT_FALSE(object.bytes.empty());
    // Seven is the length of the word without its terminating null; the image has to begin with
    // exactly these bytes.
    EXPECT_EQ(std::memcmp(object.bytes.data(), "OPALITE", 7), 0) << "the store's own image, no header of ours";

    Session pasted;
    // Set up just before the read, so that the lines it holds come from the read alone.
    zarn::test::ScopedMemoryLogger log;
    ASSERT_TRUE(Opalite5::readItemsFromClipboardData(pasted, object, kFormat));
    EXPECT_TRUE(log.lines().empty());
    OP5_ITEM root = Opalite5::copyDataRoot(pasted);
    ASSERT_NE(root, nullptr);
    // Asserted rather than expected, because the lines below fetch items 0 and 1 without checking
    // them for null.
    ASSERT_EQ(OP5_getItemCount(root, kTid), 2u);
    EXPECT_EQ(nameOf(OP5_getItem(root, kTid, 0)), "Shift");
    EXPECT_EQ(nameOf(OP5_getItem(root, kTid, 1)), "Pit");
    // The order matters as much as the content: index 0 is compared with the item copied first and
    // index 1 with the second.
    EXPECT_TRUE(Opalite5::itemsEqual(OP5_getItem(root, kTid, 0), first));
    EXPECT_TRUE(Opalite5::itemsEqual(OP5_getItem(root, kTid, 1), second));
    EXPECT_TRUE(OP5_areValuesEqual(OP5_getItem(root, kTid, 1), second));
}

TEST(CopyDataTest, EmptyCopyDataIsValidAndSessionsWithoutItHaveNoRoot)
{
    Session copy = Opalite5::makeCopyDataSession();
    // The copy-data root is an ordinary item of type TID_COPY_DATA below the session's own root,
    // and a new copy-data session has exactly one.
    EXPECT_EQ(OP5_getItemCount(copy.root(), TID_COPY_DATA), 1u);
    Session pasted;
    ASSERT_TRUE(Opalite5::readItemsFromClipboardData(pasted, Opalite5::makeClipboardDataObject(copy, kFormat), kFormat));
    ASSERT_NE(Opalite5::copyDataRoot(pasted), nullptr);
    // Zero items is a valid result and differs from a missing root: the reader returns true and
    // the root is there, merely without children.
    EXPECT_EQ(OP5_getItemCount(Opalite5::copyDataRoot(pasted), kTid), 0u);

    // Looking for the root does not create it. A default session and one built from a null pointer
    // both answer null.
    EXPECT_EQ(Opalite5::copyDataRoot(Session()), nullptr);
    EXPECT_EQ(Opalite5::copyDataRoot(Session(nullptr)), nullptr);
}

TEST(CopyDataTest, BadObjectsAreRefusedWithTheirReason)
{
    // A sound store image whose item hangs directly under the session root. It can be
    // deserialized, so its refusal rests only on the missing copy-data root.
    Session plain;
    makeSubtree(plain.root(), "Shift", 1);
    const ClipboardDataObject noCopyData = Opalite5::makeClipboardDataObject(plain, kFormat);

    Session copy = Opalite5::makeCopyDataSession();
    makeSubtree(Opalite5::copyDataRoot(copy), "Shift", 1);
    const ClipboardDataObject good = Opalite5::makeClipboardDataObject(copy, kFormat);
    ClipboardDataObject truncated{kFormat, {}};
    // Keeps the first half of a good image, so the beginning is still right and only the end is
    // missing.
    truncated.bytes.assign(good.bytes.data(), good.bytes.size() / 2);
    ClipboardDataObject flipped = good;
    // XOR with a nonzero value is certain to change the byte, whatever it held. The length stays
    // the same, so this case differs from the truncated one in content only.
    flipped.bytes.data()[flipped.bytes.size() - 1] ^= 0x5a;
    const ClipboardDataObject empty{kFormat, {}};
    ClipboardDataObject text{kFormat, {}};
    // The length counts five letters, a tab, three letters and a newline, 10 bytes, without the
    // terminating null.
    text.bytes.assign("Shift\tPit\n", 10);
    // The bytes stay those of the good object, so nothing but the format name can cause the
    // refusal.
    ClipboardDataObject otherFormat = good;
    otherFormat.format = "GaugeCopyData-4927AC75E668";

    struct Case {
        const char* what;
        // A reference, so each object listed in the table has to be a named local that outlives
        // it.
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
        // Logger and target are new for each case; lines or items left by one case would otherwise
        // count in the next.
        zarn::test::ScopedMemoryLogger log;
        Session target;
        EXPECT_FALSE(Opalite5::readItemsFromClipboardData(target, c.object, kFormat));
        if (c.message) {
            // Exactly one line is expected, so a refusal that logs two reasons fails too. The
            // assertion leaves the whole test, not just this round of the loop.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(logged(log, c.message));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // A refused read leaves no copy-data root behind, also where the image itself could be
        // read, as in the last case.
        EXPECT_EQ(Opalite5::copyDataRoot(target), nullptr);
    }
}

namespace {

// The reports of the copy data while it lives, in order.
class CopyDataReports {
public:
    CopyDataReports()
    {
        // The reporter keeps a pointer to this object, so the object must stay at its address and
        // must clear the reporter before it goes.
        Opalite5::setCopyDataReporter([this](const zarn::String& text) { texts.push_back(zarn::toUtf8(text)); });
    }
    // A copy would have its own texts while the reporter went on filling the first object's, and
    // the destructor of either would remove the reporter for both.
    CopyDataReports(const CopyDataReports&) = delete;
    CopyDataReports& operator=(const CopyDataReports&) = delete;
    // Installs an empty reporter, not the one that was there before, so two of these objects must
    // not live at the same time.
    ~CopyDataReports() { Opalite5::setCopyDataReporter({}); }

    std::vector<std::string> texts;
};

} // namespace

TEST(CopyDataTest, CopyDataTravelThroughTheInstalledClipboard)
{
    // None of the calls below is handed this object. They reach it as the installed clipboard, so
    // it has to exist before the first write.
    zarn::test::MemoryClipboard clipboard;
    CopyDataReports reports;
    Session document;
    OP5_ITEM shift = makeSubtree(document.root(), "Shift", 7);
    Session copy = Opalite5::makeCopyDataSession();
    // Copies the item below the copy-data root, which makeCopyDataSession has already created;
    // without that root the call returns false.
    ASSERT_TRUE(Opalite5::addItemToCopyData(copy, shift));
    ASSERT_TRUE(Opalite5::writeCopyDataToClipboard(copy, kFormat));
    EXPECT_EQ(clipboard.format(), kFormat);

    Session pasted;
    ASSERT_TRUE(Opalite5::readCopyDataFromClipboard(pasted, kFormat));
    OP5_ITEM root = Opalite5::copyDataRoot(pasted);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(OP5_getItemCount(root, kTid), 1u);
    EXPECT_EQ(nameOf(OP5_getItem(root, kTid, 0)), "Shift");
    // Covers the write as well as the read, since the reporter was installed before both.
    EXPECT_TRUE(reports.texts.empty());

    // Empty copy data read back as valid copy data without items.
    Session empty = Opalite5::makeCopyDataSession();
    ASSERT_TRUE(Opalite5::writeCopyDataToClipboard(empty, kFormat));
    Session none;
    ASSERT_TRUE(Opalite5::readCopyDataFromClipboard(none, kFormat));
    ASSERT_NE(Opalite5::copyDataRoot(none), nullptr);
    EXPECT_EQ(OP5_getItemCount(Opalite5::copyDataRoot(none), kTid), 0u);

    // Another format, or no clipboard at all: false, and no report.
    EXPECT_FALSE(Opalite5::readCopyDataFromClipboard(none, "OtherCopyData-0002"));
    // From here on the clipboard turns writes down; the caller learns of it by the false result
    // alone.
    clipboard.writes = zarn::test::MemoryClipboard::Writes::Refused;
    EXPECT_FALSE(Opalite5::writeCopyDataToClipboard(copy, kFormat)) << "a clipboard that refuses";
    {
        // The installed clipboard is remembered and put back, so that the test ends with the same
        // one in place that it had before the null was installed.
        zarn::Clipboard* held = zarn::Clipboard::installed();
        zarn::Clipboard::install(nullptr);
        EXPECT_FALSE(Opalite5::writeCopyDataToClipboard(copy, kFormat));
        EXPECT_FALSE(Opalite5::readCopyDataFromClipboard(none, kFormat));
        zarn::Clipboard::install(held);
    }
    // Checked once for all the failures above, as the texts gather over the whole test.
    EXPECT_TRUE(reports.texts.empty());
}

TEST(CopyDataTest, ForeignClipboardBytesAreReportedAndReadAsNothing)
{
    // The bytes are held under the format that the reader asks for, so the format check passes and
    // the content decides.
    zarn::test::MemoryClipboard clipboard;
    Session plain;
    makeSubtree(plain.root(), "Loose", 1);
    const ClipboardDataObject noCopyData = Opalite5::makeClipboardDataObject(plain, kFormat);
    const struct {
        const char* what;
        // An owned string with an explicit length where needed, so that bytes which are not text
        // reach the clipboard whole.
        std::string bytes;
        const char* report;
    } cases[] = {
        {"empty", std::string(), "Could not read buffer from data object"},
        {"another program's bytes", std::string("\x89PNG\r\n\x1a\n", 8), "Opalite could not deserialize data object"},
        {"text", std::string("Shift\tPit"), "Opalite could not deserialize data object"},
        {"a store image without a copy-data root",
         std::string(reinterpret_cast<const char*>(noCopyData.bytes.data()), noCopyData.bytes.size()),
         "Opalite data does not appear to be valid copy data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round: the previous object is destroyed at the end of its round and
        // has cleared the reporter before this one sets its own.
        CopyDataReports reports;
        clipboard.hold(kFormat, c.bytes);
        // The target already has a copy-data root, so only the return value and the report tell
        // that the read failed.
        Session target = Opalite5::makeCopyDataSession();
        EXPECT_FALSE(Opalite5::readCopyDataFromClipboard(target, kFormat));
        // Comparing whole vectors checks the text and also that there was one report, not more.
        EXPECT_EQ(reports.texts, std::vector<std::string>{c.report});
    }
}

TEST(CopyDataTest, AddingWithoutACopyDataRootCopiesNothing)
{
    CopyDataReports reports;
    Session document;
    OP5_ITEM shift = makeSubtree(document.root(), "Shift", 7);
    Session bare;
    EXPECT_FALSE(Opalite5::addItemToCopyData(bare, shift));
    EXPECT_EQ(reports.texts, std::vector<std::string>{"Could not find copy data root"});
    // The item is not dropped into the session root as a substitute for the missing copy-data
    // root.
    EXPECT_EQ(OP5_getItemCount(bare.root(), kTid), 0u);
}

TEST(CopyDataTest, TheItemTextNamesTheRootOpaliteAndUnnamedTypesByNumber)
{
    Session session;
    // 999 has no type name, so its element is written as an underscore and the number.
    OP5_ITEM unnamed = Opalite5::appendItem(session.root(), 999);
    ASSERT_NE(unnamed, nullptr);
    OP5_setUtf8(unnamed, kNameVid, "Numbered");
    const std::string root = zarn::toUtf8(Opalite5::writeItemsAsText(session.root()));
    EXPECT_NE(root.find("<opalite"), std::string::npos) << root;
    // The closing bracket is left out of the search, so attributes after the element name do not
    // disturb it.
    EXPECT_NE(root.find("<_999"), std::string::npos) << root;
    const std::string item = zarn::toUtf8(Opalite5::writeItemsAsText(unnamed));
    EXPECT_NE(item.find("<_999"), std::string::npos) << item;
    // The opalite element stands for the session root only; text written from an item starts at
    // that item.
    EXPECT_EQ(item.find("<opalite"), std::string::npos) << item;

    // The root's text reads its children into the target itself; an item's
    // text adds one child item.
    Session intoRoot;
    readItemsFromText(intoRoot.root(), zarn::fromUtf8(root));
    EXPECT_EQ(OP5_getItemCount(intoRoot.root(), 999), 1u);
    Session intoItem;
    OP5_ITEM holder = Opalite5::appendItem(intoItem.root(), kTid);
    readItemsFromText(holder, zarn::fromUtf8(item));
    ASSERT_EQ(OP5_getItemCount(holder, 999), 1u);
    EXPECT_EQ(nameOf(OP5_getItem(holder, 999, 0)), "Numbered");
}

TEST(CopyDataTest, TextReadsOnlyTheKindsAskedForAndNoDeeperThanTheBound)
{
    Session source;
    makeSubtree(source.root(), "Wanted", 1);
    Opalite5::appendItem(source.root(), 999);
    const zarn::String text = Opalite5::writeItemsAsText(source.root());

    Session target;
    // The filter is asked by type. The source root has one kTid item and one of type 999, and only
    // the first gets through.
    readItemsFromText(target.root(), text, [](uint16_t tid) { return tid == kTid; });
    EXPECT_EQ(OP5_getItemCount(target.root(), kTid), 1u);
    EXPECT_EQ(OP5_getItemCount(target.root(), 999), 0u) << "a kind the reader does not paste is not made";
    EXPECT_EQ(OP5_getItemCount(OP5_getItem(target.root(), kTid, 0), kTid), 1u) << "the item's own children are";

    // Items nested past the bound are refused.
    const std::string element = "_999";
    std::string deep = "<opalite>";
    // Counting up to and including the bound opens one item too many: with a bound of 3 this would
    // be four nested items, while the shallow text below has three. The enclosing opalite element
    // comes on top in both.
    for (int i = 0; i <= zarn::XmlValueReader::kMaxNesting; ++i)
        deep += "<" + element + ">";
    // As many closing tags as opening ones keep the text well formed, so the exception comes from
    // the depth and not from broken XML.
    for (int i = 0; i <= zarn::XmlValueReader::kMaxNesting; ++i)
        deep += "</" + element + ">";
    deep += "</opalite>";
    Session nested;
    EXPECT_THROW(readItemsFromText(nested.root(), zarn::fromUtf8(deep)), zarn::Exception);
    std::string shallow = "<opalite>";
    for (int i = 0; i < zarn::XmlValueReader::kMaxNesting; ++i)
        shallow += "<" + element + ">";
    for (int i = 0; i < zarn::XmlValueReader::kMaxNesting; ++i)
        shallow += "</" + element + ">";
    shallow += "</opalite>";
    Session fits;
    EXPECT_NO_THROW(readItemsFromText(fits.root(), zarn::fromUtf8(shallow)));
}
