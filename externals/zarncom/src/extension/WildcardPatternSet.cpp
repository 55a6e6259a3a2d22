/*
 * Matches a text against many wildcard patterns at once, through a tree of states in which
 * patterns with a common beginning share their first states. add() follows or extends the tree by
 * one symbol per pattern element and returns the state that marks the end of the pattern. match()
 * walks the same transitions for a text and returns such an end state, or null. Both fold case
 * through lower(), so a pattern and a text meet on the same symbols.
 */
#include "zarncom/extension/WildcardPatternSet.h"

#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace zarncom {

namespace {

uint64_t wildcardFnv1a(uint64_t hash, uint32_t value)
{
    // The bytes are taken by shifts, lowest first, so the hash does not depend on the byte order
    // of the machine.
    for (int i = 0; i < 4; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

} // namespace

template <typename Char>
size_t BasicWildcardPatternSet<Char>::KeyHash::operator()(const Key& key) const noexcept
{
    return static_cast<size_t>(wildcardFnv1a(wildcardFnv1a(0xCBF29CE484222325ull, key.state), key.symbol));
}

template <typename Char>
BasicWildcardPatternSet<Char>::BasicWildcardPatternSet()
{
    // State 0 is where each pattern starts. transitions_ keeps addresses of the elements, so
    // states_ must be a container that leaves them in place when it grows.
    states_.push_back(State{0});
    transitions_.reserve(64);
}

template <typename Char>
uint32_t BasicWildcardPatternSet<Char>::lower(Char c) noexcept
{
    if constexpr (sizeof(Char) == 1) {
        // Through unsigned char a byte above 0x7F stays between 128 and 255 instead of being
        // sign-extended into a huge symbol. Only A to Z change: 'A' is 65 and becomes 97.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 'A' && byte <= 'Z' ? byte + 32u : byte;
    } else {
        return zarn::lowerCaseUnit(static_cast<char16_t>(c));
    }
}

template <typename Char>
const typename BasicWildcardPatternSet<Char>::State* BasicWildcardPatternSet<Char>::next(const State* from,
                                                                                          uint32_t symbol) const
{
    // A null state has no successor, which lets match() chain two steps without a test between
    // them.
    if (from == nullptr)
        return nullptr;
    const auto found = transitions_.find(Key{from->id, symbol});
    return found != transitions_.end() ? found->second : nullptr;
}

template <typename Char>
const typename BasicWildcardPatternSet<Char>::State* BasicWildcardPatternSet<Char>::follow(const State* from,
                                                                                            uint32_t symbol)
{
    if (const State* existing = next(from, symbol))
        return existing;
    // The id equals the index of the state, and match() relies on it being below states_.size().
    states_.push_back(State{static_cast<uint32_t>(states_.size())});
    const State* made = &states_.back();
    transitions_.emplace(Key{from->id, symbol}, made);
    return made;
}

template <typename Char>
const typename BasicWildcardPatternSet<Char>::State* BasicWildcardPatternSet<Char>::add(
    std::basic_string_view<Char> pattern)
{
    const State* state = &states_.front();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const Char c = pattern[i];
        if (c != Char('$')) {
            state = follow(state, lower(c));
            continue;
        }
        const Char e = i + 1 < pattern.size() ? pattern[i + 1] : Char(0);
        // Tells a pattern that ends in '$' from one with a real zero character after it.
        const bool present = i + 1 < pattern.size();
        ++i;
        uint32_t repeat = 0;
        if (present && e == Char('N'))
            repeat = kDigits;
        else if (present && e == Char('*'))
            repeat = kAny;
        else if (present && e == Char('+'))
            repeat = kMore;
        if (repeat != 0) {
            state = follow(state, repeat);
            // The state also leads to itself, so the wildcard takes one character or a run of
            // them: "$N" accepts both 7 and 42. If an earlier pattern made the state, its loop is
            // already there and stays.
            const auto self = transitions_.try_emplace(Key{state->id, repeat}, state);
            (void)self;
        } else if (present && e == Char('?')) {
            state = follow(state, kOne);
        } else if (present && e == Char('$')) {
            state = follow(state, '$');
        } else {
            zarn::String shown;
            if constexpr (sizeof(Char) == 1)
                shown = present ? zarn::String(std::u16string(1, static_cast<char16_t>(
                                                                     static_cast<unsigned char>(e))))
                                : zarn::String();
            else
                shown = present ? zarn::intToString(static_cast<int32_t>(e)) : zarn::String(u"0");
            throw zarn::Exception(zarn::translate(u"Unexpected character after '$' (%0)").arg(shown).str());
        }
    }
    // Only a new end is counted: adding "AB" after "ab" returns the same state and leaves
    // patterns_ as it was.
    const size_t before = states_.size();
    const State* end = follow(state, kEnd);
    if (states_.size() != before)
        ++patterns_;
    return end;
}

template <typename Char>
const typename BasicWildcardPatternSet<Char>::State* BasicWildcardPatternSet<Char>::match(
    std::basic_string_view<Char> text) const
{
    // Depth first in the order of the candidates, with an explicit stack and
    // the places already tried, so that neither a long text nor many "$*"
    // make the walk deep or slow.
    struct Step {
        const State* state;
        size_t position;
    };
    std::vector<Step> stack{{&states_.front(), 0}};
    const uint64_t places = uint64_t(states_.size()) * (uint64_t(text.size()) + 1);
    constexpr uint64_t kFlatLimit = uint64_t(1) << 26;
    std::vector<bool> triedFlat(places <= kFlatLimit ? size_t(places) : 0);
    std::unordered_set<uint64_t> tried;
    const auto firstVisit = [&](const Step& step) {
        // State and position become one number: in a text of 4 characters, state 2 at position 3
        // is 2 * 5 + 3 = 13. A place seen before has already failed or the walk would have
        // returned, so it can be skipped.
        const uint64_t place = uint64_t(step.state->id) * (uint64_t(text.size()) + 1) + step.position;
        if (places <= kFlatLimit) {
            if (triedFlat[size_t(place)])
                return false;
            triedFlat[size_t(place)] = true;
            return true;
        }
        return tried.insert(place).second;
    };
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (!firstVisit(step))
            continue;
        if (step.position == text.size()) {
            if (const State* end = next(step.state, kEnd))
                return end;
            continue;
        }
        const Char raw = text[step.position];
        const uint32_t c = lower(raw);
        const State* any = next(step.state, kAny);
        // The order is the preference, with the exact character before the wildcards. next(any, c)
        // lets "$*" stand for nothing, so "a$*b" matches "ab".
        const State* candidates[6] = {next(step.state, c),
                                      any,
                                      next(any, c),
                                      next(step.state, kMore),
                                      next(step.state, kOne),
                                      raw >= Char('0') && raw <= Char('9') ? next(step.state, kDigits) : nullptr};
        const State* distinct[6];
        size_t count = 0;
        for (const State* candidate : candidates) {
            if (candidate == nullptr)
                continue;
            // The same state can turn up twice, for instance when the walk already stands in the
            // loop of "$*".
            bool seen = false;
            for (size_t k = 0; k < count; ++k)
                seen = seen || distinct[k] == candidate;
            if (!seen)
                distinct[count++] = candidate;
        }
        if (count > 6)
            throw std::domain_error("invalid MAX_ALTERNATIVES");
        // The first candidate goes on top.
        for (size_t k = count; k-- > 0;)
            stack.push_back(Step{distinct[k], step.position + 1});
    }
    return nullptr;
}

// The member templates are defined in this source file, so another character type needs its own
// line here to link.
template class BasicWildcardPatternSet<char>;
template class BasicWildcardPatternSet<char16_t>;

} // namespace zarncom
