/*
 * Tests the hook that stands between store calls and a command history. While the session's undo
 * flag is on, the hook is set and it has a handler, a change made through a store call becomes a
 * command in the history and is reported to listeners; undoing and redoing then run the command
 * without recording it again. The fixture wires these parts together, and its plain helpers
 * prepare items with recording suspended so that a test counts just its own entries. The tests
 * follow restored values, item handles, the order of values and groups, error paths, and who
 * deletes detached items.
 */
#include <opalite/OpaliteError.h>
#include <opalite/Undo.h>
#include <opalite/UndoCmd.h>
#include <opalite/ValueAccessors.h>
#include <opalite/ValueBytes.h>
#include <opalite5/Identifiers.h>

#include "DataBufferLayouts.h"

#include "zarn/command/CommandHistory.h"
#include "zarn/base/Exception.h"
#include "zarn/command/MacroCommand.h"

#include "zarn/testing/LoggerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StoreTestIds.h"

using namespace Opalite5;

namespace {

using storetestids::kU32Vid;
constexpr uint16_t kTidA = 150;
constexpr uint16_t kTidB = 151;
constexpr uint16_t kTidC = 152;
constexpr uint16_t kTextVid = 2000;  // short UTF-8 text

// Turns each notification into a line of text, so that one vector comparison checks which calls
// came, in what order and with which arguments.
class CountingListener : public UndoListener {
public:
    void valueChanged(OP5_ITEM, uint16_t vid) override { lines.push_back("value " + std::to_string(vid)); }
    void itemsRemoved(const ItemSpan& span) override { lines.push_back("removed " + text(span)); }
    void itemsInserted(const ItemSpan& span) override { lines.push_back("inserted " + text(span)); }
    // Reports the index the item had before the move, as the argument's name says; where it went
    // is not in the line.
    void itemMoved(OP5_ITEM, int32_t formerIndex) override { lines.push_back("moved " + std::to_string(formerIndex)); }
    void tidChanged(OP5_ITEM, uint16_t formerTid) override { lines.push_back("tid " + std::to_string(formerTid)); }
    void beforeUndo() override { lines.push_back("beforeUndo"); }
    void afterUndo() override { lines.push_back("afterUndo"); }
    void beforeRedo() override { lines.push_back("beforeRedo"); }
    void afterRedo() override { lines.push_back("afterRedo"); }

    std::vector<std::string> lines;

private:
    static std::string text(const ItemSpan& span)
    {
        // Both ends are inclusive: two items appended to an empty group give "0..1".
        return std::to_string(span.first) + ".." + std::to_string(span.last);
    }
};

class UndoHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hook.setUndoHandler(&history);
        hook.addListener(&listener);
        // Recording starts here, so changes made outside a suspend scope from now on end up in the
        // history.
        OP5_enableUndo(session.handle(), true);
    }

    OP5_ITEM root() const { return session.root(); }

    // Store calls that bypass the hook.
    OP5_ITEM plainAppend(OP5_ITEM parent, uint16_t tid)
    {
        UndoSuspendScope off(session);
        EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
        // An appended item is the last of its group, hence count - 1.
        return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    }
    void plainSetU32(OP5_ITEM item, uint16_t vid, uint32_t value)
    {
        UndoSuspendScope off(session);
        ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
    }
    static uint32_t u32(OP5_ITEM item, uint16_t vid)
    {
        uint32_t value = 0;
        // OP5_getValue returns the number of bytes read, so a missing value or one of another
        // width fails here.
        EXPECT_EQ(OP5_getValue(item, vid, &value, sizeof value), sizeof value);
        return value;
    }
    std::vector<uint16_t> tids(OP5_ITEM item) const { return typeList(item); }
    // Null while nothing is recorded. An undone command still counts as an entry, so this is the
    // newest entry and not necessarily the last one executed.
    const zarn::Command* last() const
    {
        return history.entryCount() ? history.entryCommand(history.entryCount() - 1) : nullptr;
    }

    // Destruction runs in reverse order, so the hook goes before the history and the session it
    // works with. Moving it above either of them would leave it with a dead object when it is
    // destroyed.
    Session session;
    zarn::CommandHistory history;
    Undo hook{session};
    CountingListener listener;
};

} // namespace

