#pragma once
// zarn::TextEditHistory: what the user typed into a text field, step by step,
// so that undo and redo work in the field itself. Consecutive typed characters
// make one step, as do the changes of one user action (a selection replaced
// by a key is a removal and an insertion); a cut, a paste or a deletion is a
// step of its own.

#include <cstddef>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

class TextEditHistory {
public:
    // The steps kept; the oldest go first.
    static constexpr std::size_t kStepLimit = 100;

    // The user changed the text from before to after. With sameAction the
    // change belongs to the step of the action before it.
    void record(const String& before, const String& after, bool sameAction);
    // The next change starts a step of its own, even when it is typing.
    void breakTyping() noexcept { typing_ = false; }
    // Forgets every step: the text is a new start (set by the program, committed).
    void clear() noexcept;

    bool canUndo() const noexcept { return !undo_.empty(); }
    bool canRedo() const noexcept { return !redo_.empty(); }
    // The text before the last step; shown is what the field shows now, kept
    // for redo. Nothing changes without a step.
    bool undo(const String& shown, String& text);
    // The text the last undone step made; shown is kept for undo.
    bool redo(const String& shown, String& text);

private:
    std::vector<String> undo_;
    std::vector<String> redo_;
    // The last step is typing that a typed character at typedEnd_ continues.
    bool typing_ = false;
    std::size_t typedEnd_ = 0;
};

// Where two texts differ: the length of their common start, and the end of
// the changed part in each (the common tail follows).
struct TextDifference {
    std::size_t start = 0;
    std::size_t beforeEnd = 0;
    std::size_t afterEnd = 0;
};
TextDifference textDifference(const String& before, const String& after);

} // namespace zarn
