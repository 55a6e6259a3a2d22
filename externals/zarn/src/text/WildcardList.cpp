#include "zarn/text/WildcardList.h"

namespace zarn {

bool wildcardMatch(const String& nameText, const String& patternText)
{
    // Letters compare through the C library's upper-casing ("*" and "?" stay).
    const String name = toUpper(nameText);
    const String pattern = toUpper(patternText);
    // Only the latest "*" ever needs to take more characters: an earlier one
    // could not make a match that the latest one cannot. So instead of
    // recursing, go back to the latest "*" and let it take one more.
    constexpr size_t kNone = std::u16string_view::npos;
    size_t p = 0, n = 0, starP = kNone, starN = 0;
    for (;;) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
            continue;
        }
        if (p == pattern.size()) {
            if (n == name.size())
                return true;
        } else if (n < name.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starP == kNone || starN == name.size())
            return false;
        p = starP + 1;
        n = ++starN;
    }
}

WildcardList::WildcardList(const String& patterns) { splitString(patterns_, patterns, u';', false); }

bool WildcardList::matches(const String& name) const
{
    for (const String& pattern : patterns_)
        if (wildcardMatch(name, pattern))
            return true;
    return false;
}

} // namespace zarn
