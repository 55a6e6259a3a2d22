/*
 * Finds a free name by counting up a number in parentheses. A number already at the end of the
 * name is continued, not nested: if "Rule (3)" is taken, "Rule (4)" is tried.
 */
#include <leds/rules/UniqueName.h>

#include <cstdint>
#include <limits>

namespace leds {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trimmed(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

std::string makeUniqueName(const std::string& name, const std::set<std::string>& taken)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    std::string base = name;
    uint64_t counter = 1;
    if (name.size() >= 3 && name.back() == ')') {
        size_t open = name.size() - 1;
        while (open > 0 && name[open - 1] >= '0' && name[open - 1] <= '9')
            --open;
        // There must be at least one digit between the parentheses, so "Rule ()" counts as plain
        // text.
        if (open > 0 && open < name.size() - 1 && name[open - 1] == '(') {
            uint64_t parsed = 0;
            for (size_t i = open; i < name.size() - 1; ++i) {
                const uint64_t digit = static_cast<uint64_t>(name[i] - '0');
                // Testing before multiplying makes an overlong number stop at kMax and not wrap
                // round.
                parsed = parsed > (kMax - digit) / 10 ? kMax : parsed * 10 + digit;
            }
            base = trimmed(name.substr(0, open - 1));
            counter = parsed;
        }
    }
    // A free name is returned unchanged, spaces included.
    std::string candidate = name;
    while (taken.contains(candidate)) {
        candidate = base + " (" + std::to_string(counter) + ")";
        if (counter == kMax) {
            // No higher number: count on below the saturated name.
            if (taken.contains(candidate)) {
                // The saturated name becomes the new base, and counting restarts with " (1)"
                // behind it.
                base = candidate;
                counter = 1;
            }
            continue;
        }
        ++counter;
    }
    return candidate;
}

} // namespace leds
