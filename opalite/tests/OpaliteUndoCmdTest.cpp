/*
 * Runs undoable store edits through a proxy and a command history. A command edits the store while
 * it is constructed, at the proxy's current item; run() then offers it to the undo handler, and
 * undo and redo find the item again by its location. The tests follow four traces of this: the
 * store, the revision, which starts at 1 and rises with an edit, the begin and end signals, and
 * the lines a recording listener writes. Making an edit notifies nobody, while undo and redo do.
 * Set-up code writes to the store directly and so leaves the other traces untouched.
 */
#include <opalite/OpaliteError.h>
#include <opalite/OpaliteUndoCmd.h>
#include <opalite/OpaliteUndoProxy.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "DataBufferLayouts.h"

#include "zarn/command/CommandHistory.h"
#include "zarn/command/DisallowEditingUndoHandler.h"
#include "zarn/base/Exception.h"
#include "zarn/command/MacroCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StoreTestIds.h"

using namespace Opalite5;

namespace {

using storetestids::kUtf16Vid;

// Writes down what the listeners hear, one line per notification.
class RecordingListener : public OpaliteUndoListener {
public:
    void valueChanged(const OpaliteLocationPtr& location, uint16_t vid) override
    {
        add("value", location, std::to_string(vid));
    }
    void itemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span) override
    {
        add("removed", location, text(span));
    }
    void itemsInserted(const OpaliteLocationPtr& location, const TidSpan& span) override
    {
        add("inserted", location, text(span));
    }
    void itemMoved(const OpaliteLocationPtr& location, const TidSpan& span) override
    {
        add("moved", location, text(span));
    }

    std::vector<std::string> lines;
    std::vector<const OpaliteLocation*> locations;

private:
    static std::string text(const TidSpan& span)
    {
        // Both ends are included: four items removed from the front of group 167 read "167 0..3".
        // For a move the two numbers are source and target, so the first may be the larger one.
        return std::to_string(span.tid) + " " + std::to_string(span.first) + ".." + std::to_string(span.last);
    }
    void add(const char* what, const OpaliteLocationPtr& location, const std::string& detail)
    {
        std::string path;
        for (const TidIndex& step : location->steps())
            path += "/" + std::to_string(step.tid) + ":" + std::to_string(step.index);
        // The root has no steps and is written as a lone slash, as in "moved / 167 0..2"; a child
        // reads like "/167:0".
        lines.push_back(std::string(what) + " " + (path.empty() ? "/" : path) + " " + detail);
        locations.push_back(location.get());
    }
};

class OpaliteUndoCmdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        proxy.setUndoHandler(&history);
        proxy.addListener(&listener);
        proxy.beginChange.connect([this] { ++begins; });
        proxy.endChange.connect([this] { ++ends; });
    }

    OP5_ITEM root() const { return proxy.root(); }

    static OP5_ITEM append(OP5_ITEM parent, uint16_t tid)
    {
        // Goes past the proxy, so no command is recorded and the revision stays as it is. The new
        // item is the last of its TID, hence count - 1.
        EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
        return OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    }

    static void setU32(OP5_ITEM item, uint16_t vid, uint32_t value)
    {
        ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
    }

    static uint32_t u32(OP5_ITEM item, uint16_t vid)
    {
        uint32_t value = 0;
        // Expects four bytes to be read, so a missing or shorter value fails here instead of
        // passing as a 0 that was never stored.
        EXPECT_EQ(OP5_getValue(item, vid, &value, sizeof value), sizeof value);
        return value;
    }

    // Makes the command at the item and hands it to the proxy.
    template <class Cmd, class... Args>
    bool make(OP5_ITEM item, Args&&... args)
    {
        // The order matters: the command takes its item from the proxy while it is constructed.
        // The result of run() tells whether the edit stands, not whether a step was recorded; an
        // edit that changes nothing also gives true.
        EXPECT_TRUE(proxy.setCurrentItem(item));
        return proxy.run(std::make_unique<Cmd>(proxy, std::forward<Args>(args)...));
    }

    const zarn::Command* last() const
    {
        // The newest entry by count, not by position: an undone command is still returned, which
        // lets tests look at it after an undo. Null when nothing was recorded.
        return history.entryCount() ? history.entryCommand(history.entryCount() - 1) : nullptr;
    }

    zarn::CommandHistory history;
    OpaliteUndoProxy proxy;
    RecordingListener listener;
    int begins = 0;
    int ends = 0;
};

} // namespace

TEST_F(OpaliteUndoCmdTest, InsertValueRedoesAndUndoesWithRevisionSignalsAndListeners)
{
    OP5_ITEM state = append(root(), TID_STATE);
    const uint32_t value = 7;
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &value, uint32_t(sizeof value)));

    EXPECT_EQ(u32(state, VID_IDNUM), 7u);
    EXPECT_EQ(proxy.revision(), 2u);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(last()->text(), zarn::String(u"Set Value (1029)"));
    // Making a command tells nobody.
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_EQ(begins, 0);

    history.undo();
    // The value did not exist before the command, so undo removes it rather than writing a zero.
    EXPECT_EQ(OP5_valueHandle(state, VID_IDNUM), nullptr);
    EXPECT_EQ(proxy.revision(), 1u);
    history.redo();
    EXPECT_EQ(u32(state, VID_IDNUM), 7u);
    EXPECT_EQ(proxy.revision(), 2u);

    // One undo and one redo, each with one begin and one end signal and one line for the listener.
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"value /167:0 1029", "value /167:0 1029"}));
}

