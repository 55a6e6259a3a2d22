/*
 * Runs a list of owned commands as one step: forwards for redo, backwards for undo, and back to
 * the starting point as far as possible when a child throws. Commands come in through add, already
 * carried out, and simplify then shortens the list by splicing in nested macros and letting later
 * children absorb earlier ones. Undo and redo call each child without a null check, so slots
 * emptied on the way must be dropped before a method returns or throws.
 */
#include "zarn/command/MacroCommand.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "zarn/base/Logger.h"

namespace zarn {

namespace {

// Call it only from inside a catch block: the bare throw below picks up the exception being
// handled, and with none it would end the program.
void logRollbackFailure(const char* step)
{
    try {
        throw;
    } catch (const std::exception& e) {
        logging::error("MacroCommand: ", step, " of a child failed while rolling back: ", e.what());
    } catch (...) {
        logging::error("MacroCommand: ", step, " of a child failed while rolling back: <catch all>");
    }
}

void dropEmpty(MacroCommand::Children& children)
{
    children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
}

} // namespace

MacroCommand::MacroCommand(String name) : name_(std::move(name)) {}

MacroCommand::~MacroCommand()
{
    // Later commands may rest on earlier ones, so they are destroyed last to first; the vector's
    // own destructor promises no such order.
    while (!children_.empty())
        children_.pop_back();
}

void MacroCommand::redo()
{
    // Counts the children that finished. If the third of four throws, done is 2 and children 1 and
    // 0 are undone; the failed child is expected to have restored itself.
    std::size_t done = 0;
    try {
        for (; done < children_.size(); ++done)
            children_[done]->redo();
    } catch (...) {
        // Undo what this pass did, so that the macro is wholly undone again.
        for (std::size_t i = done; i-- > 0;) {
            try {
                children_[i]->undo();
            } catch (...) {
                logRollbackFailure("undo");
            }
        }
        throw;
    }
}

void MacroCommand::undo()
{
    // One more than the index being undone. With four children and a failure at index 1, left is
    // 2, so children 2 and 3 are redone.
    std::size_t left = children_.size();
    try {
        for (; left > 0; --left)
            children_[left - 1]->undo();
    } catch (...) {
        // Children after the failed one were undone: redo them, in order.
        for (std::size_t i = left; i < children_.size(); ++i) {
            try {
                children_[i]->redo();
            } catch (...) {
                logRollbackFailure("redo");
            }
        }
        throw;
    }
}

bool MacroCommand::mergeWith(Command* earlier)
{
    // The exact type is compared, so a class derived from MacroCommand is never emptied into this
    // one.
    if (earlier == nullptr || earlier == this || typeid(*earlier) != typeid(MacroCommand))
        return false;
    auto* macro = static_cast<MacroCommand*>(earlier);
    Children merged;
    // Reserving first puts the step that can fail ahead of the moves, so a failed allocation
    // leaves both macros whole.
    merged.reserve(macro->children_.size() + children_.size());
    for (auto& child : macro->children_)
        merged.push_back(std::move(child));
    for (auto& child : children_)
        merged.push_back(std::move(child));
    macro->children_.clear();
    children_ = std::move(merged);
    return true;
}

String MacroCommand::text() const
{
    if (!name_.empty() || children_.empty())
        return name_;
    String result = children_[0]->text();
    if (children_.size() >= 2) {
        result += u", ";
        result += children_[1]->text();
    }
    if (children_.size() >= 3)
        result += u", ...";
    return result;
}

void MacroCommand::add(std::unique_ptr<Command>&& command)
{
    // push_back of a type that moves without throwing leaves its argument
    // alone when it fails.
    if (command)
        children_.push_back(std::move(command));
}

void MacroCommand::remove(Command* command)
{
    if (command == nullptr)
        return;
    // Erasing destroys the command, so the caller's pointer is dead afterwards.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [command](const std::unique_ptr<Command>& child) { return child.get() == command; }),
                    children_.end());
}

void MacroCommand::flatten()
{
    const bool nested = std::any_of(children_.begin(), children_.end(), [](const std::unique_ptr<Command>& child) {
        return dynamic_cast<MacroCommand*>(child.get()) != nullptr;
    });
    if (!nested)
        return;
    Children taken = std::move(children_);
    children_.clear();
    std::size_t next = 0;
    try {
        for (; next < taken.size(); ++next) {
            std::unique_ptr<Command>& child = taken[next];
            if (name_.empty())
                name_ = child->text();
            // One level is opened per call: the inner macro's children take its place in order,
            // and a macro among them stays a macro.
            if (auto* macro = dynamic_cast<MacroCommand*>(child.get())) {
                for (auto& grandChild : macro->children_)
                    children_.push_back(std::move(grandChild));
                macro->children_.clear();
                child.reset();
            } else {
                children_.push_back(std::move(child));
            }
        }
    } catch (...) {
        // Keep every command: what was not handled yet goes back unchanged.
        for (; next < taken.size(); ++next)
            if (taken[next])
                children_.push_back(std::move(taken[next]));
        dropEmpty(children_);
        throw;
    }
}

void MacroCommand::simplify()
{
    // Each pass walks from the end. With A, B, C, C first tries to absorb B; if it does, it goes
    // on to A, otherwise B becomes current and tries A. After any merge another pass runs, as the
    // new neighbours may merge too.
    for (;;) {
        if (children_.empty())
            return;
        flatten();
        if (children_.size() == 1)
            return;
        bool merged = false;
        try {
            Command* current = children_.back().get();
            for (std::size_t i = children_.size() - 1; i-- > 0;) {
                if (current->mergeWith(children_[i].get())) {
                    // The slot is only emptied, as erasing it would shift the children during the
                    // walk.
                    children_[i].reset();
                    merged = true;
                } else {
                    current = children_[i].get();
                }
            }
        } catch (...) {
            dropEmpty(children_);
            throw;
        }
        if (!merged)
            return;
        dropEmpty(children_);
    }
}

} // namespace zarn