TEST_F(UndoHookTest, ChangeIsRecordedOnceAndUndoesAndRedoes)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    const uint32_t value = 12;
    ASSERT_EQ(OP5_setValue(item, kU32Vid, &value, 4), 0u);
    EXPECT_EQ(u32(item, kU32Vid), 12u);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"value 10000"}));
    EXPECT_TRUE(OP5_isUndoEnabled(session.handle()));

    listener.lines.clear();
    history.undo();
    // The value did not exist before the command, so undo removes it instead of writing a zero.
    EXPECT_EQ(OP5_valueHandle(item, kU32Vid), nullptr);
    history.redo();
    EXPECT_EQ(u32(item, kU32Vid), 12u);
    // The value notification arrives after the closing afterUndo or afterRedo, not between the
    // pair.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"beforeUndo", "afterUndo", "value 10000", "beforeRedo",
                                                        "afterRedo", "value 10000"}));
    // Undo and redo were not recorded again.
    EXPECT_EQ(history.entryCount(), 1u);
    // Undo and redo must hand the flag back switched on, or later edits would go unrecorded.
    EXPECT_TRUE(OP5_isUndoEnabled(session.handle()));
}

TEST_F(UndoHookTest, NothingIsRecordedWithTheFlagOffWithoutHookOrWithoutHandler)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    uint32_t value = 1;
    // Three conditions are taken away one at a time: the flag, the hook, then the handler. Each is
    // put back before the next is removed, so every step shows that one missing condition is
    // enough.
    OP5_enableUndo(session.handle(), false);
    ASSERT_EQ(OP5_setValue(item, kU32Vid, &value, 4), 0u);
    OP5_enableUndo(session.handle(), true);

    OP5_setUndoHook(session.handle(), nullptr);
    value = 2;
    ASSERT_EQ(OP5_setValue(item, kU32Vid, &value, 4), 0u);
    OP5_setUndoHook(session.handle(), &hook);

    hook.setUndoHandler(nullptr);
    value = 3;
    ASSERT_EQ(OP5_setValue(item, kU32Vid, &value, 4), 0u);
    ASSERT_EQ(OP5_appendItems(item, kTidB, 1), 0u);

    // Each step wrote a different number; reading 3 shows that the change still reaches the store
    // when nothing records it.
    EXPECT_EQ(u32(item, kU32Vid), 3u);
    EXPECT_EQ(OP5_getItemCount(item, kTidB), 1u);
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_TRUE(OP5_isUndoEnabled(session.handle()));
}

TEST_F(UndoHookTest, ValueSizesFollowTheIdentifierKind)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    const std::string longText(300, 'x');
    // A size of 0 leaves the length to the text itself. Short text is capped, so 300 characters
    // are stored with a size of 255.
    ASSERT_EQ(OP5_setValue(item, kTextVid, longText.c_str(), 0), 0u);
    EXPECT_EQ(OP5_getValueSize(item, kTextVid), 255u);

    const uint8_t wide[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The identifier has a fixed width, so 4 of the 8 bytes are taken even with a size of 0. The
    // data block below has no such width and keeps the 8 it is given.
    ASSERT_EQ(OP5_setValue(item, kU32Vid, wide, 0), 0u);
    EXPECT_EQ(OP5_getValueSize(item, kU32Vid), 4u);
    ASSERT_EQ(OP5_setValue(item, VID_DATA, wide, 8), 0u);
    EXPECT_EQ(OP5_getValueSize(item, VID_DATA), 8u);

    // Its own bytes again: nothing recorded.
    const size_t before = history.entryCount();
    ASSERT_EQ(OP5_setValue(item, VID_DATA, wide, 8), 0u);
    EXPECT_EQ(history.entryCount(), before);
}

