/*
 * Checks how undo scopes group edits of a setup into steps of a command history: when a scope
 * opens a macro, when it joins one, and what its closing leaves behind. The fixture opens a
 * freshly written setup file as a model, attaches a history, and edits by renaming the channel
 * that starts out as "a". A scope closes at the end of its block, so most tests open it in an
 * inner block and read the history after the brace. An undo then shows which edits shared a step.
 */
#include "SetupTestDocument.h"

#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace setuptest;
using zarn::RCPtr;

namespace {

class SetupUndoScopeTest : public zarn::test::TempDirTest {
protected:
    SetupUndoScopeTest() : TempDirTest("setup-scopes") {}

    void SetUp() override
    {
        model = SetupModel::create(writeSetupFile(*this));
        // Attached after the file has been opened, so each test begins with an empty history and
        // entry 0 is the first step it makes.
        model->setUndoHandler(&history);
        channel = model->rootItem()->item(kChannelTid, 0);
    }
    void TearDown() override
    {
        model->setUndoHandler(nullptr);
        // The flag belongs to no model, so one left set by a failing test would change how a scope
        // in the next test opens.
        SetupUndoScope::forceNewMacroFlag() = false;
    }

    void edit(const char* name) { EXPECT_TRUE(channel->setUtf8(kNameVid, name)); }
    std::string name() const { return utf8(*channel); }
    zarn::String entryText(size_t entry) const { return history.entryCommand(entry)->text(); }

    // Declared before the model and therefore destroyed after it, because the model is given this
    // object's address as its undo handler.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> channel;
};

} // namespace