// A handler that refuses the command leaves no edit without its undo step.
TEST_F(OpaliteUndoCmdTest, ARefusedCommandLeavesStoreAndRevisionUnchanged)
{
    OP5_ITEM state = append(root(), TID_STATE);
    setU32(state, VID_IDNUM, 3);
    // This handler accepts no command, so run() has to take the edit back itself. The old number
    // 3, the child count of 0 and the revision of 1 show that nothing of it remains.
    proxy.setUndoHandler(&DisallowEditingUndoHandler::instance());
    const uint32_t value = 7;
    EXPECT_FALSE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &value, uint32_t(sizeof value)));
    EXPECT_EQ(u32(state, VID_IDNUM), 3u);
    EXPECT_FALSE(make<OpaliteUndoCmdAppendItem>(state, TID_STATE));
    EXPECT_EQ(OP5_getItemCount(state, TID_STATE), 0u);
    EXPECT_EQ(proxy.revision(), 1u);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(ends, 0);

    // Recorded, the same command stays done and undoes as before.
    proxy.setUndoHandler(&history);
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &value, uint32_t(sizeof value)));
    EXPECT_EQ(u32(state, VID_IDNUM), 7u);
    EXPECT_EQ(proxy.revision(), 2u);
    EXPECT_TRUE(listener.lines.empty());
    history.undo();
    EXPECT_EQ(u32(state, VID_IDNUM), 3u);
    EXPECT_EQ(proxy.revision(), 1u);
}

// Counts the steps a value command takes after it was made.
class CountingInsertValue : public OpaliteUndoCmdInsertValue {
public:
    // Counts just what happens after construction: while the base constructor does the edit, a
    // virtual call cannot reach the overrides of this class, and steps_ is not set yet.
    CountingInsertValue(OpaliteUndoProxy& proxy, uint16_t vid, uint32_t value, int* steps)
        : OpaliteUndoCmdInsertValue(proxy, vid, &value, uint32_t(sizeof value)), steps_(steps)
    {
    }

protected:
    Change applyRedo() override
    {
        ++*steps_;
        return OpaliteUndoCmdInsertValue::applyRedo();
    }
    Change applyUndo() override
    {
        ++*steps_;
        return OpaliteUndoCmdInsertValue::applyUndo();
    }

private:
    int* steps_;
};

// Making the command is the edit: recording it applies nothing again, and a
// refused one is taken back with a single undo.
TEST_F(OpaliteUndoCmdTest, AnEditIsAppliedOnceWhetherRecordedOrRefused)
{
    OP5_ITEM state = append(root(), TID_STATE);
    int steps = 0;
    ASSERT_TRUE(make<CountingInsertValue>(state, VID_IDNUM, 7u, &steps));
    // Zero steps while the value is already 7: the constructor made the edit, and recording did
    // not redo it.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(u32(state, VID_IDNUM), 7u);
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(proxy.revision(), 2u);

    proxy.setUndoHandler(&DisallowEditingUndoHandler::instance());
    EXPECT_FALSE(make<CountingInsertValue>(state, VID_IDNUM, 8u, &steps));
    // The single step is the undo that takes the refused edit back; the store returns to 7 and the
    // revision to 2.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(u32(state, VID_IDNUM), 7u);
    EXPECT_EQ(proxy.revision(), 2u);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_EQ(begins, 0);
}

// An edit made while the history undoes (here by a listener hearing of the
// undo): a strict history refuses it and it is taken back; any other history
// drops it, and it stays in the store and counts.
TEST_F(OpaliteUndoCmdTest, AnEditMadeWhileTheHistoryUndoesFollowsItsStrictness)
{
    // Makes one further edit from inside the notification of an undo. It writes VID_COUNT, a
    // different value from the one being undone, so the two effects can be told apart in the
    // store.
    struct Editor : RecordingListener {
        OpaliteUndoProxy* proxy = nullptr;
        OP5_ITEM item = nullptr;
        bool armed = false;
        int runs = 0;
        bool result = false;
        void valueChanged(const OpaliteLocationPtr& location, uint16_t vid) override
        {
            RecordingListener::valueChanged(location, vid);
            if (!armed || vid != VID_IDNUM)
                return;
            // Cleared before the edit, so that a notification arriving later cannot start another
            // one.
            armed = false;
            ++runs;
            const uint32_t count = 5;
            proxy->setCurrentItem(item);
            result = proxy->run(std::make_unique<OpaliteUndoCmdInsertValue>(*proxy, VID_COUNT, &count, 4u));
        }
    };
    for (const bool strict : {true, false}) {
        SCOPED_TRACE(strict ? "strict" : "not strict");
        zarn::CommandHistory h(strict);
        OpaliteUndoProxy p;
        p.setUndoHandler(&h);
        Editor editor;
        editor.proxy = &p;
        p.addListener(&editor);
        ASSERT_EQ(OP5_appendItems(p.root(), TID_STATE, 1), 0u);
        OP5_ITEM state = OP5_getItem(p.root(), TID_STATE, 0);
        editor.item = state;
        ASSERT_TRUE(p.setCurrentItem(state));
        const uint32_t value = 7;
        ASSERT_TRUE(p.run(std::make_unique<OpaliteUndoCmdInsertValue>(p, VID_IDNUM, &value, 4u)));

        editor.armed = true;
        h.undo();
        EXPECT_EQ(editor.runs, 1);
        // The strict history refuses the nested command and run() gives false; the other one drops
        // it, yet run() gives true because the edit stays in the store.
        EXPECT_EQ(editor.result, !strict);
        EXPECT_EQ(OP5_valueHandle(state, VID_IDNUM), nullptr);
        // Either way the nested edit leaves no entry behind, and the outer undo still finishes at
        // position 0.
        EXPECT_EQ(h.entryCount(), 1u);
        EXPECT_EQ(h.position(), 0);
        if (strict) {
            EXPECT_EQ(OP5_valueHandle(state, VID_COUNT), nullptr);
            EXPECT_EQ(p.revision(), 1u);
        } else {
            EXPECT_EQ(u32(state, VID_COUNT), 5u);
            // The undo brings the revision from 2 back to 1, and the edit that stayed counts one
            // more.
            EXPECT_EQ(p.revision(), 2u);
        }
        // The editor is destroyed before the proxy at the end of each round, so it has to leave
        // the proxy's list first.
        p.removeListener(&editor);
    }
}

