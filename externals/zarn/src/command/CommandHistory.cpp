#include "zarn/command/CommandHistory.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

// Logs the exception being handled; for places that must not throw.
void logCurrentException(const char* where) noexcept
{
    try {
        try {
            throw;
        } catch (const Exception& e) {
            logging::error(where, ": ", e.message());
        } catch (const std::exception& e) {
            logging::error(where, ": ", e.what());
        } catch (...) {
            logging::error(where, ": <catch all>");
        }
    } catch (...) {
        // Logging itself failed: nothing more can be done here.
    }
}

// Sets the flag for a command run; only the scope that set it clears it.
class ExecutingScope {
public:
    explicit ExecutingScope(bool& flag) noexcept : flag_(flag), set_(!flag) { flag_ = true; }
    ~ExecutingScope()
    {
        if (set_)
            flag_ = false;
    }
    ExecutingScope(const ExecutingScope&) = delete;
    ExecutingScope& operator=(const ExecutingScope&) = delete;

private:
    bool& flag_;
    bool set_;
};

} // namespace

CommandHistory& CommandHistory::instance()
{
    // Held through a counted handle: views that take counted handles on the
    // model must not be able to delete a static object.
    static const RefCountedGuardedPtr<CommandHistory> history(new CommandHistory(true));
    return *history;
}

CommandHistory::CommandHistory(bool strict) : strict_(strict), baseRowText_(translate(u"Original State")) {}

CommandHistory::~CommandHistory()
{
    try {
        clear();
    } catch (...) {
        logCurrentException("CommandHistory: clearing the history on destruction failed");
    }
}

// --- listeners and notify scopes -------------------------------------------------

void CommandHistory::addListener(UndoHandlerListener* listener)
{
    if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    listeners_.push_back(listener);
}

