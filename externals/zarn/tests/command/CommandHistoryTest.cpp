/*
 * Drives an undo history through recording, undo, redo, macros, listeners and failures, and
 * compares what happened with a log. Edit writes a line when it is run or destroyed, and Listener
 * writes one when a notify scope begins or ends, so the tests can check order and ownership as
 * well as the final position. Hooks on both let a test call back into the history or throw in the
 * middle of a step. The last tests cover the handler interface's defaults and the selection, index
 * and model types the history is built on.
 */
#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/base/Exception.h"

namespace {

using Log = std::vector<std::string>;

// A recorded edit; hooks let a test act from inside undo or redo.
class Edit : public zarn::Command {
public:
    // The log is borrowed and must outlive the edit, because the destructor still writes to it.
    Edit(Log* log, std::string label) : log_(log), label_(std::move(label)) {}
    // The "~" line shows exactly when a command is destroyed, which is how the tests tell dropped
    // commands from kept ones.
    ~Edit() override { log_->push_back("~" + label_); }

    void redo() override
    {
        // The line is written before the hook runs, so a step that throws still appears in the log
        // as attempted.
        log_->push_back("redo " + label_);
        if (onRedo)
            onRedo();
    }
    void undo() override
    {
        log_->push_back("undo " + label_);
        if (onUndo)
            onUndo();
    }
    zarn::String text() const override { return zarn::String(label_); }

    std::function<void()> onRedo;
    std::function<void()> onUndo;

private:
    Log* log_;
    std::string label_;
};

// The hook runs after the begin line is logged, so a listener that throws is still seen to have
// been called.
struct Listener : zarn::UndoHandlerListener {
    Listener(Log* log, std::string name) : log(log), name(std::move(name)) {}
    void onBeginNotifyScope() override
    {
        log->push_back(name + " begin");
        if (onBegin)
            onBegin();
    }
    void onEndNotifyScope() override { log->push_back(name + " end"); }

    Log* log;
    std::string name;
    std::function<void()> onBegin;
};

class CommandHistoryTest : public ::testing::Test {
protected:
    // The returned pointer is only a view for setting hooks; the history owns the edit, and the
    // pointer dangles once the entry is discarded. Recording does not run redo, as the edit counts
    // as already done.
    Edit* record(const std::string& label)
    {
        auto edit = std::make_unique<Edit>(&log, label);
        Edit* raw = edit.get();
        history.addUndoCommand(std::move(edit));
        return raw;
    }
    // Row 0 is the state before the first entry, so entry i is shown in row i + 1.
    std::string rowText(int row, int role = zarn::kDisplayRole) const
    {
        return zarn::toUtf8(history.text(zarn::ModelIndex(row, 0), role));
    }
    std::vector<uint64_t> ids() const
    {
        std::vector<uint64_t> result;
        for (std::size_t i = 0; i < history.entryCount(); ++i)
            result.push_back(history.entryId(i));
        return result;
    }

    // Members are destroyed in reverse order, so the log has to stand before the history: the
    // edits destroyed with the history still write to it.
    Log log;
    zarn::CommandHistory history{true};
};

// Lists direct children only. A null or plain command gives an empty list, since the cast then
// yields null.
std::vector<std::string> childTexts(const zarn::Command* command)
{
    std::vector<std::string> result;
    if (auto* macro = dynamic_cast<const zarn::MacroCommand*>(command))
        for (const auto& child : macro->children())
            result.push_back(zarn::toUtf8(child->text()));
    return result;
}

TEST_F(CommandHistoryTest, FreshHistoryHasOnlyTheOriginalStateRow)
{
    EXPECT_EQ(history.rowCount(), 1);
    EXPECT_EQ(history.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(rowText(0), "Original State");
    EXPECT_EQ(rowText(0, zarn::kToolTipRole), "Original State");
    // A row below zero answers like row 0, while a row past the end gives empty text.
    EXPECT_EQ(rowText(-1), "Original State");
    EXPECT_EQ(rowText(0, 13), "");
    EXPECT_EQ(rowText(1), "");
    EXPECT_EQ(history.flags(zarn::ModelIndex(0, 0)), 5u);
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(history.stateId(), 0u);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_TRUE(history.isStrict());
}

TEST_F(CommandHistoryTest, IdsGrowAndRecordingAfterUndoDiscardsRedo)
{
    record("A");
    record("B");
    record("C");
    // Ids start at 1, which leaves 0 for the state before anything was recorded.
    EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(history.rowCount(), 4);
    EXPECT_EQ(rowText(2), "B");
    EXPECT_EQ(history.position(), 3);
    EXPECT_EQ(history.stateId(), 3u);

    history.undo();
    history.undo();
    EXPECT_EQ(log, (Log{"undo C", "undo B"}));
    EXPECT_EQ(history.position(), 1);
    // The state id is the id of the last entry still done, so after undoing C and B it is A's.
    EXPECT_EQ(history.stateId(), 1u);
    EXPECT_TRUE(history.canUndo());
    EXPECT_TRUE(history.canRedo());

    log.clear();
    record("D");
    // Recording drops the undone entries, newest first, before the new one takes their place.
    EXPECT_EQ(log, (Log{"~C", "~B"}));
    // D gets 4 although 2 and 3 are free again; a reused id would make two different states look
    // equal.
    EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 4}));
    EXPECT_EQ(history.stateId(), 4u);
    EXPECT_FALSE(history.canRedo());
}

