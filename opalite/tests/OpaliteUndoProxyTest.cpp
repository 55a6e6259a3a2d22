// The document's undoable operations on a real store session: each one is one
// history step that undo and redo take back and forth, with the change counter
// and the recording switch, and none acts on an item it was not given.
#include <opalite/OpaliteError.h>
#include <opalite/OpaliteUndoProxy.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/command/MacroCommand.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StoreTestIds.h"

using namespace Opalite5;

namespace {

using storetestids::kUtf16Vid;

class OpaliteUndoProxyTest : public ::testing::Test {
protected:
    void SetUp() override { proxy.setUndoHandler(&history); }

    OP5_ITEM root() const { return proxy.root(); }

    static OP5_ITEM append(OP5_ITEM parent, uint16_t tid)
    {
        EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
        return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    }

    static uint32_t u32(OP5_ITEM item, uint16_t vid)
    {
        uint32_t value = 0;
        OP5_getValue(item, vid, &value, sizeof value);
        return value;
    }

    static void setU32(OP5_ITEM item, uint16_t vid, uint32_t value)
    {
        ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
    }

    // The IDNUM values of the TID's children, in order.
    static std::vector<uint32_t> ids(OP5_ITEM parent, uint16_t tid)
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < OP5_getItemCount(parent, tid); ++i)
            out.push_back(u32(OP5_getItem(parent, tid, static_cast<int32_t>(i)), VID_IDNUM));
        return out;
    }

    // Three TID_STATE children of the root with ids 1, 2, 3.
    void makeThree()
    {
        for (uint32_t id = 1; id <= 3; ++id)
            setU32(append(root(), TID_STATE), VID_IDNUM, id);
    }

    std::string label() const
    {
        const zarn::Command* command = history.entryCommand(history.entryCount() - 1);
        return command ? zarn::toUtf8(command->text()) : std::string();
    }

    zarn::CommandHistory history;
    OpaliteUndoProxy proxy;
};

std::string utf8Of(OP5_ITEM item, uint16_t vid)
{
    std::string text;
    getUtf8(item, vid, text);
    return text;
}

} // namespace

TEST_F(OpaliteUndoProxyTest, EachValueOperationIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    OP5_ITEM item = append(root(), TID_STATE);
    const uint32_t seven = 7;
    const uint8_t block[] = {1, 2, 3, 4, 5};
    struct Case {
        const char* name;
        std::function<bool()> edit;
        std::function<std::string()> read;
        std::string label;
    };
    const auto idText = [item] { return OP5_valueHandle(item, VID_IDNUM) ? std::to_string(u32(item, VID_IDNUM)) : "-"; };
    const auto nameText = [item] { return OP5_valueHandle(item, VID_NAME) ? utf8Of(item, VID_NAME) : "-"; };
    const Case cases[] = {
        {"setValue", [&] { return proxy.setValue(item, VID_IDNUM, &seven, sizeof seven); }, idText, "Set Value (1029)"},
        {"deleteValue", [&] { return proxy.deleteValue(item, VID_IDNUM); }, idText, "Delete Value (1029)"},
        {"setUtf8", [&] { return proxy.setUtf8(item, VID_NAME, "Oil"); }, nameText, "Insert String"},
        {"setRawString", [&] { return proxy.setRawString(item, VID_NAME, "Fuel"); }, nameText, "Insert String"},
        {"setUtf16", [&] { return proxy.setUtf16(item, kUtf16Vid, u"Gear"); },
         [item] { return OP5_valueHandle(item, kUtf16Vid) ? utf8Of(item, kUtf16Vid) : "-"; }, "Insert String"},
        {"insertData", [&] { return proxy.insertData(item, sizeof block, block); },
         [&] {
             std::vector<uint8_t> bytes;
             proxy.setCurrentItem(item);
             proxy.readDataBlock(bytes);
             return std::to_string(bytes.size());
         },
         "Insert Data (5 bytes)"},
        {"insertData 0", [&] { return proxy.insertData(item, 0, nullptr); },
         [item] { return std::to_string(OP5_getValueSize(item, VID_DATA)); }, "Insert Data (0 bytes)"},
    };
    setU32(item, VID_IDNUM, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.read();
        const uint64_t revision = proxy.revision();
        const std::size_t entries = history.entryCount();

        ASSERT_TRUE(c.edit());
        const std::string after = c.read();
        EXPECT_NE(after, before);
        EXPECT_EQ(proxy.revision(), revision + 1);
        ASSERT_EQ(history.entryCount(), entries + 1);
        EXPECT_EQ(label(), c.label);

        history.undo();
        EXPECT_EQ(c.read(), before);
        EXPECT_EQ(proxy.revision(), revision);
        history.redo();
        EXPECT_EQ(c.read(), after);
        EXPECT_EQ(proxy.revision(), revision + 1);
    }
}