TEST_F(OpaliteUndoCmdTest, UnchangedValueRecordsNothing)
{
    OP5_ITEM state = append(root(), TID_STATE);
    setU32(state, VID_IDNUM, 3);
    const uint32_t same = 3;
    // Writing the stored bytes again succeeds but leaves no undo step and no new revision, so a
    // user would not meet an undo that does nothing.
    EXPECT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &same, uint32_t(sizeof same)));
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(proxy.revision(), 1u);

    // An empty value is removed by a delete and comes back on undo.
    ASSERT_EQ(OP5_setValue(state, VID_NAME, "", 1), 0u);
    // Removed directly in the store, so that the delete command below finds no value; it succeeds
    // without an entry.
    ASSERT_EQ(OP5_deleteValue(state, VID_NAME), 0u);
    EXPECT_TRUE(make<OpaliteUndoCmdDeleteValue>(state, VID_NAME));
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(OpaliteUndoCmdTest, DeleteValueRestoresTheBytes)
{
    OP5_ITEM state = append(root(), TID_STATE);
    setU32(state, VID_IDNUM, 0x01020304);
    ASSERT_TRUE(make<OpaliteUndoCmdDeleteValue>(state, VID_IDNUM));
    EXPECT_EQ(OP5_valueHandle(state, VID_IDNUM), nullptr);
    EXPECT_EQ(last()->text(), zarn::String(u"Delete Value (1029)"));
    history.undo();
    EXPECT_EQ(u32(state, VID_IDNUM), 0x01020304u);
    history.redo();
    EXPECT_EQ(OP5_valueHandle(state, VID_IDNUM), nullptr);
}

// The store keeps value order and saves it: an undone delete, alone or
// merged with earlier writes, puts the value back where it stood.
TEST_F(OpaliteUndoCmdTest, AnUndoneValueDeleteTakesItsOldPlace)
{
    OP5_ITEM state = append(root(), TID_STATE);
    for (const uint16_t vid : {uint16_t(10001), VID_IDNUM, uint16_t(10002)})
        setU32(state, vid, vid);
    // The list is 10001, 1029, 10002. The value in the middle shows whether undo puts it back in
    // place or just appends it.
    const std::vector<uint16_t> order = valueList(state);
    ASSERT_TRUE(make<OpaliteUndoCmdDeleteValue>(state, VID_IDNUM));
    // Several rounds show that the old place is still known after a redo. A round ends with the
    // value deleted, so one more undo follows the loop before the macro starts.
    for (int round = 0; round < 3; ++round) {
        history.undo();
        EXPECT_EQ(valueList(state), order) << round;
        history.redo();
        EXPECT_EQ(valueList(state), (std::vector<uint16_t>{10001, 10002})) << round;
    }
    history.undo();

    history.beginUndoMacro(zarn::String(u"Edit"));
    const uint32_t two = 2;
    // Inside the macro the write of 2 and the delete become one command. Its undo must go back to
    // the state before the write, so it needs the place and bytes from then.
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &two, 4u));
    ASSERT_TRUE(make<OpaliteUndoCmdDeleteValue>(state, VID_IDNUM));
    history.endUndoMacro();
    history.undo();
    EXPECT_EQ(valueList(state), order);
    // The set-up stored each identifier as its own value, so 1029 is expected here and not the 2
    // written in between.
    EXPECT_EQ(u32(state, VID_IDNUM), VID_IDNUM);
}

// For this command an existing value without bytes counts like a missing one: undo removes it
// instead of restoring an empty value.
TEST_F(OpaliteUndoCmdTest, EmptyFormerValueIsRemovedOnUndo)
{
    OP5_ITEM state = append(root(), TID_STATE);
    ASSERT_EQ(OP5_setValue(state, VID_DATA, nullptr, 0), 0u);
    ASSERT_NE(OP5_valueHandle(state, VID_DATA), nullptr);
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_DATA, bytes, uint32_t(sizeof bytes)));
    history.undo();
    EXPECT_EQ(OP5_valueHandle(state, VID_DATA), nullptr);
}

TEST_F(OpaliteUndoCmdTest, SuccessiveValueChangesInOneMacroMergeIntoOne)
{
    OP5_ITEM state = append(root(), TID_STATE);
    setU32(state, VID_IDNUM, 1);
    history.beginUndoMacro(zarn::String(u"Edit"));
    const uint32_t two = 2, three = 3;
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &two, 4u));
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &three, 4u));
    ASSERT_TRUE(make<OpaliteUndoCmdDeleteValue>(state, VID_IDNUM));
    history.endUndoMacro();

    const auto* macro = dynamic_cast<const zarn::MacroCommand*>(last());
    ASSERT_NE(macro, nullptr);
    // Three edits leave a single child, the last one, which has absorbed the two before it.
    ASSERT_EQ(macro->children().size(), 1u);
    EXPECT_EQ(macro->children()[0]->text(), zarn::String(u"Delete Value (1029)"));
    // Merging does not shorten the count: three edits lead from 1 to 4, and the one merged command
    // takes the revision back to 1 and forward to 4 in single steps.
    EXPECT_EQ(proxy.revision(), 4u);
    history.undo();
    EXPECT_EQ(u32(state, VID_IDNUM), 1u);
    EXPECT_EQ(proxy.revision(), 1u);
    history.redo();
    EXPECT_EQ(OP5_valueHandle(state, VID_IDNUM), nullptr);
    EXPECT_EQ(proxy.revision(), 4u);
}