// A scope constructed with a name opens a macro even inside another one, while the labelled form
// joins and stays inactive. Either way only the outermost macro becomes an entry, so a single undo
// goes from "3" straight back to "a".
TEST_F(SetupUndoScopeTest, NestedScopesFoldIntoTheOutermostLabel)
{
    {
        SetupUndoScope outer(*model, u"Load log setup");
        edit("1");
        {
            SetupUndoScope inner = SetupModel::UndoScope(*model, "Clear log setup");
            EXPECT_FALSE(inner.isActive());
            edit("2");
        }
        {
            SetupUndoScope named(*model, u"Inner named");
            EXPECT_TRUE(named.isActive());
            edit("3");
        }
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Load log setup"));
    history.undo();
    EXPECT_EQ(name(), "a");
}

// A labelled scope that opens names its step with the label; inside an
// open macro it joins, unless a fresh macro is forced.
TEST_F(SetupUndoScopeTest, ALabelledScopeNamesTheStepItOpens)
{
    {
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Set Loop Logging");
        EXPECT_TRUE(scope.isActive());
        edit("1");
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Set Loop Logging"));
    {
        SetupUndoScope outer(*model, u"Unshare sensor");
        // The flag asks for one fresh macro. The next labelled scope uses it up and clears it, so
        // inner is active although outer is already open.
        SetupUndoScope::forceNewMacroFlag() = true;
        SetupUndoScope inner = SetupModel::UndoScope(*model, "Function table");
        EXPECT_TRUE(inner.isActive());
        EXPECT_FALSE(SetupUndoScope::forceNewMacroFlag());
        edit("2");
    }
    // The forced macro still lies within the outer step, so this undo removes "2" and stops at the
    // "1" of the earlier step.
    history.undo();
    EXPECT_EQ(name(), "1");
}

// A macro that is still empty at its close is dropped, so a caller may open a scope before knowing
// whether anything will change.
TEST_F(SetupUndoScopeTest, AScopeThatChangedNothingLeavesNoStep)
{
    {
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Set Loop Logging");
        EXPECT_TRUE(scope.isActive());
    }
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(history.isUndoMacroOpen());
}

TEST_F(SetupUndoScopeTest, TheItemFormTakesTheItemsDocument)
{
    {
        SetupUndoScope scope = SetupModel::UndoScope(channel, "Set CAN transmit signal source channel");
        edit("x");
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Set CAN transmit signal source channel"));
    // A null item has no document to open the scope on, and this is reported by a throw instead of
    // an inert scope.
    EXPECT_THROW(SetupModel::UndoScope(RCPtr<SetupItem>(), "x"), zarn::InternalException);
}

// Unwinding closes the macro but does not revert it: "half" stays in the document as an ordinary
// step until someone undoes it. SetupUndoStep::run is the form that takes a failed edit back.
TEST_F(SetupUndoScopeTest, AnExceptionInTheBlockStillEndsOneStep)
{
    try {
        SetupUndoScope scope(*model, u"Failing edit");
        edit("half");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(history.isUndoMacroOpen());
    ASSERT_EQ(history.entryCount(), 1u);
    history.undo();
    EXPECT_EQ(name(), "a");
}

// State 2 is an unnamed scope that found no step to continue and opened a macro of its own. When
// it closes after an edit, the edit stays in the document but the history is emptied, so "auto"
// can't be undone.
TEST_F(SetupUndoScopeTest, AFreshUnnamedScopeThatRecordedClearsTheHistory)
{
    {
        SetupUndoScope unnamed(*model, SetupUndoScope::Unnamed);
        EXPECT_EQ(unnamed.state(), 2);
        edit("auto");
    }
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(name(), "auto");
    EXPECT_EQ(history.baseRowText(), zarn::String(u"Automatic Fixes Applied"));

    // One that recorded nothing clears nothing.
    {
        SetupUndoScope user(*model, u"User");
        edit("user");
    }
    {
        SetupUndoScope unnamed(*model, SetupUndoScope::Unnamed);
    }
    EXPECT_EQ(history.entryCount(), 1u);
}

// State 1 is an unnamed scope that adds to the newest step. The count stays at 1 and the name
// stays "User", and one undo restores both channels, "a" and "b".
TEST_F(SetupUndoScopeTest, AnUnnamedScopeContinuesTheNewestStep)
{
    {
        SetupUndoScope user(*model, u"User");
        edit("user");
    }
    {
        SetupUndoScope unnamed(*model, SetupUndoScope::Unnamed);
        EXPECT_EQ(unnamed.state(), 1);
        EXPECT_TRUE(model->rootItem()->item(kChannelTid, 1)->setUtf8(kNameVid, "follow"));
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"User"));
    history.undo();
    EXPECT_EQ(name(), "a");
    EXPECT_EQ(utf8(*model->rootItem()->item(kChannelTid, 1)), "b");
}

TEST_F(SetupUndoScopeTest, AnUnnamedScopeInsideAnOpenMacroAddsNoStep)
{
    {
        SetupUndoScope outer(*model, u"Outer");
        {
            SetupUndoScope unnamed(*model, SetupUndoScope::Unnamed);
            edit("inner");
        }
        EXPECT_TRUE(history.isUndoMacroOpen());
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Outer"));
}

TEST_F(SetupUndoScopeTest, AnInertScopeOpensOnlyWhenActivated)
{
    {
        SetupUndoScope inert(*model, SetupUndoScope::Inert);
        EXPECT_FALSE(inert.isActive());
        EXPECT_FALSE(history.isUndoMacroOpen());
    }
    EXPECT_EQ(history.entryCount(), 0u);
    {
        SetupUndoScope inert(*model, SetupUndoScope::Inert);
        // Activation opens the macro late, under the unnamed rules, so with an empty history the
        // edit below ends up in no entry.
        inert.activate();
        EXPECT_TRUE(history.isUndoMacroOpen());
        edit("x");
    }
    EXPECT_EQ(history.entryCount(), 0u); // unnamed and fresh: not a user step
    // The mode is passed as a number, so an unknown one is caught only at run time, by the
    // constructor.
    EXPECT_EQ(zarn::test::thrownText([&] { SetupUndoScope(*model, 7); }), "Unrecognised SetupUndoScope mode");
}

TEST_F(SetupUndoScopeTest, OnlyTheMovedToScopeCloses)
{
    // Lives outside the block so that the macro can outlast the scope that opened it: source is
    // destroyed at the inner brace without closing anything.
    SetupUndoScope target(*model, SetupUndoScope::Inert);
    {
        SetupUndoScope source(*model, u"Moved");
        edit("x");
        target = std::move(source);
        EXPECT_FALSE(source.isActive());
    }
    EXPECT_TRUE(history.isUndoMacroOpen());
    SetupUndoScope moved(std::move(target));
    EXPECT_FALSE(target.isActive());
    moved.close();
    // A second close does nothing, so closing early does not clash with the close in the
    // destructor.
    moved.close();
    EXPECT_FALSE(history.isUndoMacroOpen());
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Moved"));
}

TEST_F(SetupUndoScopeTest, ScopesStayInertWhileUndoRunsOrRecordingIsSuspended)
{
    {
        SetupUndoScope scope(*model, u"Rename");
        edit("x");
    }
    // A listener that opens scopes while undo runs.
    struct Opener : SetupNodeListener {
        SetupModel* model = nullptr;
        std::vector<int> states;
        void onSetupNodeEvent(const SetupNodeEvent&) override
        {
            SetupUndoScope named(*model, u"During undo");
            SetupUndoScope labelled = SetupModel::UndoScope(*model, "Labelled");
            SetupUndoScope unnamed(*model, SetupUndoScope::Unnamed);
            states = {named.state(), labelled.state(), unnamed.state()};
        }
    } opener;
    opener.model = model.get();
    channel->addListener(&opener);
    // Undo writes the old name back, which calls the listener in the middle of the undo. All three
    // kinds of scope must report state 0 there, because a macro opened now would add to the
    // history while it is being replayed.
    history.undo();
    // The listener is a local object and the channel is edited again below, so it has to be taken
    // off first.
    channel->removeListener(&opener);
    EXPECT_EQ(opener.states, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(history.entryCount(), 1u);
    // One entry at position 0 means the step is undone but still there to redo.
    EXPECT_EQ(history.position(), 0);

    {
        SetupUndoSuspension off(*model);
        SetupUndoScope scope(*model, u"Suspended");
        EXPECT_FALSE(scope.isActive());
        edit("quiet");
    }
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(name(), "quiet");
}

// Closing with a counter reverts everything the scope recorded, on both channels, and leaves no
// entry for it. Only "Keep" remains, so the name returns to "kept" and not to "a".
TEST_F(SetupUndoScopeTest, CloseWithCounterTakesTheStepBackOut)
{
    {
        SetupUndoScope keep(*model, u"Keep");
        edit("kept");
    }
    SetupUndoScope scope(*model, u"Try");
    edit("1");
    EXPECT_TRUE(model->rootItem()->item(kChannelTid, 1)->setUtf8(kNameVid, "2"));
    scope.closeWithCounter();
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(name(), "kept");
    EXPECT_EQ(utf8(*model->rootItem()->item(kChannelTid, 1)), "b");
}

TEST_F(SetupUndoScopeTest, AGivenMacroBecomesTheStep)
{
    {
        SetupUndoScope scope(*model, std::make_unique<zarn::MacroCommand>(u"Given"));
        edit("x");
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Given"));
}

// Batching belongs to the scope and not to the history. Both edits reach the listener as one event
// after the close, and since the log reads the name at that moment it shows "y" and never "x".
TEST_F(SetupUndoScopeTest, WithoutAHistoryAScopeStillBatchesTheEvents)
{
    model->setUndoHandler(nullptr);
    EventLog log;
    channel->addListener(&log);
    {
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Rename");
        EXPECT_TRUE(scope.isActive());
        edit("x");
        edit("y");
        EXPECT_TRUE(log.lines.empty());
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{"y:34"});
    channel->removeListener(&log);
}

TEST_F(SetupUndoScopeTest, ADestructorThatCannotCloseLogsInsteadOfThrowing)
{
    zarn::test::ScopedMemoryLogger log;
    {
        SetupUndoScope scope(*model, u"Stuck");
        edit("x");
        // Closing while undo counts as running is refused.
        model->suspendRecording();
    }
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("cannot end an undo macro") != std::string::npos;
    }));
    // The failed close left the macro open. Recording has to resume before it can be ended by
    // hand, since ending it is refused until then.
    model->resumeRecording();
    EXPECT_TRUE(history.isUndoMacroOpen());
    history.endUndoMacro();
}

// An exception leaving a destructor during unwinding would terminate the program. The failed close
// is therefore only logged, and the caller still catches "edit failed".
TEST_F(SetupUndoScopeTest, AFailedCloseWhileUnwindingLeavesTheFirstErrorToTheCaller)
{
    zarn::test::ScopedMemoryLogger log;
    try {
        SetupUndoScope scope(*model, u"Stuck");
        edit("x");
        model->suspendRecording();
        throw std::runtime_error("edit failed");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "edit failed");
    }
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("SetupUndoScope: closing the undo macro") != std::string::npos;
    }));
    model->resumeRecording();
    history.endUndoMacro();
}