TEST_F(OpaliteUndoProxyTest, AnUnchangedValueAddsNoStepAndDoesNotCount)
{
    OP5_ITEM item = append(root(), TID_STATE);
    setU32(item, VID_IDNUM, 7);
    ASSERT_EQ(OP5_setUtf8(item, VID_NAME, "Oil"), 0u);
    const uint32_t seven = 7;

    EXPECT_TRUE(proxy.setValue(item, VID_IDNUM, &seven, sizeof seven));
    EXPECT_TRUE(proxy.setUtf8(item, VID_NAME, "Oil"));
    EXPECT_TRUE(proxy.deleteValue(item, kUtf16Vid)); // already missing
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(proxy.revision(), 1u);
}

TEST_F(OpaliteUndoProxyTest, WithRecordingOffAChangeCountsButIsNotRecorded)
{
    OP5_ITEM item = append(root(), TID_STATE);
    const uint32_t five = 5;
    proxy.setRecording(false);
    EXPECT_TRUE(proxy.setValue(item, VID_IDNUM, &five, sizeof five));
    EXPECT_NE(proxy.appendItem(item, TID_STATE), nullptr);
    EXPECT_EQ(u32(item, VID_IDNUM), 5u);
    EXPECT_EQ(proxy.revision(), 3u);
    EXPECT_EQ(history.entryCount(), 0u);

    // deleteAllItems opens no macro either.
    EXPECT_TRUE(proxy.deleteAllItems(item, TID_STATE));
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(history.isUndoMacroOpen());
}

TEST_F(OpaliteUndoProxyTest, AppendItemGivesTheNewLastChildAndUndoRemovesIt)
{
    makeThree();
    OP5_ITEM added = proxy.appendItem(root(), TID_STATE);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, OP5_getItem(root(), TID_STATE, 3));
    EXPECT_EQ(label(), "Insert Items (" + std::to_string(TID_STATE) + ")");
    history.undo();
    EXPECT_EQ(OP5_getItemCount(root(), TID_STATE), 3u);
    EXPECT_TRUE(OP5_isItemDetached(added));
    history.redo();
    EXPECT_EQ(OP5_getItemCount(root(), TID_STATE), 4u);
}

TEST_F(OpaliteUndoProxyTest, AppendCopiesOfTakesAGroupOfAnotherSession)
{
    LegacySession other;
    for (uint32_t id : {7u, 8u})
        setU32(append(other.root(), TID_STATE), VID_IDNUM, id);
    OP5_ITEM parent = append(root(), TID_STATE);
    EXPECT_EQ(proxy.appendCopiesOf(parent, other.root(), TID_STATE), 2);
    EXPECT_EQ(ids(parent, TID_STATE), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(history.entryCount(), 1u);
    history.undo();
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 0u);
    EXPECT_EQ(proxy.appendCopiesOf(parent, other.root(), TID_GROUP), 0);
    EXPECT_THROW(proxy.appendCopiesOf(parent, nullptr, TID_STATE), zarn::InternalException);
}