TEST_F(OpaliteUndoCmdTest, MergeRules)
{
    OP5_ITEM a = append(root(), TID_STATE);
    OP5_ITEM b = append(root(), TID_STATE);
    const uint32_t v = 9, w = 10;
    proxy.setCurrentItem(a);
    // The commands are built on the stack and not handed to run(), so mergeWith() can be called
    // directly. Each still edits the store when constructed, so what it remembers depends on this
    // order.
    OpaliteUndoCmdInsertValue setA(proxy, VID_IDNUM, &v, 4);
    OpaliteUndoCmdDeleteValue deleteA(proxy, VID_IDNUM);
    OpaliteUndoCmdInsertValue otherVid(proxy, VID_COUNT, &v, 4);
    OpaliteUndoCmdInsertValue againA(proxy, VID_IDNUM, &w, 4);
    OpaliteUndoCmdInsertStringUTF8 textA(proxy, VID_NAME, "x");
    OpaliteUndoCmdInsertStringUTF8 textA2(proxy, VID_NAME, "y");
    OpaliteUndoCmdInsertStringUTF16 wideA(proxy, VID_NAME, u"z");
    proxy.setCurrentItem(b);
    OpaliteUndoCmdInsertValue setB(proxy, VID_IDNUM, &v, 4);

    // Equal paths share one location object, so two commands on the same item have the same
    // location pointer.
    EXPECT_EQ(setA.location().get(), againA.location().get());
    EXPECT_FALSE(setA.mergeWith(&deleteA));   // an earlier delete is never absorbed
    // mergeWith() is called on the later command with the earlier one as argument. It is refused
    // when the value, the item or the kind of command does not fit.
    EXPECT_FALSE(setA.mergeWith(&otherVid));
    EXPECT_FALSE(setA.mergeWith(&setB));
    EXPECT_FALSE(setA.mergeWith(&textA));
    EXPECT_FALSE(textA2.mergeWith(&setA));
    EXPECT_FALSE(wideA.mergeWith(&textA2));   // not the same class
    // A delete may absorb an earlier write of the same value, though a write may not absorb an
    // earlier delete.
    EXPECT_TRUE(deleteA.mergeWith(&setA));
    EXPECT_TRUE(againA.mergeWith(&setA));
    EXPECT_TRUE(textA2.mergeWith(&textA));
    // The later command takes over the stored text of the earlier one; with its own, undo would
    // stop at "x", halfway back.
    EXPECT_EQ(textA2.storedText(), textA.storedText());
}