// A document's steps recorded in a history of its own move to another one,
// done steps only, oldest first, and undo there as they would have.
TEST_F(CommandHistoryTest, DoneStepsMoveToAnotherHistory)
{
    record("A");
    record("B");
    record("C");
    history.undo();
    log.clear();
    // Ownership of the done commands moves to the caller, so A and B leave no "~" line here.
    std::vector<std::unique_ptr<zarn::Command>> taken = history.takeUndoCommands();
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(history.position(), 0);
    // The step undone was dropped with the rest of the history.
    EXPECT_EQ(log, (Log{"~C"}));
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(zarn::toUtf8(taken[0]->text()), "A");
    EXPECT_EQ(zarn::toUtf8(taken[1]->text()), "B");

    zarn::CommandHistory other(true);
    for (std::unique_ptr<zarn::Command>& step : taken)
        other.addUndoCommand(std::move(step));
    // Cleared after the hand-over, so the undo below shows that the moved command runs in its new
    // history.
    log.clear();
    other.undo();
    EXPECT_EQ(log, (Log{"undo B"}));
    EXPECT_EQ(other.position(), 1);

    // Nothing moves while a macro is open.
    other.beginUndoMacro(zarn::String(u"Open"));
    // The other history has one done step at this point; the open macro alone makes the result
    // empty.
    EXPECT_TRUE(other.takeUndoCommands().empty());
    other.endUndoMacro();
}

TEST_F(CommandHistoryTest, ClearKeepsTheStateIdAndNeverReusesIds)
{
    record("A");
    record("B");
    record("C");
    EXPECT_TRUE(history.clear());
    EXPECT_EQ(log, (Log{"~C", "~B", "~A"}));
    // Clearing does not change the document, so its state keeps id 3 although the position drops
    // to 0.
    EXPECT_EQ(history.stateId(), 3u);
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(history.rowCount(), 1);
    record("D");
    EXPECT_EQ(ids(), (std::vector<uint64_t>{4}));
    history.undo();
    // Undoing the only entry leads back to the state at the time of clear, which is 3 and not 0.
    EXPECT_EQ(history.stateId(), 3u);
}

TEST_F(CommandHistoryTest, OpenMacroBlocksMovingThroughTheHistory)
{
    record("A");
    record("B");
    history.undo();
    log.clear();
    history.beginUndoMacro(u"Typing");
    history.undo();
    history.redo();
    // No "~B" either: opening a macro does not yet discard the undone step.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(history.position(), 1);

    // Asking for the current position is no move and passes even with a macro open; a real move
    // throws and names the macro.
    EXPECT_NO_THROW(history.setPosition(1));
    try {
        history.setPosition(0);
        ADD_FAILURE() << "setPosition moved with a macro open";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Undo Macro not closed: Typing");
    }
    EXPECT_EQ(history.position(), 1);
    history.endUndoMacro();
    EXPECT_FALSE(history.isUndoMacroOpen());
}

TEST_F(CommandHistoryTest, EmptyMacroLeavesNoEntry)
{
    int resets = 0;
    // Dies before the history: its slots are skipped from then on.
    zarn::GuardedObject view;
    // Counts only empty selections, the signal that tells views to drop theirs.
    history.selectionChanged.connect(&view, [&](const zarn::ModelSelection& s) { resets += s.isEmpty() ? 1 : 0; });
    history.beginUndoMacro(u"Nothing");
    EXPECT_TRUE(history.isUndoMacroOpen());
    history.endUndoMacro();
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(history.stateId(), 0u);
    EXPECT_EQ(resets, 1);
    // Closing with nothing open still resets the views' selection.
    history.endUndoMacro();
    EXPECT_EQ(resets, 2);
}

TEST_F(CommandHistoryTest, NestedMacrosBecomeOneSimplifiedEntry)
{
    history.beginUndoMacro(u"Outer");
    history.beginUndoMacro(u"Inner");
    record("A");
    history.endUndoMacro();
    record("B");
    history.endUndoMacro(u"Paste");
    ASSERT_EQ(history.entryCount(), 1u);
    // Inner held a single command, so closing it leaves A directly under the outer macro and not
    // wrapped one level deeper.
    EXPECT_EQ(childTexts(history.entryCommand(0)), (std::vector<std::string>{"A", "B"}));
    // The name given at the close replaces the one given at the start.
    EXPECT_EQ(rowText(1), "Paste");

    log.clear();
    history.undo();
    // A macro undoes its children last to first, because a later edit may build on an earlier one.
    EXPECT_EQ(log, (Log{"undo B", "undo A"}));
}

TEST_F(CommandHistoryTest, OpeningTheSameMacroTwiceIsRefused)
{
    zarn::MacroCommand* macro = history.beginUndoMacro(u"Once");
    // This makes a second owner of a macro the history already holds. Both would delete it, so the
    // refusing call has to release this holder before it throws.
    auto again = std::unique_ptr<zarn::MacroCommand>(macro);
    EXPECT_THROW(history.beginUndoMacro(std::move(again)), std::domain_error);
    // The history still owns it; the refused holder gave it up.
    EXPECT_EQ(again, nullptr);
    history.endUndoMacro();
}