TEST_F(OpaliteUndoProxyTest, AppendCopyOfTakesAnItemOfAnotherSession)
{
    LegacySession other;
    OP5_ITEM source = append(other.root(), TID_STATE);
    setU32(source, VID_IDNUM, 42);
    setU32(append(source, TID_STATE), VID_IDNUM, 43);

    OP5_ITEM parent = append(root(), TID_STATE);
    ASSERT_TRUE(proxy.appendCopyOf(parent, source));
    ASSERT_EQ(ids(parent, TID_STATE), (std::vector<uint32_t>{42}));
    EXPECT_EQ(ids(OP5_getItem(parent, TID_STATE, 0), TID_STATE), (std::vector<uint32_t>{43}));
    history.undo();
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 0u);
    history.redo();
    ASSERT_EQ(ids(parent, TID_STATE), (std::vector<uint32_t>{42}));
    EXPECT_EQ(ids(OP5_getItem(parent, TID_STATE, 0), TID_STATE), (std::vector<uint32_t>{43}));
}

TEST_F(OpaliteUndoProxyTest, MoveItemKeepsOrderThroughUndoAndRedo)
{
    makeThree();
    // The same place: no command, no count.
    EXPECT_TRUE(proxy.moveItem(root(), TID_STATE, 1, 1));
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(proxy.revision(), 1u);

    ASSERT_TRUE(proxy.moveItem(root(), TID_STATE, 0, 2));
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_EQ(proxy.revision(), 2u);
    history.undo();
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{1, 2, 3}));
    history.redo();
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{2, 3, 1}));

    // moveCurrentItem finds the item's own group and index.
    ASSERT_TRUE(proxy.moveCurrentItem(OP5_getItem(root(), TID_STATE, 2), 0));
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(OpaliteUndoProxyTest, MoveItemRefusesIndexesOutsideTheGroup)
{
    makeThree();
    for (auto [from, to] : {std::pair{0, 3}, {3, 0}, {-1, 0}, {0, -1}, {0, 70000}}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        EXPECT_THROW(proxy.moveItem(root(), TID_STATE, from, to), zarn::InternalException);
    }
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(OpaliteUndoProxyTest, MoveCurrentItemOnTheRootLogsAndAnswersFalse)
{
    zarn::test::ScopedMemoryLogger log;
    EXPECT_FALSE(proxy.moveCurrentItem(root(), 0));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("OpaliteUndoProxy::moveCurrentItem: Could not get parent TID/index"), std::string::npos);
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(OpaliteUndoProxyTest, DeleteItemRestoresTheItemAtItsIndex)
{
    makeThree();
    setU32(append(OP5_getItem(root(), TID_STATE, 1), TID_STATE), VID_IDNUM, 20);
    ASSERT_TRUE(proxy.deleteItem(root(), TID_STATE, 1));
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(label(), "Delete Item (" + std::to_string(TID_STATE) + ")");
    history.undo();
    ASSERT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(ids(OP5_getItem(root(), TID_STATE, 1), TID_STATE), (std::vector<uint32_t>{20}));
    history.redo();
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{1, 3}));

    // No child there: nothing done, and it says so.
    const uint64_t revision = proxy.revision();
    EXPECT_FALSE(proxy.deleteItem(root(), TID_STATE, 5));
    EXPECT_EQ(proxy.revision(), revision);
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(OpaliteUndoProxyTest, DeleteAllItemsIsOneStep)
{
    makeThree();
    ASSERT_TRUE(proxy.deleteAllItems(root(), TID_STATE));
    EXPECT_EQ(OP5_getItemCount(root(), TID_STATE), 0u);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(label(), "Delete item blocks (" + std::to_string(TID_STATE) + ")");
    EXPECT_EQ(proxy.revision(), 2u);
    history.undo();
    EXPECT_EQ(ids(root(), TID_STATE), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(proxy.revision(), 1u);
    history.redo();
    EXPECT_EQ(OP5_getItemCount(root(), TID_STATE), 0u);

    // Nothing to delete: true, and no macro.
    EXPECT_TRUE(proxy.deleteAllItems(root(), TID_STATE));
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(OpaliteUndoProxyTest, NullDetachedAndForeignItemsAreRefusedBeforeAnythingChanges)
{
    OP5_ITEM current = append(root(), TID_STATE);
    setU32(current, VID_IDNUM, 1);
    OP5_ITEM gone = append(root(), TID_STATE);
    ASSERT_EQ(OP5_deleteItem(gone), 0u);
    LegacySession other;
    OP5_ITEM foreign = append(other.root(), TID_STATE);
    ASSERT_TRUE(proxy.setCurrentItem(current));

    const uint32_t nine = 9;
    const std::function<void(OP5_ITEM)> operations[] = {
        [&](OP5_ITEM i) { proxy.setValue(i, VID_IDNUM, &nine, sizeof nine); },
        [&](OP5_ITEM i) { proxy.deleteValue(i, VID_IDNUM); },
        [&](OP5_ITEM i) { proxy.setUtf8(i, VID_NAME, "x"); },
        [&](OP5_ITEM i) { proxy.setUtf16(i, VID_NAME, u"x"); },
        [&](OP5_ITEM i) { proxy.setRawString(i, VID_NAME, "x"); },
        [&](OP5_ITEM i) { proxy.insertData(i, sizeof nine, &nine); },
        [&](OP5_ITEM i) { proxy.appendItem(i, TID_STATE); },
        [&](OP5_ITEM i) { proxy.appendCopyOf(i, current); },
        [&](OP5_ITEM i) { proxy.moveItem(i, TID_STATE, 0, 0); },
        [&](OP5_ITEM i) { proxy.moveCurrentItem(i, 0); },
        [&](OP5_ITEM i) { proxy.deleteItem(i, TID_STATE, 0); },
        [&](OP5_ITEM i) { proxy.deleteAllItems(i, TID_STATE); },
    };
    for (OP5_ITEM bad : {OP5_ITEM(nullptr), gone, foreign}) {
        for (std::size_t op = 0; op < std::size(operations); ++op) {
            SCOPED_TRACE(op);
            EXPECT_THROW(operations[op](bad), zarn::InternalException);
            EXPECT_EQ(proxy.currentItem(), current);
        }
    }
    // A dead source is refused too.
    EXPECT_THROW(proxy.appendCopyOf(root(), gone), zarn::InternalException);

    EXPECT_EQ(u32(current, VID_IDNUM), 1u);
    EXPECT_EQ(OP5_getItemCount(current, TID_STATE), 0u);
    EXPECT_EQ(OP5_getItemCount(root(), TID_STATE), 1u);
    EXPECT_EQ(OP5_getItemCount(other.root(), TID_STATE), 1u);
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(proxy.revision(), 1u);
}

TEST_F(OpaliteUndoProxyTest, SaveFileAndOpenFileRoundTrip)
{
    zarn::test::TempDir dir("opalite-proxy");
    makeThree();
    ASSERT_TRUE(proxy.saveFile(dir.at("setup.zvs")));

    OpaliteUndoProxy reopened;
    ASSERT_TRUE(reopened.openFile(dir.at("setup.zvs")));
    EXPECT_EQ(reopened.currentItem(), reopened.root());
    EXPECT_EQ(ids(reopened.root(), TID_STATE), (std::vector<uint32_t>{1, 2, 3}));

    EXPECT_FALSE(reopened.openFile(dir.at("missing.zvs")));
    EXPECT_STRNE(reopened.lastErrorString(), "");
    EXPECT_FALSE(proxy.saveFile(dir.at("no/such/folder/setup.zvs")));
}

TEST_F(OpaliteUndoProxyTest, CloseReleasesTheSession)
{
    LegacySession other;
    OP5_ITEM foreign = append(other.root(), TID_STATE);
    append(root(), TID_STATE);
    ASSERT_NE(proxy.location(), nullptr);
    proxy.close();
    EXPECT_EQ(proxy.root(), nullptr);
    EXPECT_EQ(proxy.currentItem(), nullptr);
    // No session: every item is foreign.
    EXPECT_THROW(proxy.appendItem(foreign, TID_STATE), zarn::InternalException);
    EXPECT_EQ(OP5_getItemCount(foreign, TID_STATE), 0u);
}

TEST_F(OpaliteUndoProxyTest, ReadDataBlockIsBoundedByTheStoredBlock)
{
    OP5_ITEM item = append(root(), TID_STATE);
    std::vector<uint8_t> buffer{9};
    ASSERT_TRUE(proxy.setCurrentItem(item));
    EXPECT_FALSE(proxy.readDataBlock(buffer));
    EXPECT_TRUE(buffer.empty());

    const uint8_t block[] = {1, 2, 3};
    ASSERT_EQ(insertData(item, sizeof block, block), 0u);
    ASSERT_TRUE(proxy.readDataBlock(buffer));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3}));

    // A damaged count (as a file may carry) claims 4 GiB: only the block is read.
    setU32(item, VID_DATA_SIZE, 0xFFFFFFFFu);
    ASSERT_TRUE(proxy.readDataBlock(buffer));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(OpaliteUndoProxyTest, AppendCopyOfAnAncestorCopiesItOnce)
{
    OP5_ITEM outer = append(root(), TID_STATE);
    setU32(outer, VID_IDNUM, 1);
    OP5_ITEM inner = append(outer, TID_STATE);
    setU32(inner, VID_IDNUM, 2);
    ASSERT_TRUE(proxy.appendCopyOf(inner, outer));
    OP5_ITEM copy = OP5_getItem(inner, TID_STATE, 0);
    EXPECT_EQ(u32(copy, VID_IDNUM), 1u);
    EXPECT_EQ(ids(copy, TID_STATE), (std::vector<uint32_t>{2}));
    EXPECT_EQ(OP5_getItemCount(OP5_getItem(copy, TID_STATE, 0), TID_STATE), 0u);
    history.undo();
    EXPECT_EQ(OP5_getItemCount(inner, TID_STATE), 0u);
}

