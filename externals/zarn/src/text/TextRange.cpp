/*
 * Converts a range of chars to an integer or a String, working on view() so that the range needs
 * no terminator of its own.
 */
#include "zarn/text/TextRange.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zarn {

// Text after the number is ignored, so "12ab" gives 12 in base 10; an overflow, or no number at
// all, gives 0 with ok false.
int64_t TextRange::toInt64(int base, bool* ok) const
{
    if (ok != nullptr)
        *ok = false;
    if (base == 0)
        base = view().starts_with("0x") ? 16 : 10;
    if (base < 2 || base > 36 || empty())
        return 0;
    // The whole range, terminated: a cut copy could read a longer number as
    // a shorter one.
    const std::string text(view());
    char* stop = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &stop, base);
    if (stop == text.c_str() || errno == ERANGE)
        return 0;
    if (ok != nullptr)
        *ok = true;
    return static_cast<int64_t>(value);
}

String TextRange::toPrintableString() const
{
    String out;
    out.reserve(size());
    for (const char c : view()) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char16_t>(byte) : u'?');
    }
    return out;
}

String TextRange::toString() const
{
    return String(view());
}

} // namespace zarn
