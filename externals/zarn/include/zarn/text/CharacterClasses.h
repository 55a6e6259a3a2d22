#pragma once
// Classes of wide characters, as the number parsers and the definition-file
// readers test them. A character is classified by its code; the tests beyond
// ASCII follow the C library's Unicode tables, whatever the user's locale.

namespace zarn {

// The C library's wide space test, or the zero width space (U+200B), which
// pasted texts carry between words and after numbers.
bool isSpace(char32_t c) noexcept;
constexpr bool isZeroWidthSpace(char32_t c) noexcept { return c == U'\u200B'; }
bool isDigit(char32_t c) noexcept;
bool isPunct(char32_t c) noexcept;
bool isPrint(char32_t c) noexcept;
bool isAlpha(char32_t c) noexcept;
// The digit's value for '0' to '9'; other characters give their distance from '0'.
constexpr int digitValue(char32_t c) noexcept { return static_cast<int>(c) - 0x30; }

} // namespace zarn