TEST_F(OpaliteUndoCmdTest, StringCommandsRecordOnlyChangesAndRemoveCreatedValues)
{
    OP5_ITEM state = append(root(), TID_STATE);
    // Pairs a way to make the command with a way to read the text back, so the same steps run for
    // the three string commands.
    struct Case {
        const char* name;
        uint16_t vid;
        std::function<std::unique_ptr<OpaliteUndoCmd>(OpaliteUndoProxy&, const char*)> make;
        std::function<std::string(OP5_ITEM, uint16_t)> read;
    };
    const auto readUtf8 = [](OP5_ITEM item, uint16_t vid) {
        std::string text;
        getUtf8(item, vid, text);
        return text;
    };
    const Case cases[] = {
        {"raw", VID_NAME,
         [](OpaliteUndoProxy& p, const char* t) { return std::make_unique<OpaliteUndoCmdInsertStringRaw>(p, VID_NAME, t); },
         [](OP5_ITEM item, uint16_t vid) {
             std::string text;
             getRawString(item, vid, text);
             return text;
         }},
        {"utf8", VID_NAME,
         [](OpaliteUndoProxy& p, const char* t) { return std::make_unique<OpaliteUndoCmdInsertStringUTF8>(p, VID_NAME, t); },
         readUtf8},
        {"utf16", kUtf16Vid,
         [](OpaliteUndoProxy& p, const char* t) {
             return std::make_unique<OpaliteUndoCmdInsertStringUTF16>(p, kUtf16Vid, zarn::fromUtf8(t));
         },
         readUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases use the same identifier, so the history and the value of the previous
        // round have to go first.
        history.clear();
        OP5_deleteValue(state, c.vid);
        proxy.setCurrentItem(state);

        // Equal to the (missing) stored text, but the value is new: recorded.
        ASSERT_TRUE(proxy.run(c.make(proxy, "")));
        // An empty text on a missing value still counts as a change, since the value itself comes
        // into being. Undo therefore removes it again instead of leaving an empty one.
        ASSERT_EQ(history.entryCount(), 1u);
        EXPECT_EQ(last()->text(), zarn::String(u"Insert String"));
        EXPECT_NE(OP5_valueHandle(state, c.vid), nullptr);
        history.undo();
        EXPECT_EQ(OP5_valueHandle(state, c.vid), nullptr);
        history.redo();
        EXPECT_NE(OP5_valueHandle(state, c.vid), nullptr);

        ASSERT_TRUE(proxy.run(c.make(proxy, "Brake")));
        ASSERT_TRUE(proxy.run(c.make(proxy, "Brake")));   // no change: not recorded
        // Two entries, one for the empty text and one for the first "Brake"; the repeated text
        // added none.
        EXPECT_EQ(history.entryCount(), 2u);
        ASSERT_TRUE(proxy.run(c.make(proxy, "Gear")));
        EXPECT_EQ(c.read(state, c.vid), "Gear");
        history.undo();
        EXPECT_EQ(c.read(state, c.vid), "Brake");
        history.redo();
        EXPECT_EQ(c.read(state, c.vid), "Gear");
    }
}

TEST_F(OpaliteUndoCmdTest, MergedTextsWhoseFirstCreatedTheValueRemoveItOnUndo)
{
    OP5_ITEM state = append(root(), TID_STATE);
    history.beginUndoMacro(zarn::String(u"Rename"));
    ASSERT_TRUE(make<OpaliteUndoCmdInsertStringUTF8>(state, VID_NAME, std::string("A")));
    ASSERT_TRUE(make<OpaliteUndoCmdInsertStringUTF8>(state, VID_NAME, std::string("B")));
    history.endUndoMacro();
    // The cast is sound because endUndoMacro() has just closed a macro, which is the newest entry.
    ASSERT_EQ(static_cast<const zarn::MacroCommand*>(last())->children().size(), 1u);
    history.undo();
    // The second text replaced "A", but the merged command also covers the creation of the value,
    // so a single undo leaves no value at all.
    EXPECT_EQ(OP5_valueHandle(state, VID_NAME), nullptr);
    history.redo();
    EXPECT_EQ(getUtf8Value(state, VID_NAME), "B");
}

TEST_F(OpaliteUndoCmdTest, InsertDataSwapsTheDataBuffer)
{
    OP5_ITEM state = append(root(), TID_STATE);
    const uint8_t first[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(make<OpaliteUndoCmdInsertData>(state, uint32_t(sizeof first), first));
    EXPECT_EQ(last()->text(), zarn::String(u"Insert Data (5 bytes)"));
    EXPECT_EQ(getData(state, VID_DATA), std::vector<uint8_t>(first, first + 5));

    // A count of zero is the way to remove a data buffer: both the block and its size value
    // disappear.
    ASSERT_TRUE(make<OpaliteUndoCmdInsertData>(state, 0u, nullptr));
    EXPECT_EQ(OP5_valueHandle(state, VID_DATA), nullptr);
    EXPECT_EQ(OP5_valueHandle(state, VID_DATA_SIZE), nullptr);

    // The first undo brings the five bytes back, the second returns to the state before any data,
    // and the redo inserts the bytes again.
    history.undo();
    EXPECT_EQ(getData(state, VID_DATA), std::vector<uint8_t>(first, first + 5));
    history.undo();
    EXPECT_EQ(OP5_valueHandle(state, VID_DATA), nullptr);
    history.redo();
    EXPECT_EQ(getData(state, VID_DATA), std::vector<uint8_t>(first, first + 5));
    EXPECT_EQ(listener.lines.back(), "value /167:0 1063");
}

// A removed data buffer comes back where its two values stood.
TEST_F(OpaliteUndoCmdTest, AnUndoneDataRemovalTakesItsOldPlace)
{
    OP5_ITEM state = append(root(), TID_STATE);
    setU32(state, 10001, 1);
    const uint8_t bytes[] = {1, 2, 3};
    // Inserted between 10001 and 10002, so the two values of the buffer stand in the middle and an
    // undo that merely appended them would show.
    ASSERT_EQ(Opalite5::insertData(state, uint32_t(sizeof bytes), bytes), 0u);
    setU32(state, 10002, 2);
    const std::vector<uint16_t> order = valueList(state);
    ASSERT_TRUE(make<OpaliteUndoCmdInsertData>(state, 0u, nullptr));
    for (int round = 0; round < 2; ++round) {
        // Holds at the start of both rounds, after the command was made and after a redo, because
        // each round ends with the buffer removed again.
        EXPECT_EQ(valueList(state), (std::vector<uint16_t>{10001, 10002})) << round;
        history.undo();
        EXPECT_EQ(valueList(state), order) << round;
        EXPECT_EQ(getData(state, VID_DATA), std::vector<uint8_t>(bytes, bytes + 3)) << round;
        history.redo();
    }
}

// Undoing a data-buffer change puts VID_DATA and VID_DATA_SIZE back exactly:
// their bytes (also a size that disagrees with the block, or none) and their
// places among the item's values.
TEST_F(OpaliteUndoCmdTest, AnUndoneDataChangeRestoresBothValuesInPlace)
{
    using namespace databuffertest;
    const std::vector<StoredValues> layouts = dataBufferLayouts(10001);
    const uint8_t xyz[] = {'x', 'y', 'z'};
    // Every layout is tried with a replacement of three bytes and with a removal.
    const std::vector<std::pair<uint32_t, const void*>> inserts{{uint32_t(sizeof xyz), xyz}, {0u, nullptr}};
    for (size_t l = 0; l < layouts.size(); ++l) {
        for (const auto& [count, data] : inserts) {
            SCOPED_TRACE("insert " + std::to_string(count) + " on layout " + std::to_string(l));
            OP5_ITEM state = append(root(), TID_STATE);
            for (const auto& [vid, bytes] : layouts[l])
                ASSERT_EQ(OP5_setValue(state, vid, bytes.data(), static_cast<uint32_t>(bytes.size())), 0u);
            // Confirms that the store kept the layout as given, order included, before the command
            // is tried on it.
            ASSERT_EQ(storedValues(state), layouts[l]);
            ASSERT_TRUE(make<OpaliteUndoCmdInsertData>(state, count, data));
            // Remembered so that redo can be held to the same result as the first edit, whatever
            // that is for the layout.
            const StoredValues done = storedValues(state);
            history.undo();
            EXPECT_EQ(storedValues(state), layouts[l]);
            history.redo();
            EXPECT_EQ(storedValues(state), done);
            // A second undo, since what the command remembers has to outlast a full undo and redo.
            history.undo();
            EXPECT_EQ(storedValues(state), layouts[l]);
        }
    }
}

TEST_F(OpaliteUndoCmdTest, AppendItemUndoesByLocation)
{
    OP5_ITEM parent = append(root(), TID_KEYPAD_EVENT);
    ASSERT_TRUE(make<OpaliteUndoCmdAppendItem>(parent, TID_STATE));
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 1u);
    EXPECT_EQ(last()->text(), zarn::String(u"Insert Items (167)"));

    history.undo();
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 0u);
    history.redo();
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 1u);
    // The listener hears the location of the parent and the span of children in it, not a location
    // of the new item.
    EXPECT_EQ(listener.lines,
              (std::vector<std::string>{"removed /152:0 167 0..0", "inserted /152:0 167 0..0"}));
}