TEST_F(CommandHistoryTest, RecordingFromInsideACommandIsRefusedAndTheHistoryKeepsItsPlace)
{
    Edit* a = record("A");
    a->onUndo = [&] { history.addUndoCommand(std::make_unique<Edit>(&log, "inner")); };
    log.clear();
    try {
        history.undo();
        ADD_FAILURE() << "recording while executing was accepted";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Cannot add undo command whilst executing commands");
    }
    // The refused edit was still owned by the temporary in the hook and dies as the exception
    // unwinds.
    EXPECT_EQ(log, (Log{"undo A", "~inner"}));
    // The error left through A's undo, so that step does not count as undone.
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(history.stateId(), 1u);
    EXPECT_FALSE(history.isExecuting());
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(CommandHistoryTest, NonStrictHistoryIgnoresEditsWhileExecuting)
{
    history.setStrict(false);
    Edit* a = record("A");
    // A non-null marker that is never dereferenced: it shows that beginUndoMacro really returned
    // null and that the hook ran. reopened starts as true for the same reason.
    zarn::MacroCommand* begun = reinterpret_cast<zarn::MacroCommand*>(1);
    bool reopened = true;
    a->onUndo = [&] {
        EXPECT_TRUE(history.isExecuting());
        history.addUndoCommand(std::make_unique<Edit>(&log, "inner"));
        begun = history.beginUndoMacro(u"M");
        history.endUndoMacro();
        history.endUndoMacro(u"named");
        reopened = history.openPriorUndoMacro();
    };
    log.clear();
    history.undo();
    EXPECT_EQ(log, (Log{"undo A", "~inner"}));
    EXPECT_EQ(begun, nullptr);
    EXPECT_FALSE(reopened);
    // The declined calls do not throw, so A's undo completes and the position moves.
    EXPECT_EQ(history.position(), 0);
    EXPECT_FALSE(history.isUndoMacroOpen());
}

// Ownership passes only when the command is recorded: a refused or declined
// command stays with the caller, who can still take its edit back.
TEST_F(CommandHistoryTest, ACommandNotRecordedStaysWithTheCaller)
{
    struct Case {
        const char* what;
        bool strict;
        bool fromInsideUndo;
        bool listenerRefusesScope;
        bool throws;
    };
    const Case cases[] = {
        {"strict, while executing", true, true, false, true},
        {"non-strict, while executing", false, true, false, false},
        {"listener refuses the scope that discards redo", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the history so that it outlives the edits that write to it.
        Log local;
        zarn::CommandHistory h(c.strict);
        Listener listener(&local, "L");
        h.addListener(&listener);
        auto first = std::make_unique<Edit>(&local, "A");
        Edit* a = first.get();
        h.addUndoCommand(std::move(first));
        h.addUndoCommand(std::make_unique<Edit>(&local, "B"));
        // Leaves B undone. Recording then has something to discard, and only that opens the scope
        // the third case refuses.
        h.undo();
        const uint64_t stateBefore = h.stateId();

        // The holder has the exact parameter type. A unique_ptr<Edit> would be converted into a
        // temporary that takes ownership before the call, and a refused command would die with it.
        std::unique_ptr<zarn::Command> inner = std::make_unique<Edit>(&local, "inner");
        bool threw = false;
        // The lambda catches the error itself, so the surrounding undo does not see a failure and
        // completes.
        const auto add = [&] {
            try {
                h.addUndoCommand(std::move(inner));
            } catch (...) {
                threw = true;
            }
        };
        if (c.listenerRefusesScope) {
            listener.onBegin = [] { throw std::runtime_error("busy"); };
            add();
            listener.onBegin = nullptr;
        } else {
            a->onUndo = add;
            h.undo();
            a->onUndo = nullptr;
        }
        EXPECT_EQ(threw, c.throws);
        // An ASSERT because the next line reads through the pointer.
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->text(), u"inner");
        EXPECT_EQ(std::count(local.begin(), local.end(), "~inner"), 0);
        EXPECT_EQ(h.entryCount(), 2u);
        // Inside the hook cases A's undo finished, giving 0; the refused scope left the position
        // at 1.
        EXPECT_EQ(h.position(), c.fromInsideUndo ? 0 : 1);
        EXPECT_EQ(h.entryId(1), 2u);
        // The state id is compared only where no undo ran, since a completed undo changes it.
        if (!c.fromInsideUndo) {
            EXPECT_EQ(h.stateId(), stateBefore);
        }
        // The listener is a local declared after the history and dies first, so it is taken off
        // before that.
        h.removeListener(&listener);
    }
}

// A listener that fails to hear the scope close comes after the redo part is
// gone: the command is recorded and the holder is empty when the error passes.
TEST_F(CommandHistoryTest, AFailureAfterTheCommandIsTakenLeavesItRecorded)
{
    Listener listener(&log, "L");
    record("A");
    record("B");
    // B is undone here, so recording C first drops it and then adds C, which is why two entries
    // remain.
    history.undo();
    history.addListener(&listener);
    int positions = 0;
    // Disconnected at the end: the history outlives this body and emits
    // again when the fixture clears it.
    const auto connection = history.positionChanged.connect([&](const zarn::ModelSelection&) {
        ++positions;
        throw std::runtime_error("view gone");
    });
    std::unique_ptr<zarn::Command> c = std::make_unique<Edit>(&log, "C");
    EXPECT_THROW(history.addUndoCommand(std::move(c)), std::runtime_error);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(positions, 1);
    EXPECT_EQ(history.entryCount(), 2u);
    EXPECT_EQ(history.position(), 2);
    EXPECT_EQ(rowText(2), "C");
    // The error must not leave a scope open, or later steps would count as nested and listeners
    // would hear nothing.
    EXPECT_EQ(history.notifyScopeDepth(), 0);
    history.positionChanged.disconnect(connection);
}

// Closing the outermost macro records it; when that fails the macro stays open
// with the commands it holds.
TEST_F(CommandHistoryTest, AMacroThatCannotBeRecordedStaysOpen)
{
    record("A");
    record("B");
    // The undone B makes recording open a notify scope, which gives the listener its chance to
    // refuse.
    history.undo();
    Listener listener(&log, "L");
    history.addListener(&listener);
    history.beginUndoMacro(u"M");
    history.addUndoCommand(std::make_unique<Edit>(&log, "inner"));
    // Set only after the macro has begun and holds its command, so the close is the call that
    // fails.
    listener.onBegin = [] { throw std::runtime_error("busy"); };
    EXPECT_THROW(history.endUndoMacro(), std::runtime_error);
    ASSERT_TRUE(history.isUndoMacroOpen());
    // Still A and the undone B: the refusal came before anything was discarded.
    EXPECT_EQ(history.entryCount(), 2u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "~inner"), 0);
    listener.onBegin = nullptr;
    history.endUndoMacro();
    EXPECT_FALSE(history.isUndoMacroOpen());
    // The second attempt drops B and records the macro, so the count is again two, now A and M.
    ASSERT_EQ(history.entryCount(), 2u);
    EXPECT_EQ(rowText(2), "M");
    EXPECT_EQ(childTexts(history.entryCommand(1)), (std::vector<std::string>{"inner"}));
    history.removeListener(&listener);
}