TEST_F(UndoHookTest, Labels)
{
    OP5_ITEM a = plainAppend(root(), kTidA);
    OP5_ITEM b = plainAppend(root(), kTidB);
    // Gives the TID change further down an item to work on.
    plainAppend(a, kTidC);
    // Four raw bytes written to a text identifier: on a little-endian machine 0x41 and three zeros
    // read as "A". The copy cases need b to have a name.
    plainSetU32(b, VID_NAME, 0x41);
    const uint32_t four = 4;

    struct Case {
        std::function<void()> call;
        const char16_t* label;
    };
    // The cases run in order on the same two items and build on each other. Appending puts two 151
    // items under a and the copy of b adds a third, which is why index 2 exists for the detach.
    // The restore takes its item from the newest command, so it must directly follow the detach,
    // and the reference made under key 1 is what the next case removes. Reordering or dropping a
    // case breaks later ones.
    const Case cases[] = {
        {[&] { OP5_setValue(a, kU32Vid, &four, 4); }, u"Set Value (VID: 10000)"},
        {[&] { OP5_deleteValue(a, kU32Vid); }, u"Delete Value (VID: 10000)"},
        {[&] { OP5_allocData(a, 16); }, u"Insert Data (16 bytes)"},
        {[&] { Opalite5::insertData(a, 3, "abc"); }, u"Insert Data (3 bytes)"},
        {[&] { OP5_setUtf8(a, kTextVid, "t"); }, u"Insert String"},
        {[&] { OP5_setUtf16(a, 4000, u"w"); }, u"Insert String"},
        {[&] { OP5_appendItems(a, kTidB, 2); }, u"Insert Items (TID: 151)"},
        {[&] { OP5_copyItem(b, a); }, u"Copy Item (TID: 151)"},
        {[&] { OP5_copyValue(VID_NAME, b, a); }, u"Copy Value (VID: 1002)"},
        {[&] { plainSetU32(b, kU32Vid, 5), plainSetU32(b, VID_IDNUM, 6), OP5_copyValues(b, a); }, u"Copy Multiple Values"},
        {[&] { OP5_copyContents(b, plainAppend(root(), kTidC)); }, u"Copy Item Contents"},
        {[&] { OP5_changeTid(OP5_getItem(a, kTidC, 0), kTidA); }, u"Change TID to (TID: 150)"},
        {[&] { OP5_createReference(a, 1, VID_NAME, b); }, u"Create Reference"},
        {[&] { OP5_removeReference(a, 1); }, u"REmove Reference"},
        {[&] { OP5_moveItem(OP5_getItem(a, kTidB, 0), 1); }, u"Move Item (TID: 151) from 0 to 1"},
        {[&] { OP5_detachItem(OP5_getItem(a, kTidB, 2)); }, u"Detach Item (TID: 151)"},
        {[&] { OP5_restoreItem(static_cast<const UndoCmd*>(last())->item()); }, u"Restore Item (TID: 151)"},
        {[&] { OP5_deleteItem(OP5_getItem(a, kTidB, 0)); }, u"Delete Item (TID: 151)"},
        {[&] { OP5_deleteItems(a, kTidB); }, u"Delete Items (TID: 151)"},
    };
    for (const Case& c : cases) {
        const size_t before = history.entryCount();
        c.call();
        // Each call must add exactly one entry. This is an ASSERT because the label is read from
        // the newest entry, which would otherwise belong to an earlier case.
        ASSERT_EQ(history.entryCount(), before + 1) << zarn::toUtf8(zarn::String(c.label));
        EXPECT_EQ(last()->text(), zarn::String(c.label));
    }
    // Undo everything back to the start and redo it all.
    history.setPosition(0);
    // The 151 items under a came from recorded commands, so going back to the start takes them
    // away again.
    EXPECT_EQ(OP5_getItemCount(a, kTidB), 0u);
    EXPECT_EQ(OP5_valueHandle(a, kU32Vid), nullptr);
    history.setPosition(static_cast<int>(history.entryCount()));
    // Zero here as well, for another reason: the last case deletes the whole group.
    EXPECT_EQ(OP5_getItemCount(a, kTidB), 0u);
}

TEST_F(UndoHookTest, ValueAndTextCommandsMergeInsideAMacro)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    plainSetU32(item, kU32Vid, 1);
    history.beginUndoMacro(zarn::String(u"Edit"));
    const uint32_t two = 2, three = 3;
    OP5_setValue(item, kU32Vid, &two, 4);
    OP5_setValue(item, kU32Vid, &three, 4);
    OP5_setUtf8(item, kTextVid, "a");
    OP5_setUtf8(item, kTextVid, "b");
    history.endUndoMacro();
    const auto* macro = dynamic_cast<const zarn::MacroCommand*>(last());
    ASSERT_NE(macro, nullptr);
    // Four calls leave two children: writes to the same value merge, and the two identifiers stay
    // apart.
    EXPECT_EQ(macro->children().size(), 2u);

    history.undo();
    // The merged command keeps the old value of the first write and the new value of the last:
    // undo skips 2 and goes back to 1, redo goes to 3.
    EXPECT_EQ(u32(item, kU32Vid), 1u);
    EXPECT_EQ(OP5_valueHandle(item, kTextVid), nullptr);
    history.redo();
    EXPECT_EQ(u32(item, kU32Vid), 3u);
    EXPECT_EQ(getUtf8Value(item, kTextVid), "b");
}

