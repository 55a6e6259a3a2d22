/*
 * Reads a text such as 01V00 into two numbers and the character between them, and orders pairs by
 * first number, then second. A failed parse resets the pair to -1, -1 and separator 0, so a
 * separator of 0 marks a pair without a value.
 */
#include "devices/base/NumberPair.h"

#include <limits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at pos; false when there are none or the number overflows.
bool readNumber(std::string_view text, size_t& pos, int& out)
{
    const size_t start = pos;
    long long value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        if (value > std::numeric_limits<int>::max())
            return false;
        ++pos;
    }
    out = static_cast<int>(value);
    return pos > start;
}

} // namespace

bool NumberPair::parse(std::string_view text)
{
    size_t pos = 0;
    // Leading text is skipped: "v12.03" gives 12, '.' and 3.
    while (pos < text.size() && !isDigit(text[pos]))
        ++pos;
    int first = -1;
    int second = -1;
    if (!readNumber(text, pos, first) || pos >= text.size()) {
        invalidate();
        return false;
    }
    const char separator = text[pos++];
    // The second number must end the text, so "1.2.3" fails, as do "12" and "12.".
    if (!readNumber(text, pos, second) || pos != text.size()) {
        invalidate();
        return false;
    }
    text_.assign(text);
    first_ = first;
    second_ = second;
    separator_ = separator;
    return true;
}

void NumberPair::invalidate()
{
    text_.clear();
    first_ = -1;
    second_ = -1;
    separator_ = 0;
}

int NumberPair::compare(const NumberPair& other) const noexcept
{
    // The separator takes no part: 01V03 and 01x03 compare equal.
    if (first_ != other.first_)
        return first_ < other.first_ ? -1 : 1;
    if (second_ != other.second_)
        return second_ < other.second_ ? -1 : 1;
    return 0;
}
