#include "zarn/value/EnumNameMap.h"

#include <cwctype>

namespace zarn {

namespace {

char16_t foldCase(char16_t c) noexcept
{
    // Surrogate halves are compared as they are.
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

} // namespace

int compareNamesNoCase(std::u16string_view a, std::u16string_view b) noexcept
{
    // Comparing the pieces between NULs one after the other is the same as
    // comparing the whole texts with NUL below every other character.
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const char16_t x = foldCase(a[k]);
        const char16_t y = foldCase(b[k]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace zarn