TEST_F(CommandHistoryTest, StrictHistoryRefusesMacroChangesWhileExecuting)
{
    struct Case {
        std::function<void(zarn::CommandHistory&)> call;
        const char* message;
    };
    const Case cases[] = {
        {[](zarn::CommandHistory& h) { h.beginUndoMacro(u"M"); }, "Cannot begin undo macro whilst executing commands"},
        {[](zarn::CommandHistory& h) { h.endUndoMacro(); }, "Cannot end undo macro whilst executing commands"},
        {[](zarn::CommandHistory& h) { h.openPriorUndoMacro(); },
         "Cannot openPriorUndoMacro whilst executing commands"},
    };
    for (const Case& c : cases) {
        Log local;
        zarn::CommandHistory h(true);
        auto edit = std::make_unique<Edit>(&local, "A");
        edit->onRedo = [&] { c.call(h); };
        h.addUndoCommand(std::move(edit));
        // Recording does not run redo, so the edit is undone first to let the hook run inside
        // redo.
        h.undo();
        try {
            h.redo();
            ADD_FAILURE() << c.message;
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The hook's error passes through redo, so the step does not count and the position stays
        // at 0.
        EXPECT_EQ(h.position(), 0) << c.message;
        EXPECT_FALSE(h.isUndoMacroOpen());
    }
    // The named close never complains.
    Log local;
    zarn::CommandHistory h(true);
    auto edit = std::make_unique<Edit>(&local, "A");
    // Even in a strict history the close with a name is ignored while executing, and the redo goes
    // through.
    edit->onRedo = [&] { h.endUndoMacro(u"x"); };
    h.addUndoCommand(std::move(edit));
    h.undo();
    EXPECT_NO_THROW(h.redo());
    EXPECT_EQ(h.position(), 1);
}

TEST_F(CommandHistoryTest, ThrowingCommandLeavesTheHistoryWhereItWas)
{
    Listener listener(&log, "L");
    history.addListener(&listener);
    record("A");
    Edit* b = record("B");
    int positionSignals = 0;
    zarn::GuardedObject view;
    // The slot takes no arguments although the signal carries a selection; the extra argument is
    // dropped.
    history.positionChanged.connect(&view, [&] { ++positionSignals; });

    b->onUndo = [] { throw std::runtime_error("store refused"); };
    log.clear();
    EXPECT_THROW(history.undo(), std::runtime_error);
    // The end is heard although the step threw, so a listener can rely on its begin being matched.
    EXPECT_EQ(log, (Log{"L begin", "undo B", "L end"}));
    EXPECT_EQ(history.position(), 2);
    EXPECT_EQ(history.stateId(), 2u);
    EXPECT_FALSE(history.isExecuting());
    EXPECT_EQ(history.notifyScopeDepth(), 0);
    // A failed step changes no position, so views get no signal for it.
    EXPECT_EQ(positionSignals, 0);

    b->onUndo = nullptr;
    b->onRedo = [] { throw std::runtime_error("store refused"); };
    // This undo succeeds because the hook was removed; only the redo after it fails, and it leaves
    // B ready to be tried again.
    history.undo();
    EXPECT_EQ(history.position(), 1);
    EXPECT_THROW(history.redo(), std::runtime_error);
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(history.stateId(), 1u);
    EXPECT_TRUE(history.canRedo());
}

TEST_F(CommandHistoryTest, JumpStopsAfterTheLastStepThatSucceeded)
{
    record("A");
    Edit* b = record("B");
    record("C");
    record("D");
    b->onUndo = [] { throw std::runtime_error("no"); };
    log.clear();
    EXPECT_THROW(history.setPosition(0), std::runtime_error);
    // D and C are undone and stay undone. B is logged because the line comes before the hook, but
    // it failed, so position 2 still counts A and B as done.
    EXPECT_EQ(log, (Log{"undo D", "undo C", "undo B"}));
    EXPECT_EQ(history.position(), 2);
    EXPECT_EQ(history.stateId(), 2u);
}

TEST_F(CommandHistoryTest, OutOfRangePositionsAreRefused)
{
    record("A");
    record("B");
    // With two entries the valid positions are 0 to 2; 3 is the first one past the end.
    for (int target : {-1, 3, INT_MAX}) {
        EXPECT_THROW(history.setPosition(target), zarn::InternalException) << target;
        EXPECT_EQ(history.position(), 2);
    }
    history.setPosition(0);
    EXPECT_EQ(history.position(), 0);
    history.setPosition(2);
    EXPECT_EQ(history.position(), 2);
}

TEST_F(CommandHistoryTest, ViewSelectionMovesTheHistory)
{
    record("A");
    record("B");
    record("C");
    // A row number is also a position: row 1 means that one entry is done.
    history.onViewSelection(zarn::ModelSelection(zarn::ModelIndex(1, 0)));
    EXPECT_EQ(history.position(), 1);
    // An empty selection is what views report when they are cleared, so it must not read as a wish
    // to go back to row 0.
    history.onViewSelection(zarn::ModelSelection());
    EXPECT_EQ(history.position(), 1);
    // A stale row of a view that has not caught up is no request to move.
    history.onViewSelection(zarn::ModelSelection(zarn::ModelIndex(9, 0)));
    EXPECT_EQ(history.position(), 1);
}

TEST_F(CommandHistoryTest, SignalsReportEveryMoveAndViewsCannotMoveDuringAReset)
{
    Log signals;
    zarn::GuardedObject view;
    history.selectionChanged.connect(&view, [&](const zarn::ModelSelection& s, const zarn::Model* m) {
        EXPECT_EQ(m, &history);
        signals.push_back(s.isEmpty() ? "reset" : "selection");
        // A view clearing its selection reports back; that must not move the history.
        history.setPosition(0);
    });
    history.positionChanged.connect(&view, [&](const zarn::ModelSelection& s) {
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s.current(), s.at(0));
        EXPECT_EQ(s.anchor(), s.at(0));
        // The position is sent as one index whose row is the position, with INT_MAX as column and
        // no node.
        EXPECT_EQ(s.at(0).column(), INT_MAX);
        EXPECT_EQ(s.at(0).node(), nullptr);
        signals.push_back("position " + std::to_string(s.at(0).row()));
    });
    record("A");
    record("B");
    history.undo();
    // A change sends the reset first and the position after it, so a view drops its old selection
    // before it gets the new one.
    EXPECT_EQ(signals, (Log{"reset", "position 1", "reset", "position 2", "reset", "position 1"}));
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(history.currentIndex(), zarn::ModelIndex(1, INT_MAX));

    signals.clear();
    // Sends the position alone, without a reset before it.
    history.emitPosition();
    EXPECT_EQ(signals, (Log{"position 1"}));
}

