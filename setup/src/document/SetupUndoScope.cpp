/*
 * Groups edits to a setup into undo macros that end with the scope object. A scope stores the
 * setup and its current undo index, then opens a macro or stays inert. From then on state_ says
 * what close() owes: 0 nothing, 1 a macro to end, 2 a macro that openUnnamed() had to begin anew.
 * While the setup is executing undo no macro is begun, so the scope does nothing at its end.
 */
#include <setup/document/SetupUndoScope.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupModel.h>

#include "document/CurrentFailure.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <utility>

// One flag for the whole process, handed out by reference so that callers can set it; the next
// labelled open that goes ahead resets it to false.
bool& SetupUndoScope::forceNewMacroFlag() noexcept
{
    static bool flag = false;
    return flag;
}

void SetupUndoScope::init(Setup& setup)
{
    setup_ = &setup;
    state_ = 0;
    name_ = zarn::String();
    undoCounter_ = static_cast<int>(setup.undoIndex());
}

SetupUndoScope::SetupUndoScope(Setup& setup, const zarn::String& name)
{
    init(setup);
    beginNamed(name);
}

SetupUndoScope::SetupUndoScope(const zarn::RCPtr<SetupItem>& item, const zarn::String& name)
{
    if (!item)
        throw zarn::InternalException(zarn::String(u"No setup object for undo scope."));
    init(*item->setup());
    beginNamed(name);
}

SetupUndoScope::SetupUndoScope(Setup& setup, std::unique_ptr<zarn::MacroCommand> macro)
{
    init(setup);
    beginWithCommand(std::move(macro));
}

SetupUndoScope::SetupUndoScope(Setup& setup, int mode)
{
    init(setup);
    if (mode == Inert)
        return;
    if (mode != Unnamed)
        throw zarn::InternalException(zarn::String(u"Unrecognised SetupUndoScope mode"));
    openUnnamed();
}

// The duty to end the macro moves with the state: the source drops to 0, so its destructor ends
// nothing.
SetupUndoScope::SetupUndoScope(SetupUndoScope&& other) noexcept
    : setup_(other.setup_), state_(std::exchange(other.state_, 0)), name_(std::move(other.name_)),
      undoCounter_(other.undoCounter_)
{
}

SetupUndoScope& SetupUndoScope::operator=(SetupUndoScope&& other) noexcept
{
    if (this != &other) {
        // The macro already held must end before the fields are overwritten, or nothing would be
        // left to end it.
        logFailures("SetupUndoScope: closing before a move", [this] { close(); });
        setup_ = other.setup_;
        state_ = std::exchange(other.state_, 0);
        name_ = std::move(other.name_);
        undoCounter_ = other.undoCounter_;
    }
    return *this;
}

SetupUndoScope::~SetupUndoScope()
{
    // Destructors end scopes, also while unwinding: a failure is logged, never thrown.
    logFailures("SetupUndoScope: closing the undo macro", [this] { close(); });
}

// Sets state_ as well as answering. A caller must put it back to 0 if beginning the macro throws,
// or close() would end a macro that never began.
bool SetupUndoScope::canRecord()
{
    state_ = setup_->isUndoExecuting() ? 0 : 1;
    return state_ != 0;
}

void SetupUndoScope::beginNamed(const zarn::String& name)
{
    if (!canRecord())
        return;
    name_ = name;
    try {
        setup_->beginUndoMacro(name);
    } catch (...) {
        state_ = 0;
        throw;
    }
}

void SetupUndoScope::beginNamedIfInactive(const zarn::String& name)
{
    if (state_ == 0)
        beginNamed(name);
}

void SetupUndoScope::beginWithCommand(std::unique_ptr<zarn::MacroCommand> macro)
{
    if (!canRecord())
        return;
    try {
        setup_->beginUndoMacro(std::move(macro));
    } catch (...) {
        state_ = 0;
        throw;
    }
}

void SetupUndoScope::openUnnamed()
{
    if (state_ != 0 || !canRecord())
        return;
    try {
        // A successful reopen leaves state_ at 1. Otherwise a macro with an empty name begins
        // under state 2, which makes close() compare undo indexes.
        if (!setup_->reopenUndoMacro()) {
            state_ = 2;
            setup_->beginUndoMacro(zarn::String());
        }
    } catch (...) {
        state_ = 0;
        throw;
    }
}

SetupUndoScope SetupUndoScope::openOrJoin(Setup& setup, const zarn::String& label)
{
    SetupUndoScope scope(setup, Inert);
    scope.openLabelled(label);
    return scope;
}

bool SetupUndoScope::opensLabelled()
{
    if (state_ != 0 || setup_->isUndoExecuting())
        return false;
    bool& forceNew = forceNewMacroFlag();
    const zarn::UndoHandler* history = setup_->undoHandler();
    // An open macro takes in the labelled edits, and this scope stays at 0 so that it does not end
    // a macro it did not begin.
    if (history && history->isUndoMacroOpen() && !forceNew)
        return false;
    forceNew = false;
    return true;
}

void SetupUndoScope::openLabelled(const zarn::String& label)
{
    if (!opensLabelled())
        return;
    // The state changes only after the call, so a throw leaves the scope inactive without a catch
    // block.
    setup_->beginUndoMacro(label);
    state_ = 1;
}

void SetupUndoScope::openLabelled(const char* label)
{
    // Most labelled scopes join an open macro: the label is translated only
    // for one that opens.
    if (!opensLabelled())
        return;
    setup_->beginUndoMacro(zarn::translate(label).str());
    state_ = 1;
}

void SetupUndoScope::close()
{
    if (state_ == 0)
        return;
    // Cleared before the calls below, so a further close() does nothing, even after one of them
    // throws.
    const uint8_t was = std::exchange(state_, 0);
    if (name_.empty())
        setup_->endUndoMacro();
    else
        setup_->endUndoMacro(name_);
    // With state 2 and a stored counter of 5, an index of 6 after the macro ends clears the
    // history, while 5 keeps it.
    if (was == 2 && static_cast<int>(setup_->undoIndex()) != undoCounter_)
        setup_->clearUndoHistory();
}

void SetupUndoScope::closeWithCounter()
{
    close();
    // The index is put back even when the scope was inactive and close() had nothing to end.
    setup_->setUndoIndex(undoCounter_);
}

bool SetupUndoStep::macroOpen(Setup& setup)
{
    const zarn::UndoHandler* handler = setup.undoHandler();
    return handler && handler->isUndoMacroOpen();
}

uint32_t SetupUndoStep::position(Setup& setup)
{
    return setup.undoIndex();
}

void SetupUndoStep::takeBack(SetupUndoScope& scope, uint32_t position) noexcept
{
    logFailures("SetupUndoStep: taking back a failed edit", [&] {
        // Closing comes first, so the index is compared with this scope's macro already ended.
        scope.close();
        if (Setup* setup = scope.setup(); setup && setup->undoIndex() != position)
            setup->setUndoIndex(static_cast<int>(position));
    });
}

SetupUndoSuspension::SetupUndoSuspension(Setup& setup) : setup_(setup)
{
    setup_.suspendRecording();
}

SetupUndoSuspension::~SetupUndoSuspension()
{
    logFailures("SetupUndoSuspension: resuming undo", [this] { setup_.resumeRecording(); });
}
