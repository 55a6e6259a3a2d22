#include <leds/model/UniqueName.h>

#include <cstdint>
#include <limits>

namespace leds {

namespace {

// A trailing counter has at most this many digits; longer runs are text.
constexpr std::size_t kMaxCounterDigits = 63;
constexpr uint64_t kMaxCounter = std::numeric_limits<uint64_t>::max();

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Digits to a counter; a value past the counter's range stays at its top.
uint64_t saturatedCounter(const std::string& digits)
{
    uint64_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (kMaxCounter - digit) / 10)
            return kMaxCounter;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::string makeUniqueName(const std::string& name, const std::set<std::string>& taken)
{
    if (!taken.contains(name))
        return name;

    std::string base = name;
    uint64_t counter = 1;
    if (name.size() >= 3 && name.back() == ')') {
        const std::size_t close = name.size() - 1;
        std::size_t open = close;
        while (open > 0 && name[open - 1] >= '0' && name[open - 1] <= '9')
            --open;
        const std::size_t digits = close - open;
        if (digits >= 1 && digits <= kMaxCounterDigits && open > 0 && name[open - 1] == '(') {
            base = trimmed(name.substr(0, open - 1));
            counter = saturatedCounter(name.substr(open, digits));
        }
    }

    // The taken set is finite, so counting on (past the top from 1 again)
    // reaches a free candidate.
    std::string candidate = name;
    while (taken.contains(candidate)) {
        candidate = base + " (" + std::to_string(counter) + ")";
        counter = counter == kMaxCounter ? 1 : counter + 1;
    }
    return candidate;
}

} // namespace leds