TEST_F(CommandHistoryTest, BaseRowTextCanBeReplaced)
{
    int resets = 0;
    zarn::GuardedObject view;
    history.selectionChanged.connect(&view, [&] { ++resets; });
    history.setBaseRowText(u"Automatic Fixes Applied");
    EXPECT_EQ(rowText(0), "Automatic Fixes Applied");
    EXPECT_EQ(resets, 1);
}

TEST_F(CommandHistoryTest, OpenPriorMacroExtendsTheLastStepInPlace)
{
    record("A");
    // The last step is a plain edit and not a macro, so there is nothing to reopen.
    EXPECT_FALSE(history.openPriorUndoMacro());

    history.beginUndoMacro(u"Move");
    record("B");
    history.endUndoMacro();
    record("C");
    history.undo();
    // Row 0, A, Move and the undone C.
    ASSERT_EQ(history.rowCount(), 4);
    const uint64_t state = history.stateId();

    EXPECT_TRUE(history.openPriorUndoMacro());
    EXPECT_TRUE(history.isUndoMacroOpen());
    // The command has been lifted out to be extended, while its entry keeps its place; the row
    // below it still shows the title.
    EXPECT_EQ(history.entryCommand(1), nullptr);
    EXPECT_EQ(rowText(2), "Move");
    EXPECT_FALSE(history.openPriorUndoMacro());
    record("B2");
    history.endUndoMacro();

    EXPECT_EQ(history.rowCount(), 4);
    // The extended step keeps its id, so the state id does not change although the step now holds
    // more.
    EXPECT_EQ(history.stateId(), state);
    EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(childTexts(history.entryCommand(1)), (std::vector<std::string>{"B", "B2"}));
    // The redoable step after it stayed.
    EXPECT_TRUE(history.canRedo());
    log.clear();
    history.redo();
    EXPECT_EQ(log, (Log{"redo C"}));
}

