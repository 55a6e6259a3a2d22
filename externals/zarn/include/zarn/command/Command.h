#pragma once
// An undoable edit: it can do itself again, undo itself and name itself in the
// undo history. A command has one owner at a time: its creator, a macro or a
// history entry; handing it over moves the ownership.

#include "zarn/base/String.h"

namespace zarn {

class Command {
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command();

    // Performs the edit (again).
    virtual void redo() = 0;
    // Reverts the edit.
    virtual void undo() = 0;
    // Tries to absorb the command done just before this one; true means earlier
    // is now empty and the caller destroys it.
    virtual bool mergeWith(Command* earlier);
    // The label shown in the history and in the Undo and Redo menu items.
    virtual String text() const = 0;
};

} // namespace zarn