TEST_F(UndoHookTest, AnUndoneValueDeleteTakesItsOldPlace)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    // Written as 10001, 10000, 10002. The value to be deleted sits in the middle and the order is
    // not numeric, so neither appending it on undo nor sorting would pass.
    for (const uint16_t vid : {uint16_t(kU32Vid + 1), kU32Vid, uint16_t(kU32Vid + 2)})
        plainSetU32(item, vid, vid);
    const std::vector<uint16_t> order = valueList(item);
    ASSERT_EQ(OP5_deleteValue(item, kU32Vid), 0u);
    ASSERT_EQ(history.entryCount(), 1u);
    // Repeated because each redo deletes the value again and the following undo must still find
    // the same place.
    for (int round = 0; round < 3; ++round) {
        history.undo();
        EXPECT_EQ(valueList(item), order) << round;
        EXPECT_EQ(u32(item, kU32Vid), kU32Vid);
        history.redo();
        EXPECT_FALSE(OP5_hasValue(item, kU32Vid));
    }
    // A value written at a place is recorded with it and leaves on undo.
    history.undo();
    const uint32_t seven = 7;
    // Index 1 lies between existing values, so a redo that merely appended the value would show in
    // the last check.
    ASSERT_EQ(OP5_setValueAt(item, kU32Vid + 3, 1, &seven, 4), 0u);
    EXPECT_EQ(valueList(item)[1], kU32Vid + 3);
    history.undo();
    EXPECT_EQ(valueList(item), order);
    history.redo();
    EXPECT_EQ(valueList(item)[1], kU32Vid + 3);
}

TEST_F(UndoHookTest, EqualTextRecordsOnlyWhereTheValueWasMissing)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    OP5_setUtf16(item, kTextVid, u"");
    ASSERT_EQ(history.entryCount(), 1u);
    // The same call as before, but now the empty value exists and nothing changes. The first call
    // counted because it created the value.
    OP5_setUtf16(item, kTextVid, u"");
    EXPECT_EQ(history.entryCount(), 1u);
    history.undo();
    EXPECT_EQ(OP5_valueHandle(item, kTextVid), nullptr);
}

TEST_F(UndoHookTest, DataBufferCommands)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    // The new block is filled with zeros, which the first undo below must bring back in place of
    // "xyz".
    ASSERT_EQ(OP5_allocData(item, 4), 0u);
    EXPECT_EQ(getData(item, VID_DATA), std::vector<uint8_t>(4, 0));
    ASSERT_EQ(Opalite5::insertData(item, 3, "xyz"), 0u);
    history.undo();
    EXPECT_EQ(getData(item, VID_DATA), std::vector<uint8_t>(4, 0));
    history.undo();
    EXPECT_EQ(OP5_valueHandle(item, VID_DATA), nullptr);
    // Allocating creates two values, the block and its size, and undo has to remove both.
    EXPECT_EQ(OP5_valueHandle(item, VID_DATA_SIZE), nullptr);
    history.redo();
    history.redo();
    EXPECT_EQ(getData(item, VID_DATA), (std::vector<uint8_t>{'x', 'y', 'z'}));
}

