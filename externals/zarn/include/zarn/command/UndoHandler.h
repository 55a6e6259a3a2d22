#pragma once
// The interface through which documents record undoable commands, group them
// into macros and move through their undo history, and its observer.

#include <cstdint>
#include <memory>

#include "zarn/command/Command.h"
#include "zarn/command/MacroCommand.h"
#include "zarn/base/String.h"

namespace zarn {

// Told when a handler starts and finishes a batch of changes, so that it can
// hold back its own change notifications until the batch is over.
class UndoHandlerListener {
public:
    virtual ~UndoHandlerListener();
    virtual void onBeginNotifyScope() = 0;
    virtual void onEndNotifyScope() = 0;
};

class UndoHandler {
public:
    virtual ~UndoHandler();

    virtual void addListener(UndoHandlerListener* listener) = 0;
    virtual void removeListener(UndoHandlerListener* listener) = 0;
    virtual bool clear() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Records a command that has already been performed, moving it out of the
    // holder. A handler that declines it without an error leaves it in the
    // holder, and the caller destroys it. On a throw with the command still in
    // the holder nothing was recorded and the handler is as it was, so the
    // caller can still undo the edit; a holder emptied before a throw means
    // the command was recorded and only telling the views failed. Only a
    // holder of exactly std::unique_ptr<Command> gets the command back: one of
    // a derived type is converted into a temporary, which destroys it.
    virtual void addUndoCommand(std::unique_ptr<Command>&& command) = 0;
    // Opens the macro, taking it from the holder; a handler that does not take
    // it leaves it there and answers null.
    virtual MacroCommand* beginUndoMacro(std::unique_ptr<MacroCommand>&& macro) = 0;
    // Opens a new empty macro with that name.
    virtual MacroCommand* beginUndoMacro(const String& name) = 0;
    // Names the innermost open macro, then closes it.
    virtual void endUndoMacro(const String& name) = 0;
    virtual void endUndoMacro() = 0;
    virtual bool isUndoMacroOpen() const = 0;
    virtual bool isExecuting() const = 0;
    // Reopens the last done macro; false when the handler cannot.
    virtual bool openPriorUndoMacro();
    // Throws zarn::InternalException "UndoHandler: Unsupported operation".
    virtual void setPosition(int position);
    virtual int position() const;
    virtual void discardRedo() = 0;
    // Throws zarn::InternalException "UndoHandler: Unsupported operation".
    virtual void combineUndo(unsigned int startIndex, const String& name);
    // Identifies the current state: equal ids mean the same document state.
    virtual uint64_t stateId() const = 0;
};

} // namespace zarn
