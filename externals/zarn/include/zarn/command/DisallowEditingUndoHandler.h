#pragma once
// The undo handler of documents that must not be edited (the default setup
// kept for comparisons): bookkeeping calls pass, recording an edit throws.

#include "zarn/base/Exception.h"
#include "zarn/command/UndoHandler.h"

// Someone tried to edit an object that refuses edits: a programming error.
class EditingNotAllowedError : public zarn::InternalException {
public:
    EditingNotAllowedError();
};

class DisallowEditingUndoHandler : public zarn::UndoHandler {
public:
    // The one handler of the process.
    static DisallowEditingUndoHandler& instance();

    void addListener(zarn::UndoHandlerListener*) override {}
    void removeListener(zarn::UndoHandlerListener*) override {}
    bool clear() override { return true; }
    void undo() override {}
    void redo() override {}
    // The five below throw EditingNotAllowedError; the command or macro stays
    // with the caller.
    void addUndoCommand(std::unique_ptr<zarn::Command>&& command) override;
    zarn::MacroCommand* beginUndoMacro(std::unique_ptr<zarn::MacroCommand>&& macro) override;
    zarn::MacroCommand* beginUndoMacro(const zarn::String& name) override;
    void endUndoMacro(const zarn::String& name) override;
    void endUndoMacro() override;
    bool isUndoMacroOpen() const override { return false; }
    bool isExecuting() const override { return false; }
    bool openPriorUndoMacro() override { return false; }
    void discardRedo() override {}
    uint64_t stateId() const override { return 0; }
};