TEST_F(OpaliteUndoCmdTest, AppendUndoWithTooFewItemsThrowsAndChangesNothing)
{
    ASSERT_TRUE(make<OpaliteUndoCmdAppendItem>(root(), TID_STATE));
    // Deletes the appended item behind the history's back, so that undo finds fewer items than the
    // command left.
    ASSERT_EQ(OP5_deleteItem(OP5_getItem(root(), TID_STATE, 0)), 0u);
    try {
        history.undo();
        FAIL() << "no error";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), zarn::String(u"OpaliteUndoCmdAppendItem: Unexpected item count for 167"));
    }
    // The undo gave up before changing anything: the revision stays at 2 and the position at 1, so
    // the command still counts as done. The begin signal was sent, but no end signal followed.
    EXPECT_EQ(proxy.revision(), 2u);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_EQ(history.position(), 1);
}

TEST_F(OpaliteUndoCmdTest, AppendOnARefusingStoreThrowsOpaliteError)
{
    OP5_ITEM state = append(root(), TID_STATE);
    proxy.setCurrentItem(state);
    // The current item is deleted directly, so the proxy still points to it when the command is
    // made. The store refuses the edit, and as it happens in the constructor, no command comes
    // into existence.
    ASSERT_EQ(OP5_deleteItem(state), 0u);
    try {
        OpaliteUndoCmdAppendItem command(proxy, TID_STATE);
        FAIL() << "no error";
    } catch (const OpaliteError& e) {
        // Compared before any other call to the store can change its last error.
        EXPECT_EQ(e.code(), proxy.session().lastError());
        EXPECT_EQ(e.message(), zarn::String(u"Opalite Error: ") + zarn::String(proxy.lastErrorString()));
        EXPECT_NE(std::string(proxy.lastErrorString()), "");
    }
}

TEST_F(OpaliteUndoCmdTest, RefusedValueCarriesTheStoreText)
{
    OP5_ITEM state = append(root(), TID_STATE);
    proxy.setCurrentItem(state);
    ASSERT_EQ(OP5_deleteItem(state), 0u);
    const uint32_t value = 1;
    try {
        OpaliteUndoCmdInsertValue command(proxy, VID_IDNUM, &value, 4);
        FAIL() << "no error";
    } catch (const OpaliteError& e) {
        EXPECT_EQ(e.code(), proxy.session().lastError());
        EXPECT_NE(e.code(), 0);
        // This command puts its own name before the store text, while the append command above
        // uses the general prefix.
        EXPECT_EQ(e.message(),
                  zarn::String(u"OpaliteUndoCmdInsertValue: failed: ") + zarn::String(proxy.lastErrorString()));
    }
}

TEST_F(OpaliteUndoCmdTest, DeletedItemComesBackFromItsImageAtItsIndex)
{
    OP5_ITEM parent = append(root(), TID_KEYPAD_EVENT);
    for (uint32_t i = 0; i < 3; ++i) {
        OP5_ITEM event = append(parent, TID_STATE);
        // Each event gets its own number and a child with its own count, so a wrong index or a
        // lost subtree shows.
        setU32(event, VID_IDNUM, 100 + i);
        setU32(append(event, TID_REFERENCE), VID_COUNT, 10 * i);
    }
    Session copy;
    // The copy lives in another session and keeps the state before the delete for comparison.
    ASSERT_NE(OP5_copyItem(root(), copy.root()), nullptr);

    ASSERT_TRUE(make<OpaliteUndoCmdDeleteItem>(parent, TID_STATE, 1));
    EXPECT_EQ(last()->text(), zarn::String(u"Delete Item (167)"));
    ASSERT_EQ(OP5_getItemCount(parent, TID_STATE), 2u);
    // The item with 102 has moved up to index 1; after the undo that index must hold 101 again.
    EXPECT_EQ(u32(OP5_getItem(parent, TID_STATE, 1), VID_IDNUM), 102u);
    // While the item is away, the command holds it as a byte image. Undo puts the item back and
    // empties the image, and a redo has to take it anew.
    EXPECT_FALSE(static_cast<const OpaliteUndoCmdDeleteItem*>(last())->image().empty());

    history.undo();
    EXPECT_TRUE(itemsEqual(copy.root(), root()));
    EXPECT_EQ(u32(OP5_getItem(parent, TID_STATE, 1), VID_IDNUM), 101u);
    EXPECT_TRUE(static_cast<const OpaliteUndoCmdDeleteItem*>(last())->image().empty());
    history.redo();
    EXPECT_EQ(u32(OP5_getItem(parent, TID_STATE, 1), VID_IDNUM), 102u);
    history.undo();
    EXPECT_TRUE(itemsEqual(copy.root(), root()));
    // The first line comes from the undo, as making the delete notified nobody.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"inserted /152:0 167 1..1", "removed /152:0 167 1..1",
                                                        "inserted /152:0 167 1..1"}));
    EXPECT_EQ(proxy.revision(), 1u);
}

TEST_F(OpaliteUndoCmdTest, DeleteOfAMissingIndexDeletesNothing)
{
    append(root(), TID_STATE);
    // A missing index is not an error: run() succeeds, and no item, entry or revision changes.
    EXPECT_TRUE(make<OpaliteUndoCmdDeleteItem>(root(), TID_STATE, 5));
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(OP5_getItemCount(root(), TID_STATE), 1u);
    EXPECT_EQ(proxy.revision(), 1u);
}