TEST_F(CommandHistoryTest, CombineFoldsDoneEntriesIntoOneStep)
{
    for (const char* label : {"A", "B", "C", "D", "E"})
        record(label);
    history.undo();
    log.clear();
    Log scopes;
    Listener listener(&scopes, "L");
    history.addListener(&listener);

    // Folds the done entries from index 1 up to the position: B, C and D become one step, and the
    // undone E is dropped.
    history.combineUndo(1, u"Import");
    EXPECT_EQ(log, (Log{"~E"}));
    EXPECT_EQ(scopes, (Log{"L begin", "L end"}));
    EXPECT_EQ(history.position(), 2);
    // The new step takes the id of the first entry it folds, so the state id falls from 4 to 2.
    EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(history.stateId(), 2u);
    EXPECT_EQ(rowText(1), "A");
    EXPECT_EQ(rowText(2), "Import");
    EXPECT_EQ(childTexts(history.entryCommand(1)), (std::vector<std::string>{"B", "C", "D"}));

    log.clear();
    history.undo();
    EXPECT_EQ(log, (Log{"undo D", "undo C", "undo B"}));

    try {
        // After the undo the position is 1, so index 1 is the undone step; the index has to lie
        // below the position.
        history.combineUndo(1, u"x");
        ADD_FAILURE() << "combined an index at the position";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "CommandHistory::combineUndo: invalid index");
    }
}

TEST_F(CommandHistoryTest, ListenersHearOneScopeForAWholeJumpInRegistrationOrder)
{
    for (const char* label : {"A", "B", "C", "D", "E"})
        record(label);
    Log scopes;
    Listener first(&scopes, "1");
    Listener second(&scopes, "2");
    history.addListener(&first);
    history.addListener(&second);
    // Adding the same listener twice has no effect, so it is called once and one removal is
    // enough.
    history.addListener(&first);
    log.clear();

    history.setPosition(0);
    // Five undo steps share one scope, and the ends come in registration order, not reversed.
    EXPECT_EQ(scopes, (Log{"1 begin", "2 begin", "1 end", "2 end"}));
    EXPECT_EQ(log.size(), 5u);

    scopes.clear();
    history.removeListener(&first);
    history.redo();
    EXPECT_EQ(scopes, (Log{"2 begin", "2 end"}));

    // Recording opens a scope only when there is something to discard.
    scopes.clear();
    // B to E are still undone here, so recording F discards them and opens a scope.
    record("F");
    EXPECT_EQ(scopes, (Log{"2 begin", "2 end"}));
    scopes.clear();
    // Nothing is undone any more, so recording G, clearing and closing an empty macro pass without
    // a scope.
    record("G");
    history.clear();
    history.beginUndoMacro(u"M");
    history.endUndoMacro();
    EXPECT_TRUE(scopes.empty());
}

TEST_F(CommandHistoryTest, ListenerLeavingDuringTheWalkIsSkippedAndDropped)
{
    Log scopes;
    Listener leaving(&scopes, "leaving");
    Listener staying(&scopes, "staying");
    history.addListener(&leaving);
    history.addListener(&staying);
    // Removes the listener while the history is walking its list; the walk has to go on to the
    // next one without skipping it.
    leaving.onBegin = [&] { history.removeListener(&leaving); };
    record("A");
    history.undo();
    // The one that left hears no end, although it heard the begin.
    EXPECT_EQ(scopes, (Log{"leaving begin", "staying begin", "staying end"}));

    // Gone for good; registering it again puts it at the end.
    scopes.clear();
    leaving.onBegin = nullptr;
    history.addListener(&leaving);
    history.redo();
    EXPECT_EQ(scopes, (Log{"staying begin", "leaving begin", "staying end", "leaving end"}));
}

TEST_F(CommandHistoryTest, ListenerFailingAtBeginStopsTheStepAndEveryoneHearsTheEnd)
{
    record("A");
    Log scopes;
    Listener failing(&scopes, "1");
    Listener other(&scopes, "2");
    failing.onBegin = [] { throw std::runtime_error("busy"); };
    history.addListener(&failing);
    history.addListener(&other);
    log.clear();
    EXPECT_THROW(history.undo(), std::runtime_error);
    // The error at the first begin does not cut the round short: the second listener still hears
    // its begin, and both hear the end.
    EXPECT_EQ(scopes, (Log{"1 begin", "2 begin", "1 end", "2 end"}));
    // The step itself never ran, because the error is passed on once the listeners have been told.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(history.notifyScopeDepth(), 0);

    failing.onBegin = nullptr;
    history.undo();
    EXPECT_EQ(history.position(), 0);
}

TEST_F(CommandHistoryTest, NotifyScopesNestAndUnmatchedEndIsRefused)
{
    Log scopes;
    Listener listener(&scopes, "L");
    history.addListener(&listener);
    history.beginNotifyScope();
    history.beginNotifyScope();
    history.endNotifyScope();
    // Only the outermost pair reaches listeners; the inner pair just changes the depth.
    EXPECT_EQ(scopes, (Log{"L begin"}));
    history.endNotifyScope();
    EXPECT_EQ(scopes, (Log{"L begin", "L end"}));
    try {
        history.endNotifyScope();
        ADD_FAILURE() << "unmatched end accepted";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Mismatched zarn::CommandHistory beginNotifyScope/endNotifyScope");
    }
    // The refused call must not take the depth below zero, or the next begin would not count as
    // the outermost.
    EXPECT_EQ(history.notifyScopeDepth(), 0);
}

