#pragma once
// zarncom::WildcardPatternSet: many name patterns in one graph of states,
// matched against a whole text at once, letter case ignored. In a pattern
// "$N" stands for one or more decimal digits, "$*" for any text, "$+" for
// one or more characters, "$?" for one character and "$$" for "$"; any other
// character after "$" is an error. Adding a pattern answers its end state,
// the same state for the same pattern; a match answers the end state of a
// pattern that matches, or none.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zarn/base/String.h"

namespace zarncom {

template <typename Char>
class BasicWildcardPatternSet {
public:
    struct State {
        uint32_t id = 0;
    };

    BasicWildcardPatternSet();
    BasicWildcardPatternSet(const BasicWildcardPatternSet&) = delete;
    BasicWildcardPatternSet& operator=(const BasicWildcardPatternSet&) = delete;

    // zarn::Exception "Unexpected character after '$' (%0)".
    const State* add(std::basic_string_view<Char> pattern);
    const State* match(std::basic_string_view<Char> text) const;
    bool empty() const noexcept { return patterns_ == 0; }

private:
    // Symbols beyond every character.
    static constexpr uint32_t kDigits = 0x110000, kAny = 0x110001, kMore = 0x110002, kOne = 0x110003,
                              kEnd = 0x110004;
    struct Key {
        uint32_t state;
        uint32_t symbol;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept;
    };

    const State* next(const State* from, uint32_t symbol) const;
    const State* follow(const State* from, uint32_t symbol);
    static uint32_t lower(Char c) noexcept;

    std::deque<State> states_;
    std::unordered_map<Key, const State*, KeyHash> transitions_;
    size_t patterns_ = 0;
};

using WildcardPatternSet = BasicWildcardPatternSet<char>;
using WideWildcardPatternSet = BasicWildcardPatternSet<char16_t>;

extern template class BasicWildcardPatternSet<char>;
extern template class BasicWildcardPatternSet<char16_t>;

} // namespace zarncom