// Undoing a data-buffer command puts VID_DATA and VID_DATA_SIZE back exactly:
// their bytes (also a size that disagrees with the block, or none) and their
// places among the item's values.
TEST_F(UndoHookTest, UndoneDataBufferCommandsRestoreBothValuesInPlace)
{
    using namespace databuffertest;
    const std::vector<StoredValues> layouts = dataBufferLayouts(kU32Vid);
    // Includes an insert of zero bytes, which still has to be undone and redone like the others.
    const std::vector<std::pair<const char*, std::function<void(OP5_ITEM)>>> commands{
        {"allocData", [](OP5_ITEM item) { ASSERT_EQ(OP5_allocData(item, 8), 0u); }},
        {"insertData", [](OP5_ITEM item) { ASSERT_EQ(Opalite5::insertData(item, 3, "xyz"), 0u); }},
        {"insertData 0", [](OP5_ITEM item) { ASSERT_EQ(Opalite5::insertData(item, 0, nullptr), 0u); }},
    };
    for (size_t l = 0; l < layouts.size(); ++l) {
        for (const auto& [name, command] : commands) {
            SCOPED_TRACE(std::string(name) + " on layout " + std::to_string(l));
            // A new item for each combination, so nothing left by one command can affect the next.
            OP5_ITEM item = plainAppend(root(), kTidA);
            {
                // The layout is written unrecorded, so the undo below meets the data command and
                // not this setup.
                UndoSuspendScope off(session);
                for (const auto& [vid, bytes] : layouts[l])
                    ASSERT_EQ(OP5_setValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size())), 0u);
            }
            // Makes sure the store kept the layout as written; without this, the comparisons after
            // undo would prove nothing.
            ASSERT_EQ(storedValues(item), layouts[l]);
            command(item);
            // What the command left is taken as the reference for redo, so the test does not have
            // to predict it for each layout.
            const StoredValues done = storedValues(item);
            history.undo();
            EXPECT_EQ(storedValues(item), layouts[l]);
            history.redo();
            EXPECT_EQ(storedValues(item), done);
            // A second undo shows that redo left the command able to restore the layout again.
            history.undo();
            EXPECT_EQ(storedValues(item), layouts[l]);
        }
    }
}

TEST_F(UndoHookTest, UnsupportedCallsFailWithTheirTexts)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    const uint32_t value = 1;
    // A refused call leaves no entry behind, and its reason is read from the session as the last
    // error.
    EXPECT_EQ(OP5_writeValue(item, kU32Vid, 0, &value, 4), OP5_E_GENERAL);
    EXPECT_STREQ(OP5_lastErrorString(session.handle()), "writeValue command not supported by opalite undo system");

    // The params hold a bare pointer to this text as an integer, so it must stay alive during the
    // call.
    const std::u16string path = u"/nonexistent";
    const OP5_PARAMS file = makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(path.c_str()));
    EXPECT_EQ(OP5_insertData(item, &file, 0), OP5_E_GENERAL);
    EXPECT_STREQ(OP5_lastErrorString(session.handle()),
                 "Inserting data from file not supported by opalite undo system");
    const OP5_PARAMS memory = makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(&value), 4);
    EXPECT_EQ(OP5_insertData(item, &memory, 1), OP5_E_GENERAL);
    EXPECT_EQ(history.entryCount(), 0u);
    // A refusal must not leave recording switched off.
    EXPECT_TRUE(OP5_isUndoEnabled(session.handle()));
}

TEST_F(UndoHookTest, AppendedItemsAreDetachedOnUndoAndDeletedWithTheirCommand)
{
    OP5_ITEM parent = plainAppend(root(), kTidA);
    ASSERT_EQ(OP5_appendItems(parent, kTidB, 2), 0u);
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"inserted 0..1"}));
    OP5_ITEM first = OP5_getItem(parent, kTidB, 0);
    OP5_ITEM second = OP5_getItem(parent, kTidB, 1);

    // Undo detaches the items instead of deleting them. Redo can then bring back the same handles,
    // which commands recorded later may refer to.
    history.undo();
    EXPECT_EQ(OP5_getItemCount(parent, kTidB), 0u);
    EXPECT_TRUE(OP5_isItemDetached(first));
    history.redo();
    EXPECT_EQ(OP5_getItem(parent, kTidB, 0), first);
    EXPECT_EQ(OP5_getItem(parent, kTidB, 1), second);

    history.undo();
    // Clearing destroys the command while it is undone, and the command then deletes the items it
    // was holding.
    history.clear();
    // Deleted, not just detached: a deleted item cannot come back.
    UndoSuspendScope off(session);
    EXPECT_NE(OP5_restoreItem(first), 0u);
}

TEST_F(UndoHookTest, AppendUndoLogsItemsThatAreGone)
{
    OP5_ITEM parent = plainAppend(root(), kTidA);
    ASSERT_EQ(OP5_appendItems(parent, kTidB, 2), 0u);
    {
        // Deletes one of the two items without the history knowing, so the recorded append refers
        // to an item that is gone.
        UndoSuspendScope off(session);
        ASSERT_EQ(OP5_deleteItem(OP5_getItem(parent, kTidB, 1)), 0u);
    }
    zarn::test::ScopedMemoryLogger log;
    // Undo does not throw here: it logs one line naming TID 151 and index 1 for the missing item
    // and still removes the other.
    history.undo();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Could not delete item: TID: 151: 1"), std::string::npos);
    EXPECT_EQ(OP5_getItemCount(parent, kTidB), 0u);
}