namespace {

// What the store holds below the root's TID_STATE children, as text: each
// child's id and name, and the ids of its own TID_STATE children.
std::string statesOf(OP5_ITEM root)
{
    std::string text;
    for (uint32_t i = 0; i < OP5_getItemCount(root, TID_STATE); ++i) {
        OP5_ITEM item = OP5_getItem(root, TID_STATE, static_cast<int32_t>(i));
        uint32_t id = 0;
        OP5_getValue(item, VID_IDNUM, &id, sizeof id);
        text += std::to_string(id) + ":" + utf8Of(item, VID_NAME) + "[";
        for (uint32_t j = 0; j < OP5_getItemCount(item, TID_STATE); ++j) {
            uint32_t inner = 0;
            OP5_getValue(OP5_getItem(item, TID_STATE, static_cast<int32_t>(j)), VID_IDNUM, &inner, sizeof inner);
            text += (j ? " " : "") + std::to_string(inner);
        }
        text += "] ";
    }
    return text;
}

size_t commandsOfLastStep(const zarn::CommandHistory& history)
{
    const auto* step = dynamic_cast<const zarn::MacroCommand*>(history.entryCommand(history.entryCount() - 1));
    return step ? step->children().size() : 1;
}

} // namespace

TEST_F(OpaliteUndoProxyTest, ItemsNewToAStepAreUndoneAndRedoneWithWhatWasWrittenInThem)
{
    makeThree();
    const std::string before = statesOf(root());
    const auto put = [&](OP5_ITEM item, uint32_t id) { EXPECT_TRUE(proxy.setValue(item, VID_IDNUM, &id, sizeof id)); };
    history.beginUndoMacro(zarn::String(u"Import"));
    {
        OpaliteUndoProxy::NewItemsScope newItems(proxy);
        OP5_ITEM first = proxy.appendItem(root(), TID_STATE);
        put(first, 7);
        EXPECT_TRUE(proxy.setUtf8(first, VID_NAME, "seven"));
        put(proxy.appendItem(first, TID_STATE), 71);
        OP5_ITEM second = proxy.appendItem(root(), TID_STATE);
        put(second, 8);
        put(proxy.appendItem(second, TID_STATE), 81);
        OP5_ITEM gone = proxy.appendItem(second, TID_STATE);
        put(gone, 82);
        EXPECT_TRUE(proxy.deleteItem(second, TID_STATE, 1));
        // An item that was there before is recorded as ever.
        put(OP5_getItem(root(), TID_STATE, 0), 10);
        EXPECT_EQ(proxy.newItemCount(), 2u);
    }
    EXPECT_EQ(proxy.newItemCount(), 0u);
    history.endUndoMacro();
    const std::string after = statesOf(root());
    EXPECT_EQ(after, "10:[] 2:[] 3:[] 7:seven[71] 8:[81] ");
    ASSERT_EQ(history.entryCount(), 1u);
    // One command per new item, one for the old item's value.
    EXPECT_EQ(commandsOfLastStep(history), 3u);
    for (int round = 0; round < 2; ++round) {
        history.undo();
        EXPECT_EQ(statesOf(root()), before) << round;
        history.redo();
        EXPECT_EQ(statesOf(root()), after) << round;
    }
}

