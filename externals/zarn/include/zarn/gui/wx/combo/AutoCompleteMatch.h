#pragma once
// The rules by which the suggestion list filters its rows and picks the best
// one, apart from any window.

#include <cstddef>
#include <span>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

// Letters A-Z lowered, every other unit kept.
String lowerAscii(const String& text);
// The typed text occurs anywhere in the display text, ignoring A-Z case; an
// empty display text never matches.
bool suggestionMatches(const String& display, const String& typed);
// Rule 0 on lower-cased texts: an exact row (the last one), else the row
// sharing the longest prefix with the typed text, the later one on a tie,
// starting from the selected row (-1: none). -1 when nothing qualifies.
int longestPrefixMatch(std::span<const String> texts, const String& typed, int selected);
// Rule 1: the row with the smallest edit distance, the earlier one on a tie.
int closestMatch(std::span<const String> texts, const String& typed);
// Unit-cost insertion, deletion and substitution distance.
std::size_t editDistance(const String& a, const String& b);
// Suggestion keys: the row after moving by delta from the selected row
// (-1: none): clamped; without a selection the last row going up, else the
// first. -1 for an empty list.
int movedSuggestionRow(int selected, int delta, int count);

} // namespace zarn::gui::wx