TEST_F(UndoHookTest, DeletingTheOnlyItemOfAGroupRestoresTheGroupOrder)
{
    plainAppend(root(), kTidA);
    OP5_ITEM b = plainAppend(root(), kTidB);
    plainAppend(root(), kTidC);
    plainSetU32(b, kU32Vid, 5);

    // b is alone in its group, so the type 151 disappears from the root. Undo has to put the group
    // back between the other two, not just the item into a group at the end.
    ASSERT_EQ(OP5_deleteItem(b), 0u);
    EXPECT_EQ(tids(root()), (std::vector<uint16_t>{kTidA, kTidC}));
    EXPECT_TRUE(OP5_isItemDetached(b));
    history.undo();
    EXPECT_EQ(tids(root()), (std::vector<uint16_t>{kTidA, kTidB, kTidC}));
    // The same handle returns with its value, so pointers to it stay usable across undo and redo.
    EXPECT_EQ(OP5_getItem(root(), kTidB, 0), b);
    EXPECT_EQ(u32(b, kU32Vid), 5u);
    history.redo();
    EXPECT_EQ(tids(root()), (std::vector<uint16_t>{kTidA, kTidC}));

    // Deleting a detached item breaks the command's rule.
    EXPECT_EQ(OP5_deleteItem(b), OP5_E_GENERAL);
    EXPECT_STREQ(OP5_lastErrorString(session.handle()), "UndoCmdDeleteItem: expected non-detached item.");
}

TEST_F(UndoHookTest, UndoOfADeleteWhoseItemIsBackAlreadyBreaksTheRule)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    ASSERT_EQ(OP5_deleteItem(item), 0u);
    {
        UndoSuspendScope off(session);
        // Brings the item back without the history knowing, so undo finds it attached where it
        // expects it detached.
        ASSERT_EQ(OP5_restoreItem(item), 0u);
    }
    try {
        history.undo();
        FAIL() << "no error";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"UndoCmdDeleteItem: expected detached item."));
    }
    // Recording must be on again even though undo was left by an exception.
    EXPECT_TRUE(OP5_isUndoEnabled(session.handle()));
}

TEST_F(UndoHookTest, DeletedItemReturnsToItsIndex)
{
    for (uint32_t i = 0; i < 3; ++i)
        plainSetU32(plainAppend(root(), kTidA), kU32Vid, i);
    OP5_ITEM middle = OP5_getItem(root(), kTidA, 1);
    ASSERT_EQ(OP5_deleteItem(middle), 0u);
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"removed 1..1"}));
    history.undo();
    // Index 1 of three: an undo that appended the item would leave it at index 2.
    EXPECT_EQ(OP5_getItem(root(), kTidA, 1), middle);
}