// An import writes to the items it appends to (a port, the display) in turn
// with the items it adds: those stay outside the new ones, an item added
// after one outside was removed is new again, and undo and redo take the
// lot back and forth.
TEST_F(OpaliteUndoProxyTest, ItemsWrittenBetweenNewOnesStayOutsideThem)
{
    makeThree();
    const std::string before = statesOf(root());
    const auto put = [&](OP5_ITEM item, uint32_t id) { EXPECT_TRUE(proxy.setValue(item, VID_IDNUM, &id, sizeof id)); };
    OP5_ITEM port = OP5_getItem(root(), TID_STATE, 0);
    OP5_ITEM display = OP5_getItem(root(), TID_STATE, 1);
    history.beginUndoMacro(zarn::String(u"Import"));
    {
        OpaliteUndoProxy::NewItemsScope newItems(proxy);
        for (uint32_t i = 0; i < 3; ++i) {
            put(port, 10 + i);
            put(proxy.appendItem(port, TID_STATE), 40 + i);
            put(display, 20 + i);
            put(proxy.appendItem(display, TID_STATE), 50 + i);
        }
        EXPECT_EQ(proxy.newItemCount(), 6u);
        // The third item goes; what is added after it is new.
        put(OP5_getItem(root(), TID_STATE, 2), 30);
        EXPECT_TRUE(proxy.deleteItem(root(), TID_STATE, 2));
        OP5_ITEM late = proxy.appendItem(root(), TID_STATE);
        put(late, 60);
        put(proxy.appendItem(late, TID_STATE), 61);
        EXPECT_EQ(proxy.newItemCount(), 1u);
    }
    history.endUndoMacro();
    const std::string after = statesOf(root());
    EXPECT_EQ(after, "12:[40 41 42] 22:[50 51 52] 60:[61] ");
    // The port's and the display's values, six appends, the third item's
    // value and removal, and the late item's append.
    EXPECT_EQ(commandsOfLastStep(history), 6u + 6u + 2u + 1u);
    for (int round = 0; round < 2; ++round) {
        history.undo();
        EXPECT_EQ(statesOf(root()), before) << round;
        history.redo();
        EXPECT_EQ(statesOf(root()), after) << round;
    }
}