TEST_F(CommandHistoryTest, SelectionResetStopsAtTheNestingLimit)
{
    int calls = 0;
    zarn::GuardedObject view;
    // The slot starts another reset from inside the one being delivered, which would recurse
    // without end if the history did not stop it.
    history.selectionChanged.connect(&view, [&] {
        ++calls;
        history.notifySelectionReset();
    });
    history.notifySelectionReset();
    // The calls return normally once the limit is reached, and the depth unwinds to 0, so later
    // resets still work.
    EXPECT_EQ(calls, 101);
    EXPECT_EQ(history.notifyDepth(), 0u);
}

TEST(CommandHistoryLifetime, DestructionClearsAndLogsFailuresInsteadOfThrowing)
{
    zarn::test::ScopedMemoryLogger logger;
    Log log;
    {
        auto history = std::make_unique<zarn::CommandHistory>(true);
        history->addUndoCommand(std::make_unique<Edit>(&log, "A"));
        // Connected after the edit is recorded, so that the first signal to reach the slot is the
        // one sent during destruction.
        history->positionChanged.connect([] { throw std::runtime_error("view gone"); });
        // An exception leaving a destructor ends the program, so the history has to catch it and
        // write it to the log.
        EXPECT_NO_THROW(history.reset());
    }
    EXPECT_EQ(log, (Log{"~A"}));
    bool logged = false;
    // Both words must be on the same line, so an unrelated error does not satisfy the check.
    for (const std::string& line : logger.lines())
        logged = logged || (line.find("view gone") != std::string::npos && line.find("Error") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST(CommandHistoryLifetime, DestroyedThroughTheHandlerInterface)
{
    Log log;
    std::unique_ptr<zarn::UndoHandler> handler = std::make_unique<zarn::CommandHistory>();
    handler->addUndoCommand(std::make_unique<Edit>(&log, "A"));
    EXPECT_EQ(handler->position(), 1);
    // Deleting through the interface has to reach the history's own destructor; the "~A" line
    // shows that the entry was released.
    handler.reset();
    EXPECT_EQ(log, (Log{"~A"}));
}

TEST(CommandHistoryLifetime, InstanceIsOneStrictHistory)
{
    zarn::CommandHistory& history = zarn::CommandHistory::instance();
    EXPECT_EQ(&history, &zarn::CommandHistory::instance());
    EXPECT_TRUE(history.isStrict());
    // A counted handle taken and dropped by a view leaves the instance alive.
    {
        // The handle's release at the end of the block must not bring the count to zero and delete
        // the shared instance.
        zarn::RefCountedGuardedPtr<zarn::Model> view(&history);
    }
    // Compared with entryCount and not a fixed number, since the instance is shared by everything
    // in the process.
    EXPECT_EQ(history.rowCount(), static_cast<int>(history.entryCount()) + 1);
}

// The interface's own bodies, kept by handlers that lack the operations.
class MinimalHandler : public zarn::UndoHandler {
public:
    // These overrides do nothing. openPriorUndoMacro, position, setPosition and combineUndo are
    // left out, so the test below reaches the versions in UndoHandler.
    void addListener(zarn::UndoHandlerListener*) override {}
    void removeListener(zarn::UndoHandlerListener*) override {}
    bool clear() override { return true; }
    void undo() override {}
    void redo() override {}
    void addUndoCommand(std::unique_ptr<zarn::Command>&&) override {}
    zarn::MacroCommand* beginUndoMacro(std::unique_ptr<zarn::MacroCommand>&&) override { return nullptr; }
    zarn::MacroCommand* beginUndoMacro(const zarn::String&) override { return nullptr; }
    void endUndoMacro(const zarn::String&) override {}
    void endUndoMacro() override {}
    bool isUndoMacroOpen() const override { return false; }
    bool isExecuting() const override { return false; }
    void discardRedo() override {}
    uint64_t stateId() const override { return 0; }
};

TEST(UndoHandlerTest, DefaultsRefuseJumpsAndFolds)
{
    MinimalHandler handler;
    EXPECT_FALSE(handler.openPriorUndoMacro());
    EXPECT_EQ(handler.position(), 0);
    // Both calls must fail with the same error instead of silently doing nothing, while the two
    // queries above give neutral answers.
    for (const auto& call : {std::function<void()>([&] { handler.setPosition(1); }),
                             std::function<void()>([&] { handler.combineUndo(0, u"x"); })}) {
        try {
            call();
            ADD_FAILURE() << "unsupported operation accepted";
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), "UndoHandler: Unsupported operation");
        }
    }
}

