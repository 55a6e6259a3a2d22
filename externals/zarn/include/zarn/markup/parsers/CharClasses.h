#pragma once
// Character classes shared by the hand-written lexers; all take a code point.

namespace zarn::parsers {

constexpr bool isSpace(char32_t c) { return (c >= 9 && c <= 13) || c == 32; }

constexpr bool isSpaceSeparator(char32_t c)
{
    if (c < 0xA0)
        return c == 0x20;
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr bool isBom(char32_t c) { return c == 0xFEFF; }
constexpr bool isNbsp(char32_t c) { return c == 0xA0; }
constexpr bool isWhitespace(char32_t c)
{
    if (c < 0x80) // the common case, asked for every token
        return isSpace(c);
    return isNbsp(c) || isBom(c) || isSpaceSeparator(c);
}

constexpr bool isLf(char32_t c) { return c == 10; }
constexpr bool isCr(char32_t c) { return c == 13; }
constexpr bool isLineEnd(char32_t c) { return c == 10 || c == 13; }

constexpr bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool isHexLetter(char32_t c) { return (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
constexpr bool isHexDigit(char32_t c) { return isDigit(c) || isHexLetter(c); }
constexpr bool isLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
constexpr bool isSign(char32_t c) { return c == U'+' || c == U'-'; }
constexpr bool isUnderscore(char32_t c) { return c == U'_'; }
constexpr bool inRange(char32_t c, char32_t lo, char32_t hi) { return lo <= c && c <= hi; }
constexpr bool equalsChar(char32_t c, char32_t expected) { return c == expected; }

// 0-15 for a hexadecimal digit, -1 for anything else.
constexpr int hexDigitValue(char32_t c)
{
    if (isDigit(c))
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

} // namespace zarn::parsers
