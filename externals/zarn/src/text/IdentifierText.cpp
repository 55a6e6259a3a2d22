/*
 * Tests a text against an ASCII identifier pattern in which digits, '-' and '.' may follow the
 * first character but not begin the text.
 */
#include "zarn/text/IdentifierText.h"

namespace zarn {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

bool isIdentifierText(std::string_view text)
{
    if (text.empty())
        return false;
    const char first = text.front();
    if (!isLetter(first) && first != '_' && first != '$')
        return false;
    for (const char c : text.substr(1))
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$' && c != '-' && c != '.')
            return false;
    return true;
}

} // namespace zarn