TEST_F(SetupUndoScopeTest, OpenOrJoinJoinsAnOpenMacroUnlessANewOneWasAskedFor)
{
    {
        SetupUndoScope outer = SetupUndoScope::openOrJoin(*model, u"Save Setup");
        EXPECT_TRUE(outer.isActive());
        edit("1");
        SetupUndoScope joined = SetupUndoScope::openOrJoin(*model, u"Create Screen 5");
        EXPECT_FALSE(joined.isActive());
        edit("2");
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Save Setup"));
    {
        SetupUndoScope outer = SetupUndoScope::openOrJoin(*model, u"Unshare sensor");
        SetupUndoScope::forceNewMacroFlag() = true;
        SetupUndoScope inner = SetupUndoScope::openOrJoin(*model, u"Create Screen 5");
        EXPECT_TRUE(inner.isActive());
        EXPECT_FALSE(SetupUndoScope::forceNewMacroFlag());
        edit("3");
    }
    // The forced inner macro sits inside the second step, so the undo goes from "3" to the "2"
    // that the joined scope wrote in the first.
    history.undo();
    EXPECT_EQ(name(), "2");
}

TEST_F(SetupUndoScopeTest, OpenOrJoinStaysInertWhileUndoRuns)
{
    struct Opener : SetupNodeListener {
        SetupModel* model = nullptr;
        // Starts as true, so the final check also fails if the listener was never called.
        bool active = true;
        void onSetupNodeEvent(const SetupNodeEvent&) override
        {
            active = SetupUndoScope::openOrJoin(*model, u"Save Setup").isActive();
        }
    } opener;
    {
        SetupUndoScope scope = SetupUndoScope::openOrJoin(*model, u"Rename");
        edit("1");
    }
    opener.model = model.get();
    channel->addListener(&opener);
    history.undo();
    channel->removeListener(&opener);
    EXPECT_FALSE(opener.active);
}

TEST_F(SetupUndoScopeTest, AStepThatFailsPartWayIsTakenBackWhole)
{
    edit("before");
    const int position = history.position();
    const auto failingEdit = [&](SetupUndoScope&) {
        edit("half");
        throw zarn::InternalException("the second write failed");
    };

    // The exception still reaches the caller, but only after the step's edits have been reverted.
    EXPECT_THROW(SetupUndoStep::run(*model, u"Rename", failingEdit), zarn::InternalException);
    EXPECT_EQ(name(), "before");
    EXPECT_EQ(history.position(), position) << "no step is left behind";
    EXPECT_FALSE(history.canRedo()) << "nor a step to redo";

    // Inside an outer step its opener decides.
    {
        SetupUndoScope outer(*model, u"Outer");
        // Here run does not own the step, so it passes the exception on and leaves "half" in
        // place. The outer scope then closes normally, which adds one step.
        EXPECT_THROW(SetupUndoStep::run(*model, u"Rename", failingEdit), zarn::InternalException);
        EXPECT_EQ(name(), "half");
    }
    EXPECT_EQ(history.position(), position + 1);

    SetupUndoStep::run(*model, u"Rename", [&](SetupUndoScope&) { edit("after"); });
    EXPECT_EQ(history.position(), position + 2);
    // The position counts the steps that are applied, so the newest of them is at position minus
    // one.
    EXPECT_EQ(entryText(history.position() - 1), u"Rename");
}
