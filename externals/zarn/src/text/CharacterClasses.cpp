#include "zarn/text/CharacterClasses.h"

#include <clocale>
#include <cwctype>

#include <locale.h>

namespace zarn {

namespace {

// The classification tables of the Unicode locale, made once: the user's
// locale (often "C") must not change what a file's text means.
locale_t unicodeLocale() noexcept
{
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        return made != locale_t(nullptr) ? made : newlocale(LC_CTYPE_MASK, "C", locale_t(nullptr));
    }();
    return locale;
}

template <typename Test>
bool classify(char32_t c, Test test) noexcept
{
    const locale_t locale = unicodeLocale();
    return locale != locale_t(nullptr) && test(static_cast<wint_t>(c), locale) != 0;
}

} // namespace

bool isSpace(char32_t c) noexcept
{
    if (c < 0x80)
        return c == U' ' || (c >= U'\t' && c <= U'\r');
    return isZeroWidthSpace(c) || classify(c, iswspace_l);
}

bool isDigit(char32_t c) noexcept
{
    return c >= U'0' && c <= U'9';
}

bool isPunct(char32_t c) noexcept
{
    return classify(c, iswpunct_l);
}

bool isPrint(char32_t c) noexcept
{
    return classify(c, iswprint_l);
}

bool isAlpha(char32_t c) noexcept
{
    return classify(c, iswalpha_l);
}

} // namespace zarn