TEST_F(OpaliteUndoCmdTest, InsertItemFromCopiesAcrossSessions)
{
    Session other;
    OP5_ITEM source = append(other.root(), TID_STATE);
    setU32(source, VID_IDNUM, 42);
    append(source, TID_REFERENCE);
    OP5_ITEM parent = append(root(), TID_KEYPAD_EVENT);

    ASSERT_TRUE(make<OpaliteUndoCmdInsertItemFrom>(parent, source));
    EXPECT_EQ(last()->text(), zarn::String(u"Insert Item (167)"));
    ASSERT_EQ(OP5_getItemCount(parent, TID_STATE), 1u);
    history.undo();
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 0u);
    history.redo();
    OP5_ITEM copy = OP5_getItem(parent, TID_STATE, 0);
    EXPECT_EQ(u32(copy, VID_IDNUM), 42u);
    EXPECT_EQ(OP5_getItemCount(copy, TID_REFERENCE), 1u);
    EXPECT_EQ(listener.lines,
              (std::vector<std::string>{"removed /152:0 167 0..0", "inserted /152:0 167 0..0"}));

    // The copy to take away is gone.
    ASSERT_EQ(OP5_deleteItem(copy), 0u);
    try {
        history.undo();
        FAIL() << "no error";
    } catch (const OpaliteError& e) {
        // rfind from position 0 tests whether the message starts with the prefix; what follows is
        // the store's own text.
        EXPECT_EQ(e.message().rfind(u"Opalite failed to open redo buffer.: ", 0), 0u);
    }
}

TEST_F(OpaliteUndoCmdTest, DeleteItemsTakesAGroupAwayAsOneImageAndBringsItBackInOrder)
{
    OP5_ITEM parent = append(root(), TID_KEYPAD_EVENT);
    for (uint32_t i = 0; i < 4; ++i) {
        OP5_ITEM event = append(parent, TID_STATE);
        setU32(event, VID_IDNUM, 100 + i);
        setU32(append(event, TID_REFERENCE), VID_COUNT, 10 * i);
    }
    // Children of another TID stay where they are.
    setU32(append(parent, TID_REFERENCE), VID_COUNT, 7);
    Session copy;
    ASSERT_NE(OP5_copyItem(root(), copy.root()), nullptr);

    ASSERT_TRUE(make<OpaliteUndoCmdDeleteItems>(parent, TID_STATE));
    EXPECT_EQ(last()->text(), zarn::String(u"Delete item blocks (167)"));
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 0u);
    EXPECT_EQ(OP5_getItemCount(parent, TID_REFERENCE), 1u);
    history.undo();
    // Compares the whole tree, which covers the order of the four items and the child below each.
    EXPECT_TRUE(itemsEqual(copy.root(), root()));
    history.redo();
    EXPECT_EQ(OP5_getItemCount(parent, TID_STATE), 0u);
    history.undo();
    EXPECT_TRUE(itemsEqual(copy.root(), root()));
    // The group travels as one span, so a notification covers items 0 to 3 at once instead of one
    // line per item.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"inserted /152:0 167 0..3", "removed /152:0 167 0..3",
                                                        "inserted /152:0 167 0..3"}));
    EXPECT_EQ(proxy.revision(), 1u);

    // Nothing to delete: no step.
    OP5_ITEM empty = append(root(), TID_KEYPAD_EVENT);
    EXPECT_TRUE(make<OpaliteUndoCmdDeleteItems>(empty, TID_STATE));
    // Still the one entry from before: an empty group makes no step.
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(OpaliteUndoCmdTest, InsertItemsFromAppendsAGroupAcrossSessionsAsOneStep)
{
    Session other;
    for (uint32_t i = 0; i < 3; ++i) {
        OP5_ITEM source = append(other.root(), TID_STATE);
        setU32(source, VID_IDNUM, 40 + i);
        append(source, TID_REFERENCE);
    }
    OP5_ITEM parent = append(root(), TID_KEYPAD_EVENT);
    // An item that is already there shows that the copies are appended and that undo takes away
    // just these.
    setU32(append(parent, TID_STATE), VID_IDNUM, 1);

    ASSERT_TRUE(make<OpaliteUndoCmdInsertItemsFrom>(parent, other.root(), TID_STATE));
    EXPECT_EQ(last()->text(), zarn::String(u"Insert Items (167)"));
    const auto ids = [&] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < OP5_getItemCount(parent, TID_STATE); ++i)
            out.push_back(u32(OP5_getItem(parent, TID_STATE, static_cast<int32_t>(i)), VID_IDNUM));
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<uint32_t>{1, 40, 41, 42}));
    history.undo();
    EXPECT_EQ(ids(), (std::vector<uint32_t>{1}));
    history.redo();
    EXPECT_EQ(ids(), (std::vector<uint32_t>{1, 40, 41, 42}));
    // Index 3 is the last copy; its child shows that redo brings back whole subtrees, not bare
    // items.
    EXPECT_EQ(OP5_getItemCount(OP5_getItem(parent, TID_STATE, 3), TID_REFERENCE), 1u);
    EXPECT_EQ(listener.lines,
              (std::vector<std::string>{"removed /152:0 167 1..3", "inserted /152:0 167 1..3"}));

    // A source without children of the TID: no step.
    EXPECT_TRUE(make<OpaliteUndoCmdInsertItemsFrom>(parent, other.root(), TID_GROUP));
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(OpaliteUndoCmdTest, MoveItemAndItsLabel)
{
    for (uint32_t i = 0; i < 3; ++i)
        setU32(append(root(), TID_STATE), VID_IDNUM, i);
    ASSERT_TRUE(make<OpaliteUndoCmdMoveItem>(root(), TID_STATE, uint16_t(0), uint16_t(2)));
    EXPECT_EQ(last()->text(), zarn::String(u"Move Item (167) from 0 to 2"));
    // Moving 0 to 2 turns the numbers 0, 1, 2 into 1, 2, 0, so the first item ends up last.
    EXPECT_EQ(u32(OP5_getItem(root(), TID_STATE, 2), VID_IDNUM), 0u);
    history.undo();
    EXPECT_EQ(u32(OP5_getItem(root(), TID_STATE, 0), VID_IDNUM), 0u);
    history.redo();
    EXPECT_EQ(u32(OP5_getItem(root(), TID_STATE, 2), VID_IDNUM), 0u);
    // The undo is reported as the opposite move, from 2 to 0, and the redo as the original one.
    EXPECT_EQ(listener.lines, (std::vector<std::string>{"moved / 167 2..0", "moved / 167 0..2"}));

    // Equal indexes change nothing; a missing item is refused.
    EXPECT_TRUE(make<OpaliteUndoCmdMoveItem>(root(), TID_STATE, uint16_t(1), uint16_t(1)));
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_THROW(OpaliteUndoCmdMoveItem(proxy, TID_STATE, 7, 0), OpaliteError);
}

