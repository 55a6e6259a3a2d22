/*
 * Finds the list item nearest to a typed text. Each item is cut to as many blank-separated words
 * as were typed, then compared by edit distance, so the start of a long item can match exactly
 * without its remaining words counting against it.
 */
#include "zarn/text/TextMatch.h"

#include <algorithm>
#include <numeric>

namespace zarn {

namespace {

// Calls stop(position) at each blank that ends a word; stops when it says so.
template <typename Stop>
void forEachWordEnd(const String& text, Stop stop)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u' ')
            continue;
        if (i == 0 || text[i - 1] == u' ')
            continue;
        if (stop(i))
            return;
    }
}

} // namespace

// Cuts at the blank that ends the last wanted word: "one two three" with count 2 is cut at 7. With
// fewer word ends than count the text stays whole.
void keepFirstWords(String& text, size_t count)
{
    if (count == 0) {
        text.clear();
        return;
    }
    size_t ended = 0;
    size_t cut = String::npos;
    forEachWordEnd(text, [&](size_t at) {
        if (++ended < count)
            return false;
        cut = at;
        return true;
    });
    if (cut != String::npos)
        text.erase(cut);
}

size_t countWords(const String& text)
{
    size_t ended = 0;
    forEachWordEnd(text, [&](size_t) {
        ++ended;
        return false;
    });
    // The last word needs no blank after it.
    return !text.empty() && text.back() != u' ' ? ended + 1 : ended;
}

int editDistance(const String& a, const String& b)
{
    // Two rows of the full table give the same last cell.
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    std::iota(previous.begin(), previous.end(), 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    // After the last swap the finished row is in previous; for an empty a it is still the starting
    // row, giving b.size().
    return previous[b.size()];
}

int closestItem(const String& typed, const std::vector<String>& items)
{
    const size_t words = countWords(typed);
    int best = -1;
    int bestDistance = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        String cut = items[i];
        keepFirstWords(cut, words);
        const int distance = editDistance(cut, typed);
        // The strict comparison keeps the earliest item on a tie; -1 remains only for an empty
        // list.
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace zarn