TEST(ModelSelectionTest, CurrentIndexAndRows)
{
    zarn::ModelSelection selection;
    EXPECT_TRUE(selection.isEmpty());
    // Reading past the end gives an invalid index and does not throw.
    EXPECT_FALSE(selection.at(0).isValid());
    EXPECT_FALSE(selection.current().isValid());
    // add returns whether the selection grew, so an invalid or an already selected index gives
    // false.
    EXPECT_FALSE(selection.add(zarn::ModelIndex::invalid()));
    EXPECT_TRUE(selection.add(zarn::ModelIndex(3, 0)));
    EXPECT_FALSE(selection.add(zarn::ModelIndex(3, 0)));
    EXPECT_TRUE(selection.add(zarn::ModelIndex(1, 1)));
    EXPECT_TRUE(selection.add(zarn::ModelIndex(3, 2)));
    // The whole column 2 already holds the selected (3, 2).
    EXPECT_FALSE(selection.add(zarn::ModelIndex(-1, 2)));
    // Row -1 stands for a whole column; it is accepted here because nothing in column 3 is
    // selected yet.
    EXPECT_TRUE(selection.add(zarn::ModelIndex(-1, 3)));
    // The rows come sorted and once each: 3 was added in two columns, and the -1 of the whole
    // column is left out.
    EXPECT_EQ(selection.uniqueRows(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(selection.at(4).isValid());

    // Replaces all four selected indexes with this one, which becomes both current and anchor.
    selection.setCurrent(zarn::ModelIndex(2, INT_MAX));
    EXPECT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.current(), zarn::ModelIndex(2, INT_MAX));
    EXPECT_EQ(selection.anchor(), zarn::ModelIndex(2, INT_MAX));
    EXPECT_TRUE(zarn::ModelSelection(zarn::ModelIndex::invalid()).isEmpty());
}

TEST(ModelIndexTest, RootValueAndColumnWord)
{
    const zarn::ModelIndex root;
    EXPECT_TRUE(root.isRoot());
    EXPECT_FALSE(root.isValid());
    EXPECT_EQ(root.row(), -1);
    EXPECT_EQ(root.column(), INT_MAX);
    // Column -1 reads back as INT_MAX, so this equals a default index.
    EXPECT_EQ(zarn::ModelIndex(-1, -1), root);

    struct Node : zarn::ModelPrivate {};
    zarn::RCPtr<Node> node(new Node);
    const zarn::ModelIndex withNode(-1, -1, node.get());
    // A node makes an index valid even when its row and column are those of the root.
    EXPECT_TRUE(withNode.isValid());
    EXPECT_EQ(withNode.columnWord(), 0xFFFFFFFFu);
    // One reference is held by the smart pointer and one by the index. The copy below makes three,
    // and moving that copy adds none.
    EXPECT_EQ(node->referenceCount(), 2);
    zarn::ModelIndex moved(withNode);
    zarn::ModelIndex target(std::move(moved));
    EXPECT_EQ(node->referenceCount(), 3);
    EXPECT_FALSE(moved.hasNode());
    // A column with bit 30 set reads as negative when signed: 2^30 - 2^31 = -2^30.
    EXPECT_EQ(zarn::ModelIndex(0, 1 << 30).signedColumn(), -(1 << 30));
}

TEST(ModelIndexTest, SetRowFollowsTheModelOrRefusesAStrayNode)
{
    zarn::ModelIndex plain(2, 0);
    plain.setRow(5, nullptr);
    EXPECT_EQ(plain, zarn::ModelIndex(5, 0));

    struct Node : zarn::ModelPrivate {};
    zarn::RCPtr<Node> node(new Node);
    zarn::ModelIndex carried(2, 0, node.get());
    // Setting the row it already has is accepted without a model, as the node still fits.
    carried.setRow(2, nullptr);
    try {
        carried.setRow(3, nullptr);
        ADD_FAILURE() << "moved an index with a node without its model";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "ModelIndex::setRow suspicious state");
    }
    // The refused call must leave the old row, or row and node would no longer belong together.
    EXPECT_EQ(carried.row(), 2);

    // With a model the index is rebuilt by it: a flat model carries no node.
    zarn::CommandHistory model;
    carried.setRow(3, &model);
    EXPECT_EQ(carried, zarn::ModelIndex(3, 0));
    // The rebuilt index let go of its node, so only the smart pointer still holds it.
    EXPECT_EQ(node->referenceCount(), 1);
}

TEST(ModelTest, BaseAnswersOfAModelWithoutSource)
{
    struct Bare : zarn::Model {};
    Bare model;
    const zarn::ModelIndex cell(0, 0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_TRUE(model.text(cell, zarn::kDisplayRole).empty());
    EXPECT_EQ(model.flags(cell), zarn::kDefaultModelFlags);
    EXPECT_FALSE(model.hasChildren(cell));
    EXPECT_TRUE(model.parent(cell).isRoot());
    // The model has no rows, so even row 0 is out of range.
    EXPECT_FALSE(model.isValidIndex(cell));

    Log events;
    model.rowsInserted.connect([&](const zarn::ModelIndex& parent, int first, int last) {
        events.push_back("inserted " + std::to_string(parent.row()) + " " + std::to_string(first) + ".." +
                         std::to_string(last));
    });
    model.reset.connect([&] { events.push_back("reset"); });
    model.selectionChanged.connect(
        [&](const zarn::ModelSelection& s) { events.push_back(s.isEmpty() ? "clear" : "select"); });
    model.notifyRowsInserted(zarn::ModelIndex::invalid(), 0, 2);
    model.notifyReset();
    model.notifySelection(zarn::ModelSelection(cell));
    // notifyReset sends two signals, the reset and then an empty selection, which gives the
    // "clear" after "reset". An invalid parent shows as row -1.
    EXPECT_EQ(events, (Log{"inserted -1 0..2", "reset", "clear", "select"}));
}

} // namespace
