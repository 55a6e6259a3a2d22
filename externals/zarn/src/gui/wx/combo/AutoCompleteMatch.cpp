/*
 * Compares texts for the suggestion list and keeps no state. The matching functions ignore ASCII
 * case, and a row of -1 means there is none to choose.
 */
#include "zarn/gui/wx/combo/AutoCompleteMatch.h"

#include <algorithm>
#include <vector>

namespace zarn::gui::wx {

String lowerAscii(const String& text)
{
    String out = text;
    // Letters outside A to Z keep their case, so an accented capital does not match its small
    // form.
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

bool suggestionMatches(const String& display, const String& typed)
{
    if (display.empty())
        return false;
    // The typed text may stand anywhere in the display text. Empty typed text matches too, as it
    // is found at position 0.
    return lowerAscii(display).find(lowerAscii(typed)) != String::npos;
}

namespace {

std::size_t commonPrefix(const String& a, const String& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

int longestPrefixMatch(std::span<const String> texts, const String& typed, int selected)
{
    const String wanted = lowerAscii(typed);
    int best = -1;
    std::size_t n = 0;
    // The selected row is the first one to beat. If it already shares every typed character, only
    // an exact match replaces it: with re typed and reef selected, n is 2 and red is passed over.
    if (selected >= 0 && static_cast<std::size_t>(selected) < texts.size()) {
        const String text = lowerAscii(texts[static_cast<std::size_t>(selected)]);
        if (std::min(text.size(), wanted.size()) > 0) {
            best = selected;
            n = commonPrefix(text, wanted);
        }
    }
    bool exact = false;
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const String text = lowerAscii(texts[row]);
        if (text == wanted) {
            best = static_cast<int>(row);
            exact = true;
        }
        if (n >= std::min(text.size(), wanted.size()))
            continue;
        const std::size_t c = commonPrefix(text, wanted);
        if (c >= n) {
            n = c;
            if (!exact)
                best = static_cast<int>(row);
        }
    }
    return best;
}

std::size_t editDistance(const String& a, const String& b)
{
    // One row of the distance table, updated in place; diagonal keeps the value above and to the
    // left, which has been overwritten by then. From ab to b the row goes 0 1, then 1 1, then 2 1,
    // so the distance is 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

int closestMatch(std::span<const String> texts, const String& typed)
{
    const String wanted = lowerAscii(typed);
    int best = -1;
    std::size_t bestDistance = 0;
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const std::size_t d = editDistance(lowerAscii(texts[row]), wanted);
        // On equal distance the earlier row stays.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(row);
            bestDistance = d;
        }
    }
    return best;
}

int movedSuggestionRow(int selected, int delta, int count)
{
    if (count <= 0)
        return -1;
    // With nothing selected, a step up gives the last row and a step down the first. Otherwise the
    // move stops at the ends: from row 3, a step of 10 among 8 rows gives 7.
    if (selected < 0)
        return delta < 0 ? count - 1 : 0;
    return std::clamp(selected + delta, 0, count - 1);
}

} // namespace zarn::gui::wx