TEST_F(UndoHookTest, DeleteItemsRestoresOrderIndexesAndGroupPosition)
{
    std::vector<OP5_ITEM> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(plainAppend(root(), kTidA));
    plainAppend(root(), kTidB);
    ASSERT_EQ(OP5_deleteItems(root(), kTidA), 0u);
    EXPECT_EQ(tids(root()), (std::vector<uint16_t>{kTidB}));
    // Has to restore three things: the handles, their indexes, and the group's place before 151.
    history.undo();
    EXPECT_EQ(tids(root()), (std::vector<uint16_t>{kTidA, kTidB}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(OP5_getItem(root(), kTidA, i), items[static_cast<size_t>(i)]);
    history.redo();
    EXPECT_EQ(OP5_getItemCount(root(), kTidA), 0u);

    // An empty group changes nothing.
    history.clear();
    // Reports success, yet leaves no entry that would undo nothing.
    EXPECT_EQ(OP5_deleteItems(root(), kTidC), 0u);
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(UndoHookTest, ChangeTidUndoReturnsItemAndGroupToTheirPlaces)
{
    OP5_ITEM a0 = plainAppend(root(), kTidA);
    OP5_ITEM a1 = plainAppend(root(), kTidA);
    plainAppend(root(), kTidB);
    ASSERT_EQ(OP5_changeTid(a0, kTidB), 0u);
    // The item joins its new group at the end, behind the one already there. Undo must return it
    // to index 0, ahead of a1.
    EXPECT_EQ(OP5_getItem(root(), kTidB, 1), a0);
    history.undo();
    EXPECT_EQ(OP5_getItem(root(), kTidA, 0), a0);
    EXPECT_EQ(OP5_getItem(root(), kTidA, 1), a1);

    OP5_ITEM lone = plainAppend(root(), kTidC);
    // Starts the count afresh, so the single entry expected at the end is the change made below.
    history.clear();
    listener.lines.clear();
    // The lone item moves into the existing A group; its own group empties.
    ASSERT_EQ(OP5_changeTid(lone, kTidA), 0u);
    EXPECT_EQ(tids(root()), (std::vector<uint16_t>{kTidA, kTidB}));
    history.undo();
    EXPECT_EQ(tids(root()), (std::vector<uint16_t>{kTidA, kTidB, kTidC}));
    EXPECT_EQ(OP5_getItem(root(), kTidC, 0), lone);
    // Each line names the TID the item had just before: 152 on the change, and 150 when undo turns
    // it back to 152.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"tid 152", "beforeUndo", "afterUndo", "tid 150"}));

    // The same TID changes nothing.
    ASSERT_EQ(OP5_changeTid(lone, kTidC), 0u);
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(UndoHookTest, MoveItemUndoes)
{
    OP5_ITEM a0 = plainAppend(root(), kTidA);
    plainAppend(root(), kTidA);
    plainAppend(root(), kTidA);
    // Moves the first of three items to the end; the listener is told the former index 0.
    ASSERT_EQ(OP5_moveItem(a0, 2), 0u);
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"moved 0"}));
    history.undo();
    EXPECT_EQ(OP5_getItem(root(), kTidA, 0), a0);

    // Undo throws when the store refuses the move back.
    history.redo();
    {
        UndoSuspendScope off(session);
        // Detached without the history knowing, so the store refuses the move back.
        ASSERT_EQ(OP5_detachItem(a0), 0u);
    }
    try {
        history.undo();
        FAIL() << "no error";
    } catch (const OpaliteError& e) {
        // The exception carries the session's last error code, and its message is the store's text
        // behind a fixed prefix.
        EXPECT_EQ(e.code(), OP5_lastError(session.handle()));
        EXPECT_EQ(e.message(), zarn::String(u"Opalite Error: ") + zarn::String(OP5_lastErrorString(session.handle())));
    }
    // The failed undo leaves the position at 1, so the command still counts as done.
    EXPECT_EQ(history.position(), 1);
}

TEST_F(UndoHookTest, CopiesUndoAndRedo)
{
    // A second session without a hook: its store calls are not recorded, and copies cross from one
    // session to the other.
    Session other;
    OP5_ITEM source = OP5_getRoot(other.handle());
    {
        OP5_appendItems(source, kTidB, 2);
        const uint32_t v = 77;
        OP5_setValue(source, kU32Vid, &v, 4);
    }
    OP5_ITEM target = plainAppend(root(), kTidA);
    // One item of the type is already there, so the copies take indexes 1 and 2 and undo must
    // leave this one alone.
    plainAppend(target, kTidB);

    ASSERT_EQ(OP5_copyContents(source, target), 0u);
    EXPECT_EQ(OP5_getItemCount(target, kTidB), 3u);
    EXPECT_EQ(u32(target, kU32Vid), 77u);
    // A copy of contents reports its values first and then the inserted items.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"value 10000", "inserted 1..2"}));
    history.undo();
    EXPECT_EQ(OP5_getItemCount(target, kTidB), 1u);
    EXPECT_EQ(OP5_valueHandle(target, kU32Vid), nullptr);
    history.redo();
    EXPECT_EQ(OP5_getItemCount(target, kTidB), 3u);

    OP5_ITEM copy = OP5_copyItem(OP5_getItem(source, kTidB, 0), target);
    ASSERT_NE(copy, nullptr);
    // The command remembers the item it created, which lets redo bring back the same handle
    // instead of making another copy.
    EXPECT_EQ(static_cast<const UndoCmd*>(last())->createdItem(), copy);
    history.undo();
    EXPECT_TRUE(OP5_isItemDetached(copy));
    history.redo();
    EXPECT_EQ(OP5_getItem(target, kTidB, 3), copy);

    // Values already equal are not copied again.
    EXPECT_EQ(OP5_copyValues(source, target), 0u);
    EXPECT_EQ(OP5_copyValue(kU32Vid, source, target), 0u);
    // The two entries are the contents copy and the item copy; copying equal values reports
    // success but adds nothing.
    EXPECT_EQ(history.entryCount(), 2u);
}

TEST_F(UndoHookTest, ReferencesAreReplacedAndComeBack)
{
    OP5_ITEM owner = plainAppend(root(), kTidA);
    OP5_ITEM first = plainAppend(root(), kTidB);
    OP5_ITEM second = plainAppend(root(), kTidB);
    {
        UndoSuspendScope off(session);
        OP5_setUtf8(first, VID_NAME, "one");
        OP5_setUtf8(second, VID_NAME, "two");
    }
    plainAppend(owner, TID_REFERENCE);   // an unrelated record before ours
    OP5_ITEM record = OP5_createReference(owner, 7, VID_NAME, first);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(OP5_getReference(owner, 7), first);

    OP5_ITEM replacement = OP5_createReference(owner, 7, VID_NAME, second);
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, record);
    // The replaced record is detached and not deleted, because undo has to bring this very item
    // back.
    EXPECT_TRUE(OP5_isItemDetached(record));
    EXPECT_EQ(OP5_getReference(owner, 7), second);
    history.undo();
    EXPECT_EQ(OP5_getReference(owner, 7), first);
    // Back at index 1, behind the unrelated record, and not merely somewhere in the group.
    EXPECT_EQ(OP5_getItem(owner, TID_REFERENCE, 1), record);
    history.redo();
    EXPECT_EQ(OP5_getReference(owner, 7), second);

    ASSERT_EQ(OP5_removeReference(owner, 7), 0u);
    EXPECT_EQ(OP5_getReference(owner, 7), nullptr);
    history.undo();
    EXPECT_EQ(OP5_getReference(owner, 7), second);
    // A key with no reference gives the store's not-found code.
    EXPECT_EQ(OP5_removeReference(owner, 99), OP5_E_NOT_FOUND);

    // A reference the store cannot make leaves the replaced one in place.
    EXPECT_EQ(OP5_createReference(owner, 7, kU32Vid, first), nullptr);
    // first was never given a kU32Vid value, so no reference can be made through it. The old
    // record must not be given up before the new one has succeeded.
    EXPECT_EQ(OP5_getReference(owner, 7), second);
}

