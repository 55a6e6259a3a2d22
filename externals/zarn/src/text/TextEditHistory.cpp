/*
 * Keeps undo and redo as whole texts rather than edits. The caller records each change with the
 * text before and after it, the difference of the two helps decide whether it joins the last step,
 * and undo and redo swap the shown text with a stored one.
 */
#include "zarn/text/TextEditHistory.h"

#include <algorithm>

namespace zarn {

TextDifference textDifference(const String& before, const String& after)
{
    const std::u16string_view a(before);
    const std::u16string_view b(after);
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t start = 0;
    while (start < shorter && a[start] == b[start])
        ++start;
    std::size_t tail = 0;
    // The bound keeps the common tail from overlapping the common start: "aa" to "aaa" gives start
    // 2 and ends 2 and 3.
    while (tail < shorter - start && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return TextDifference{start, a.size() - tail, b.size() - tail};
}

void TextEditHistory::record(const String& before, const String& after, bool sameAction)
{
    if (before == after)
        return;
    const TextDifference change = textDifference(before, after);
    const bool inserted = change.beforeEnd == change.start && change.afterEnd > change.start;
    const bool oneTyped = inserted && change.afterEnd - change.start == 1;
    redo_.clear();
    // Typing "a" at 0 sets typedEnd_ to 1, so a "b" typed at 1 joins that step.
    if (!undo_.empty() && (sameAction || (typing_ && oneTyped && change.start == typedEnd_))) {
        // Part of the last step: it keeps the text from before it.
        typing_ = inserted;
        typedEnd_ = change.afterEnd;
        return;
    }
    if (undo_.size() == kStepLimit)
        undo_.erase(undo_.begin());
    undo_.push_back(before);
    typing_ = oneTyped;
    typedEnd_ = change.afterEnd;
}

void TextEditHistory::clear() noexcept
{
    undo_.clear();
    redo_.clear();
    typing_ = false;
}

// The stored text is put in text before shown is saved, so they must be different objects.
bool TextEditHistory::undo(const String& shown, String& text)
{
    if (undo_.empty())
        return false;
    text = undo_.back();
    undo_.pop_back();
    redo_.push_back(shown);
    typing_ = false;
    return true;
}

bool TextEditHistory::redo(const String& shown, String& text)
{
    if (redo_.empty())
        return false;
    text = redo_.back();
    redo_.pop_back();
    undo_.push_back(shown);
    typing_ = false;
    return true;
}

} // namespace zarn