TEST_F(OpaliteUndoCmdTest, UndoAtALocationThatNoLongerResolvesChangesNothing)
{
    OP5_ITEM parent = append(root(), TID_KEYPAD_EVENT);
    OP5_ITEM state = append(parent, TID_STATE);
    const uint32_t value = 5;
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &value, 4u));
    // The proxy's current item lies below the parent that is about to go, so the root is made
    // current first; the failed undo has to leave it that way.
    proxy.setCurrentItem(root());
    ASSERT_EQ(OP5_deleteItem(parent), 0u);
    try {
        history.undo();
        FAIL() << "no error";
    } catch (const OpaliteError& e) {
        EXPECT_EQ(e.message().rfind(u"Opalite Error: ", 0), 0u);
    }
    EXPECT_EQ(proxy.revision(), 2u);
    // The path to the edited item ends nowhere, so undo throws, no end signal is sent, and the
    // revision stays at 2.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(proxy.currentItem(), root());
}

TEST_F(OpaliteUndoCmdTest, RevisionFollowsUndoAndRedoAcrossSeveralCommands)
{
    OP5_ITEM state = append(root(), TID_STATE);
    const uint32_t values[] = {1, 2, 3};
    for (const uint32_t& v : values)
        ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &v, 4u));
    EXPECT_EQ(proxy.revision(), 4u);
    // Outside a macro the three writes remain separate steps. Position 1 means that one command is
    // done: two undos take the revision from 4 to 2 and the value back to 1.
    history.setPosition(1);
    EXPECT_EQ(proxy.revision(), 2u);
    EXPECT_EQ(u32(state, VID_IDNUM), 1u);
    history.setPosition(3);
    EXPECT_EQ(proxy.revision(), 4u);
    EXPECT_EQ(u32(state, VID_IDNUM), 3u);
}

TEST_F(OpaliteUndoCmdTest, ProxyCountsButDoesNotRecordWhileRecordingIsOff)
{
    OP5_ITEM state = append(root(), TID_STATE);
    const uint32_t value = 1;
    proxy.setRecording(false);
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &value, 4u));
    EXPECT_EQ(proxy.revision(), 2u);
    EXPECT_EQ(history.entryCount(), 0u);

    proxy.setRecording(true);
    // Without a handler the outcome is the same as with recording switched off: the edit stays and
    // counts, but cannot be undone through the history.
    proxy.setUndoHandler(nullptr);
    const uint32_t other = 2;
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &other, 4u));
    EXPECT_EQ(proxy.revision(), 3u);
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(OpaliteUndoCmdTest, ProxyCurrentItemAndLocations)
{
    OP5_ITEM state = append(root(), TID_STATE);
    Session other;
    OP5_ITEM foreign = append(other.root(), TID_STATE);
    OP5_ITEM gone = append(root(), TID_STATE);
    ASSERT_EQ(OP5_deleteItem(gone), 0u);

    EXPECT_FALSE(proxy.setCurrentItem(nullptr));
    EXPECT_FALSE(proxy.setCurrentItem(foreign));
    EXPECT_FALSE(proxy.setCurrentItem(gone));
    // Null, an item of another session and a deleted item are refused, and the current item
    // remains the one from before.
    EXPECT_EQ(proxy.currentItem(), root());

    ASSERT_TRUE(proxy.setCurrentItem(state));
    const OpaliteLocationPtr at = proxy.location();
    EXPECT_EQ(at->steps(), (TidPath{{TID_STATE, 0}}));
    proxy.setCurrentItem(root());
    proxy.setLocation(at);
    EXPECT_EQ(proxy.currentItem(), state);
    proxy.dropLocation();
    // The location is worked out again after being dropped. As the variable still holds the first
    // object, the same path gives that very object.
    EXPECT_EQ(proxy.location().get(), at.get());   // interned
}

TEST_F(OpaliteUndoCmdTest, ListenerRemovedDuringANotificationIsSkipped)
{
    // Removes another listener while the proxy is still going through its listeners.
    struct Leaver : RecordingListener {
        OpaliteUndoProxy* proxy = nullptr;
        OpaliteUndoListener* other = nullptr;
        void valueChanged(const OpaliteLocationPtr& location, uint16_t vid) override
        {
            RecordingListener::valueChanged(location, vid);
            proxy->removeListener(other);
        }
    };
    // The fixture's listener is taken out, so the two local ones are notified in the order they
    // are added.
    proxy.removeListener(&listener);
    Leaver first;
    RecordingListener second;
    first.proxy = &proxy;
    first.other = &second;
    proxy.addListener(&first);
    proxy.addListener(&second);

    OP5_ITEM state = append(root(), TID_STATE);
    const uint32_t value = 1;
    ASSERT_TRUE(make<OpaliteUndoCmdInsertValue>(state, VID_IDNUM, &value, 4u));
    history.undo();
    EXPECT_EQ(first.lines.size(), 1u);
    // The second listener was registered when the notification began, yet it must not be called
    // once it has been removed, as its owner may already have destroyed it.
    EXPECT_TRUE(second.lines.empty());
}
