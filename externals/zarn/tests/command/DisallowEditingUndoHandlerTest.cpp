#include "zarn/command/DisallowEditingUndoHandler.h"

#include <gtest/gtest.h>

#include <functional>

#include "zarn/command/MacroCommand.h"

using zarn::String;

namespace {

class CountingCommand : public zarn::Command {
public:
    explicit CountingCommand(int* runs) : runs_(runs) {}
    void redo() override { ++*runs_; }
    void undo() override { ++*runs_; }
    String text() const override { return String(u"edit"); }

private:
    int* runs_;
};

void expectUnsupported(const std::function<void()>& call)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"UndoHandler: Unsupported operation");
    }
}

} // namespace

TEST(DisallowEditingUndoHandlerTest, BookkeepingPasses)
{
    DisallowEditingUndoHandler& handler = DisallowEditingUndoHandler::instance();
    EXPECT_EQ(&handler, &DisallowEditingUndoHandler::instance());
    handler.addListener(nullptr);
    handler.removeListener(nullptr);
    handler.undo();
    handler.redo();
    handler.discardRedo();
    EXPECT_TRUE(handler.clear());
    EXPECT_EQ(handler.position(), 0);
    EXPECT_FALSE(handler.isUndoMacroOpen());
    EXPECT_FALSE(handler.isExecuting());
    EXPECT_FALSE(handler.openPriorUndoMacro());
    EXPECT_EQ(handler.stateId(), 0u);
    expectUnsupported([&] { handler.setPosition(1); });
    expectUnsupported([&] { handler.combineUndo(0, String(u"x")); });
}

TEST(DisallowEditingUndoHandlerTest, EveryEditIsRefusedBeforeItRuns)
{
    zarn::UndoHandler& handler = DisallowEditingUndoHandler::instance();
    int runs = 0;
    const std::function<void()> edits[] = {
        [&] { handler.addUndoCommand(std::make_unique<CountingCommand>(&runs)); },
        [&] {
            auto macro = std::make_unique<zarn::MacroCommand>(String(u"macro"));
            macro->add(std::make_unique<CountingCommand>(&runs));
            handler.beginUndoMacro(std::move(macro));
        },
        [&] { handler.beginUndoMacro(String(u"named")); },
        [&] { handler.endUndoMacro(String(u"named")); },
        [&] { handler.endUndoMacro(); },
    };
    for (const auto& edit : edits) {
        try {
            edit();
            ADD_FAILURE() << "no exception";
        } catch (const EditingNotAllowedError& e) {
            EXPECT_EQ(e.message(), u"Editing of this object is not allowed");
        }
    }
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(handler.isUndoMacroOpen());
    EXPECT_EQ(handler.position(), 0);
}

TEST(DisallowEditingUndoHandlerTest, ARefusedCommandStaysWithTheCaller)
{
    int runs = 0;
    std::unique_ptr<zarn::Command> held = std::make_unique<CountingCommand>(&runs);
    EXPECT_THROW(DisallowEditingUndoHandler::instance().addUndoCommand(std::move(held)), EditingNotAllowedError);
    ASSERT_NE(held, nullptr);
    // The caller can still take the edit back.
    held->undo();
    EXPECT_EQ(runs, 1);
}
