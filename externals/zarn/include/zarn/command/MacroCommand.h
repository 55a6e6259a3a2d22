#pragma once
// A group of commands that is undone and redone as one step under one name.

#include <memory>
#include <vector>

#include "zarn/command/Command.h"

namespace zarn {

class MacroCommand : public Command {
public:
    using Children = std::vector<std::unique_ptr<Command>>;

    explicit MacroCommand(String name = String());
    // Children go from the last to the first.
    ~MacroCommand() override;

    // Each child in list order. When a child fails, the children already done
    // are undone again, so the macro is left as it was, and the error goes on.
    void redo() override;
    // Each child in reverse order, rolled back the same way on failure.
    void undo() override;
    // Takes the children of an earlier plain macro (exactly MacroCommand, not a
    // derived type) in front of its own.
    bool mergeWith(Command* earlier) override;
    // The name; unnamed: the first child's text, ", " and the second's, then
    // ", ..." when there are more.
    String text() const override;
    // Appends a child, moving it out of the holder; a null command is ignored.
    // When it throws, the command is still in the holder.
    virtual void add(std::unique_ptr<Command>&& command);
    // Removes and destroys every child that is that command.
    virtual void remove(Command* command);

    // Removes one level of nesting: child macros hand their children over.
    void flatten();
    // Flattens and merges children until nothing changes any more.
    void simplify();

    const String& name() const noexcept { return name_; }
    void setName(const String& name) { name_ = name; }
    const Children& children() const noexcept { return children_; }
    bool isEmpty() const noexcept { return children_.empty(); }

private:
    Children children_;
    String name_;
};

} // namespace zarn
