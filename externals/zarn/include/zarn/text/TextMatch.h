#pragma once
// Finding the item closest to a typed text: compare the typed text with each
// item cut to as many words, by edit distance.

#include <cstddef>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// Cuts the text at the blank that ends its count-th word; blanks at the start
// or after another blank end no word. Fewer words: unchanged.
void keepFirstWords(String& text, size_t count);

// Levenshtein distance over UTF-16 units, case-sensitive, each edit costing 1.
int editDistance(const String& a, const String& b);

// Words of the text as keepFirstWords counts them.
size_t countWords(const String& text);

// The first item with the smallest distance to the typed text, each item cut
// to the typed text's number of words; -1 without items.
int closestItem(const String& typed, const std::vector<String>& items);

} // namespace zarn