TEST_F(UndoHookTest, RestoreOfAnAttachedItemRecordsNothing)
{
    OP5_ITEM item = plainAppend(root(), kTidA);
    // The item is already in place: success, but nothing to record.
    EXPECT_EQ(OP5_restoreItem(item), 0u);
    EXPECT_EQ(history.entryCount(), 0u);
    {
        UndoSuspendScope off(session);
        // Done unrecorded, so the restore below is the first entry and undoing it detaches the
        // item again.
        ASSERT_EQ(OP5_detachItem(item), 0u);
    }
    ASSERT_EQ(OP5_restoreItem(item), 0u);
    history.undo();
    EXPECT_TRUE(OP5_isItemDetached(item));
    history.redo();
    EXPECT_FALSE(OP5_isItemDetached(item));
}

TEST(UndoHookLifetimeTest, DestroyingTheHookRemovesItAndClearsItsHandler)
{
    // Both live outside the inner block, so the hook is destroyed while its session and history
    // still exist.
    Session session;
    zarn::CommandHistory history;
    OP5_ITEM item = nullptr;
    {
        Undo hook(session);
        hook.setUndoHandler(&history);
        OP5_enableUndo(session.handle(), true);
        ASSERT_EQ(OP5_appendItems(session.root(), kTidA, 1), 0u);
        item = OP5_getItem(session.root(), kTidA, 0);
        history.undo();
        // Undoing keeps the entry for a later redo, so there is something left for the hook to
        // clear when it goes.
        ASSERT_EQ(history.entryCount(), 1u);
    }
    // Destroying the hook clears the history it was given, since its commands would have no hook
    // left to work with.
    EXPECT_EQ(history.entryCount(), 0u);
    // Closing: the undone item was left to the session, not deleted.
    EXPECT_EQ(OP5_restoreItem(item), 0u);
    // No hook any more: plain store calls.
    EXPECT_EQ(OP5_appendItems(session.root(), kTidA, 1), 0u);
    // The restored item and the newly appended one.
    EXPECT_EQ(OP5_getItemCount(session.root(), kTidA), 2u);
}
