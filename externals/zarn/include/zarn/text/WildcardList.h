#pragma once
// File-name filters: patterns with "*" and "?", several of them separated by
// ";" ("*.zvs;*.zvsp").

#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// "?" is any one character, "*" any run of characters; other characters
// compare after the C library's upper-casing of single characters (toUpper).
// Runs in time bounded by the product of the two lengths, whatever the pattern.
bool wildcardMatch(const String& name, const String& pattern);

class WildcardList {
public:
    WildcardList() = default;
    // Empty parts are dropped; parts are not trimmed.
    explicit WildcardList(const String& patterns);

    bool matches(const String& name) const;
    const std::vector<String>& patterns() const noexcept { return patterns_; }

private:
    std::vector<String> patterns_;
};

} // namespace zarn