// Newness ends wherever part of the step could be taken back alone, or an
// item outside the new ones moves: the edits after that are recorded, and
// undo still gives back exactly what was there.
TEST_F(OpaliteUndoProxyTest, ItemsStopBeingNewWhenPartOfTheStepCouldGoAlone)
{
    const struct {
        const char* what;
        std::function<void(OpaliteUndoProxy&, OP5_ITEM)> between;
        std::string after;
    } cases[] = {
        {"an item outside removed",
         [](OpaliteUndoProxy& p, OP5_ITEM root) { EXPECT_TRUE(p.deleteItem(root, TID_STATE, 0)); }, "2:[] 3:[] 5:five[] "},
        {"an item outside moved",
         [](OpaliteUndoProxy& p, OP5_ITEM root) { EXPECT_TRUE(p.moveItem(root, TID_STATE, 0, 2)); },
         "2:[] 3:[] 1:[] 5:five[] "},
        {"a journal kept",
         [](OpaliteUndoProxy& p, OP5_ITEM) {
             p.openJournal();
             p.keepJournal();
         },
         "1:[] 2:[] 3:[] 5:five[] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpaliteUndoProxy proxy;
        zarn::CommandHistory history;
        proxy.setUndoHandler(&history);
        for (uint32_t id = 1; id <= 3; ++id) {
            OP5_ITEM item = proxy.appendItem(proxy.root(), TID_STATE);
            proxy.setValue(item, VID_IDNUM, &id, sizeof id);
        }
        const std::string before = statesOf(proxy.root());
        history.beginUndoMacro(zarn::String(u"Import"));
        {
            OpaliteUndoProxy::NewItemsScope newItems(proxy);
            OP5_ITEM added = proxy.appendItem(proxy.root(), TID_STATE);
            EXPECT_EQ(proxy.newItemCount(), 1u);
            c.between(proxy, proxy.root());
            EXPECT_EQ(proxy.newItemCount(), 0u);
            const uint32_t id = 5;
            proxy.setValue(added, VID_IDNUM, &id, sizeof id);
            proxy.setUtf8(added, VID_NAME, "five");
        }
        history.endUndoMacro();
        EXPECT_EQ(statesOf(proxy.root()), c.after);
        for (int round = 0; round < 2; ++round) {
            history.undo();
            EXPECT_EQ(statesOf(proxy.root()), before) << round;
            history.redo();
            EXPECT_EQ(statesOf(proxy.root()), c.after) << round;
        }
    }
}

TEST_F(OpaliteUndoProxyTest, AJournalDroppedTakesBackItsEditsOfANewItem)
{
    history.beginUndoMacro(zarn::String(u"Import"));
    OpaliteUndoProxy::NewItemsScope newItems(proxy);
    OP5_ITEM added = proxy.appendItem(root(), TID_STATE);
    const uint32_t kept = 4;
    proxy.setValue(added, VID_IDNUM, &kept, sizeof kept);
    proxy.openJournal();
    const uint32_t dropped = 9;
    proxy.setValue(added, VID_IDNUM, &dropped, sizeof dropped);
    proxy.appendItem(added, TID_STATE);
    proxy.dropJournal();
    EXPECT_EQ(statesOf(root()), "4:[] ");
    history.endUndoMacro();
}

TEST_F(OpaliteUndoProxyTest, OutsideAStepNewItemsScopeChangesNothing)
{
    OpaliteUndoProxy::NewItemsScope newItems(proxy);
    OP5_ITEM added = proxy.appendItem(root(), TID_STATE);
    EXPECT_EQ(proxy.newItemCount(), 0u);
    const uint32_t id = 3;
    proxy.setValue(added, VID_IDNUM, &id, sizeof id);
    EXPECT_EQ(history.entryCount(), 2u);
    history.undo();
    EXPECT_EQ(statesOf(root()), "0:[] ");
}