void CommandHistory::removeListener(UndoHandlerListener* listener)
{
    if (listener == nullptr)
        return;
    if (notifying_)
        std::replace(listeners_.begin(), listeners_.end(), listener, static_cast<UndoHandlerListener*>(nullptr));
    else
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <typename Call>
void CommandHistory::walkListeners(Call&& call)
{
    const bool wasNotifying = std::exchange(notifying_, true);
    // Every listener hears the call even when one of them fails; the first
    // failure goes on afterwards. The list may grow during the walk.
    std::exception_ptr failure;
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        UndoHandlerListener* listener = listeners_[i];
        if (listener == nullptr)
            continue;
        try {
            call(*listener);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    notifying_ = wasNotifying;
    if (!wasNotifying)
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
    if (failure)
        std::rethrow_exception(failure);
}

void CommandHistory::beginNotifyScope()
{
    if (++notifyDepth_ != 1)
        return;
    try {
        walkListeners([](UndoHandlerListener& l) { l.onBeginNotifyScope(); });
    } catch (...) {
        // The scope does not open: close it for everyone so that no listener
        // waits for an end that never comes.
        --notifyDepth_;
        try {
            walkListeners([](UndoHandlerListener& l) { l.onEndNotifyScope(); });
        } catch (...) {
            logCurrentException("CommandHistory: closing a failed notify scope");
        }
        throw;
    }
}

void CommandHistory::endNotifyScope()
{
    if (notifyDepth_ <= 0)
        throw InternalException(u"Mismatched zarn::CommandHistory beginNotifyScope/endNotifyScope");
    if (--notifyDepth_ == 0)
        walkListeners([](UndoHandlerListener& l) { l.onEndNotifyScope(); });
}

template <typename Body>
void CommandHistory::inNotifyScope(Body&& body)
{
    beginNotifyScope();
    try {
        body();
    } catch (...) {
        // The body's failure is the one that matters to the caller.
        try {
            endNotifyScope();
        } catch (...) {
            logCurrentException("CommandHistory: closing a notify scope");
        }
        throw;
    }
    endNotifyScope();
}

// --- selection and position --------------------------------------------------------

void CommandHistory::resetSelection()
{
    const bool was = std::exchange(resettingSelection_, true);
    try {
        notifySelectionReset();
    } catch (...) {
        resettingSelection_ = was;
        throw;
    }
    resettingSelection_ = was;
}

ModelIndex CommandHistory::currentIndex() const
{
    return ModelIndex(static_cast<int>(position_), static_cast<int>(ModelIndex::kNoColumn));
}

void CommandHistory::emitPosition()
{
    ModelSelection selection;
    selection.setCurrent(currentIndex());
    positionChanged.emit(selection);
}

void CommandHistory::setBaseRowText(const String& text)
{
    baseRowText_ = text;
    notifySelectionReset();
}

void CommandHistory::onViewSelection(const ModelSelection& selection)
{
    if (selection.isEmpty())
        return;
    const int row = selection.at(0).row();
    // A view that has not caught up with the last change may still show a row
    // that is gone; that is not a request to move.
    if (row < 0 || static_cast<std::size_t>(row) > entries_.size())
        return;
    setPosition(row);
}

uint64_t CommandHistory::stateId() const
{
    return position_ == 0 ? baseId_ : entries_[position_ - 1].id;
}

// --- recording ---------------------------------------------------------------------

bool CommandHistory::isOpenMacro(const MacroCommand* macro) const noexcept
{
    return std::any_of(openMacros_.begin(), openMacros_.end(),
                       [macro](const std::unique_ptr<MacroCommand>& open) { return open.get() == macro; });
}

void CommandHistory::addUndoCommand(std::unique_ptr<Command>&& command)
{
    if (!command)
        return;
    if (executing_) {
        if (strict_)
            throw std::domain_error("Cannot add undo command whilst executing commands");
        return;
    }
    if (!openMacros_.empty()) {
        openMacros_.back()->add(std::move(command));
        return;
    }
    // The entry whose macro openPriorUndoMacro took out gets it back.
    if (position_ > 0 && !entries_[position_ - 1].command) {
        entries_[position_ - 1].command = std::move(command);
        return;
    }
    // What can fail before the command is taken comes first: the room for the
    // entry and the listeners hearing that the scope opens.
    if (entries_.capacity() <= position_)
        entries_.reserve(std::max<std::size_t>(2 * entries_.capacity(), 8));
    std::exception_ptr failure;
    if (position_ < entries_.size()) {
        beginNotifyScope();
        while (entries_.size() > position_)
            entries_.pop_back();
        // The redo part is gone: the command is recorded even if a listener
        // fails to hear the scope close.
        try {
            endNotifyScope();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    const uint64_t id = idCounter_ + 1;
    entries_.push_back(Entry{std::move(command), id});
    idCounter_ = id;
    ++position_;
    try {
        resetSelection();
        emitPosition();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

MacroCommand* CommandHistory::beginUndoMacro(std::unique_ptr<MacroCommand>&& macro)
{
    if (!macro)
        return nullptr;
    if (executing_) {
        if (strict_)
            throw std::domain_error("Cannot begin undo macro whilst executing commands");
        return nullptr;
    }
    if (isOpenMacro(macro.get())) {
        // The stack owns it already; the second holder must not destroy it.
        static_cast<void>(macro.release());
        throw std::domain_error("Macro is already in macros vector");
    }
    MacroCommand* opened = macro.get();
    openMacros_.push_back(std::move(macro));
    return opened;
}

MacroCommand* CommandHistory::beginUndoMacro(const String& name)
{
    auto macro = std::make_unique<MacroCommand>(name);
    return beginUndoMacro(std::move(macro));
}

void CommandHistory::endUndoMacro(const String& name)
{
    if (executing_)
        return;
    if (!openMacros_.empty())
        openMacros_.back()->setName(name);
    endUndoMacro();
}

void CommandHistory::endUndoMacro()
{
    if (executing_) {
        if (strict_)
            throw std::domain_error("Cannot end undo macro whilst executing commands");
        return;
    }
    std::exception_ptr failure;
    if (!openMacros_.empty()) {
        std::unique_ptr<MacroCommand> macro = std::move(openMacros_.back());
        openMacros_.pop_back();
        if (!macro->isEmpty()) {
            // Its commands are done: a failure to simplify must not drop them.
            try {
                macro->simplify();
            } catch (...) {
                failure = std::current_exception();
            }
            if (openMacros_.empty()) {
                std::unique_ptr<Command> closed = std::move(macro);
                try {
                    addUndoCommand(std::move(closed));
                } catch (...) {
                    // Not recorded: the macro stays open with its done commands.
                    if (closed)
                        openMacros_.emplace_back(static_cast<MacroCommand*>(closed.release()));
                    throw;
                }
            } else if (isOpenMacro(macro.get())) {
                static_cast<void>(macro.release());
                throw std::domain_error("Macro is already in macros vector (2)");
            } else {
                openMacros_.back()->add(std::move(macro));
            }
        }
    }
    notifySelectionReset();
    if (failure)
        std::rethrow_exception(failure);
}

bool CommandHistory::openPriorUndoMacro()
{
    if (executing_) {
        if (strict_)
            throw std::domain_error("Cannot openPriorUndoMacro whilst executing commands");
        return false;
    }
    if (!openMacros_.empty() || position_ == 0)
        return false;
    Entry& entry = entries_[position_ - 1];
    if (dynamic_cast<MacroCommand*>(entry.command.get()) == nullptr)
        return false;
    openMacros_.reserve(openMacros_.size() + 1);
    openMacros_.emplace_back(static_cast<MacroCommand*>(entry.command.release()));
    return true;
}

// --- moving through the history ---------------------------------------------------

void CommandHistory::runCommand(bool undoing)
{
    const uint32_t before = position_;
    if (undoing)
        --position_;
    else
        ++position_;
    // The position moves first: the command sees the state it leads to.
    Command* command = entries_[undoing ? position_ : position_ - 1].command.get();
    {
        ExecutingScope executing(executing_);
        try {
            if (command != nullptr) {
                if (undoing)
                    command->undo();
                else
                    command->redo();
            }
        } catch (...) {
            // The step did not happen: the history keeps its place.
            position_ = static_cast<uint32_t>(std::min<std::size_t>(before, entries_.size()));
            throw;
        }
    }
    resetSelection();
    emitPosition();
}

void CommandHistory::undo()
{
    if (!openMacros_.empty())
        return;
    inNotifyScope([this] {
        if (position_ > 0)
            runCommand(true);
    });
}

void CommandHistory::redo()
{
    if (!openMacros_.empty())
        return;
    inNotifyScope([this] {
        if (position_ < entries_.size())
            runCommand(false);
    });
}

void CommandHistory::setPosition(int target)
{
    if (resettingSelection_ || target == static_cast<int>(position_))
        return;
    if (target < 0 || static_cast<std::size_t>(target) > entries_.size())
        throw InternalException(format(u"CommandHistory::setPosition: invalid position %1").arg(target));
    if (!openMacros_.empty())
        throw Exception(translate(u"Undo Macro not closed: %1").arg(openMacros_.back()->text()));
    inNotifyScope([this, target] {
        while (static_cast<int>(position_) != target) {
            const uint32_t before = position_;
            if (static_cast<int>(position_) < target)
                redo();
            else
                undo();
            // A slot that cleared the history or opened a macro stops the walk.
            if (position_ == before)
                break;
        }
    });
}

void CommandHistory::discardRedo()
{
    if (position_ >= entries_.size())
        return;
    inNotifyScope([this] {
        while (entries_.size() > position_)
            entries_.pop_back();
    });
}

bool CommandHistory::clear()
{
    while (!entries_.empty())
        entries_.pop_back();
    position_ = 0;
    baseId_ = idCounter_;
    resetSelection();
    emitPosition();
    return true;
}

std::vector<std::unique_ptr<Command>> CommandHistory::takeUndoCommands()
{
    std::vector<std::unique_ptr<Command>> taken;
    if (executing_ || !openMacros_.empty())
        return taken;
    for (uint32_t i = 0; i < position_; ++i)
        if (entries_[i].command)
            taken.push_back(std::move(entries_[i].command));
    clear();
    return taken;
}

void CommandHistory::combineUndo(unsigned int startIndex, const String& name)
{
    if (startIndex >= position_)
        throw InternalException(u"CommandHistory::combineUndo: invalid index");
    inNotifyScope([this, startIndex, &name] {
        discardRedo();
        auto macro = std::make_unique<MacroCommand>(name);
        // An entry emptied by openPriorUndoMacro adds nothing: its macro is
        // still open and becomes an entry of its own when closed.
        for (uint32_t i = startIndex; i < position_; ++i)
            macro->add(std::move(entries_[i].command));
        MacroCommand* folded = macro.get();
        entries_[startIndex].command = std::move(macro);
        position_ = startIndex + 1;
        while (entries_.size() > position_)
            entries_.pop_back();
        folded->simplify();
    });
    notifySelectionReset();
    emitPosition();
}

// --- model ---------------------------------------------------------------------------

String CommandHistory::text(const ModelIndex& index, int role) const
{
    if (role != kDisplayRole && role != kToolTipRole)
        return String();
    const int row = index.row();
    if (row <= 0)
        return baseRowText_;
    if (static_cast<std::size_t>(row) > entries_.size())
        return String();
    if (const Command* command = entries_[static_cast<std::size_t>(row) - 1].command.get())
        return command->text();
    // Its macro is held open by openPriorUndoMacro: show that macro.
    return openMacros_.empty() ? String() : openMacros_.front()->text();
}

int CommandHistory::rowCount(const ModelIndex&) const
{
    return narrow_cast<int>(entries_.size() + 1);
}

ModelFlags CommandHistory::flags(const ModelIndex&) const
{
    return 5;
}

} // namespace zarn
