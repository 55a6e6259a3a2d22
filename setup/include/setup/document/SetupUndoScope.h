#pragma once
// Groups the store changes of one edit into one undo step. A scope opens an
// undo macro on the document when it is made and closes it when it ends; it
// stays inert while undo or redo runs or recording is suspended, so undo
// itself never opens macros. Movable: only the moved-to scope closes.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/command/MacroCommand.h"

#include <cstdint>
#include <memory>

class Setup;
class SetupItem;

class SetupUndoScope {
public:
    enum Mode : int { Unnamed = 0, Inert = 1 };

    // Opens a macro of that name.
    SetupUndoScope(Setup& setup, const zarn::String& name);
    // The same on the item's document.
    SetupUndoScope(const zarn::RCPtr<SetupItem>& item, const zarn::String& name);
    // Opens the macro given, which becomes the step; a macro not taken is destroyed.
    SetupUndoScope(Setup& setup, std::unique_ptr<zarn::MacroCommand> macro);
    // Unnamed: continues the newest step when it can, else opens an unnamed
    // macro. Inert: opens nothing until activate(). Any other mode:
    // zarn::InternalException "Unrecognised SetupUndoScope mode".
    SetupUndoScope(Setup& setup, int mode);
    SetupUndoScope(SetupUndoScope&& other) noexcept;
    SetupUndoScope& operator=(SetupUndoScope&& other) noexcept;
    SetupUndoScope(const SetupUndoScope&) = delete;
    SetupUndoScope& operator=(const SetupUndoScope&) = delete;
    // Closes; a failure is logged, never thrown.
    ~SetupUndoScope();

    // A scope that joins the open macro, or begins one of the label when none
    // is open or a new one was asked for (openLabelled's rule); inert while
    // undo runs. The label names the macro, not the scope.
    static SetupUndoScope openOrJoin(Setup& setup, const zarn::String& label);

    // Whether the document can record now; the scope counts as active when so.
    bool canRecord();
    void beginNamed(const zarn::String& name);
    void beginNamedIfInactive(const zarn::String& name);
    void beginWithCommand(std::unique_ptr<zarn::MacroCommand> macro);
    void openUnnamed();
    // An inert scope opens as an unnamed one.
    void activate() { openUnnamed(); }
    // The labelled edit's rule: nothing while undo runs, or while a macro is
    // open unless an adjustment forces a fresh one; else a macro of the label.
    void openLabelled(const zarn::String& label);
    // The same with a label translated when the macro opens.
    void openLabelled(const char* label);
    // The name the macro takes when the scope closes.
    void setName(const zarn::String& name) { name_ = name; }
    // Ends the macro. A scope that opened its own unnamed macro and recorded
    // something clears the history: automatic changes are not undo steps.
    void close();
    // close(), then the history goes back to where it was when the scope was made.
    void closeWithCounter();

    bool isActive() const noexcept { return state_ != 0; }
    int state() const noexcept { return state_; }
    Setup* setup() const noexcept { return setup_; }

    // One process-wide flag: set when the document begins a macro of its own
    // (an adjustment); the next labelled opener opens a nested macro and clears it.
    static bool& forceNewMacroFlag() noexcept;

private:
    void init(Setup& setup);
    // openLabelled's rule: whether a macro of the label opens now.
    bool opensLabelled();

    Setup* setup_ = nullptr;
    uint8_t state_ = 0;
    zarn::String name_;
    int undoCounter_ = -1;
};

// Runs fn(scope) inside one undo step of the label. When fn throws part-way,
// the half it wrote is taken back whole before the exception goes on, so a
// failed edit leaves neither a change nor a step; a step that joins an outer
// one leaves that to its opener.
class SetupUndoStep {
public:
    template <class Fn>
    static void run(Setup& setup, const zarn::String& label, Fn&& fn)
    {
        const bool outermost = !macroOpen(setup);
        const uint32_t before = position(setup);
        SetupUndoScope scope(setup, label);
        try {
            fn(scope);
        } catch (...) {
            if (outermost)
                takeBack(scope, before);
            throw;
        }
    }

private:
    static bool macroOpen(Setup& setup);
    static uint32_t position(Setup& setup);
    static void takeBack(SetupUndoScope& scope, uint32_t position) noexcept;
};

// Turns recording off for its lifetime; scopes made meanwhile stay inert.
class SetupUndoSuspension {
public:
    explicit SetupUndoSuspension(Setup& setup);
    ~SetupUndoSuspension();
    SetupUndoSuspension(const SetupUndoSuspension&) = delete;
    SetupUndoSuspension& operator=(const SetupUndoSuspension&) = delete;

private:
    Setup& setup_;
};
