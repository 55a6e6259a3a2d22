#pragma once
// The application-wide undo history. It is also a one-column list model: row 0
// stands for the state before the first entry, row k for entry k-1, so an
// undo-history panel shows one row per undo step and the current row is the
// number of done entries.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zarn/command/Command.h"
#include "zarn/command/MacroCommand.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/command/UndoHandler.h"

namespace zarn {

class CommandHistory : public Model, public UndoHandler {
public:
    // The one history of the program, built on first use with strict set; it
    // lives until process exit (or until the last counted handle goes).
    static CommandHistory& instance();

    // With strict set, recording or macro changes from inside a running
    // command throw; without it they are ignored.
    explicit CommandHistory(bool strict = false);
    // Clears (views hear of it); failures are logged, never thrown.
    ~CommandHistory() override;

    // UndoHandler
    void addListener(UndoHandlerListener* listener) override;
    void removeListener(UndoHandlerListener* listener) override;
    bool clear() override;
    // Undo and redo do nothing while a macro is open. A command that throws
    // leaves the position where it was; the error goes on to the caller.
    void undo() override;
    void redo() override;
    // While a command runs, a strict history throws std::domain_error and any
    // other declines the command (it stays in the holder, so the caller sees
    // it was not recorded). A listener that refuses to open the notify scope
    // leaves command and history as they were.
    void addUndoCommand(std::unique_ptr<Command>&& command) override;
    MacroCommand* beginUndoMacro(std::unique_ptr<MacroCommand>&& macro) override;
    MacroCommand* beginUndoMacro(const String& name) override;
    void endUndoMacro(const String& name) override;
    void endUndoMacro() override;
    bool isUndoMacroOpen() const override { return !openMacros_.empty(); }
    bool isExecuting() const override { return executing_; }
    bool openPriorUndoMacro() override;
    // Undoes or redoes until the position is reached. A position outside
    // 0..entryCount() is refused with zarn::InternalException; when a command
    // fails on the way, the history stays after the last step that succeeded.
    void setPosition(int position) override;
    int position() const override { return static_cast<int>(position_); }
    void discardRedo() override;
    // Hands over the done entries, oldest first, and clears the history: a
    // document made with a history of its own brings its steps to another.
    // Nothing while a macro is open or a command runs.
    std::vector<std::unique_ptr<Command>> takeUndoCommands();
    // Folds the done entries from startIndex on into one macro under the name.
    void combineUndo(unsigned int startIndex, const String& name) override;
    uint64_t stateId() const override;

    bool canUndo() const noexcept { return position_ != 0; }
    bool canRedo() const noexcept { return position_ < entries_.size(); }
    std::size_t entryCount() const noexcept { return entries_.size(); }
    // Id and command of an entry; the command is null while
    // openPriorUndoMacro holds it out.
    uint64_t entryId(std::size_t entry) const { return entries_.at(entry).id; }
    const Command* entryCommand(std::size_t entry) const { return entries_.at(entry).command.get(); }
    bool isStrict() const noexcept { return strict_; }
    void setStrict(bool strict) noexcept { strict_ = strict; }

    // Row `position`, no column, no node.
    ModelIndex currentIndex() const;
    // Listeners hear onBeginNotifyScope when the outermost scope opens and
    // onEndNotifyScope when it closes.
    void beginNotifyScope();
    void endNotifyScope();
    int notifyScopeDepth() const noexcept { return notifyDepth_; }
    const String& baseRowText() const noexcept { return baseRowText_; }
    void setBaseRowText(const String& text);
    // Emits positionChanged with a selection of the current index only.
    void emitPosition();
    // A view's selection moves the history to the row of its first index.
    void onViewSelection(const ModelSelection& selection);

    // Model: one column; rows = entries + 1.
    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent) const override;
    ModelFlags flags(const ModelIndex& index) const override;
    using Model::rowCount;

    Signal<const ModelSelection&> positionChanged;

private:
    struct Entry {
        std::unique_ptr<Command> command;
        uint64_t id = 0;
    };

    template <typename Body>
    void inNotifyScope(Body&& body);
    template <typename Call>
    void walkListeners(Call&& call);
    void resetSelection();
    bool isOpenMacro(const MacroCommand* macro) const noexcept;
    void runCommand(bool undoing);

    std::vector<Entry> entries_;
    uint64_t idCounter_ = 0;
    uint64_t baseId_ = 0;
    std::vector<std::unique_ptr<MacroCommand>> openMacros_;
    uint32_t position_ = 0;
    bool executing_ = false;
    bool resettingSelection_ = false;
    bool strict_ = false;
    int notifyDepth_ = 0;
    bool notifying_ = false;
    // Not owned; an entry is emptied when its listener leaves during a walk.
    std::vector<UndoHandlerListener*> listeners_;
    String baseRowText_;
};

} // namespace zarn
