#pragma once
// UTF-8 steps of the parser sources: every source is held as UTF-8 and read
// one code point at a time.

#include <string>

namespace zarn::parsers {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at pos with the library's decoder (zarn/base/Unicode.h:
// strict, U+FFFD per maximal invalid subpart) and moves pos past it. At the
// end out is 0 and the result true. A sequence cut off by the end moves pos to
// the end, leaves out alone and returns false; any other malformed sequence
// gives U+FFFD and false. A byte that breaks a sequence is not swallowed: it
// starts the next code point.
bool decodeUtf8(const char*& pos, const char* end, char32_t& out);

// Appends 1 to 4 bytes; surrogates and values above 10FFFF throw
// EncodingException.
void appendUtf8(std::string& text, char32_t codePoint);

// One UTF-16 unit: U+FFFD above FFFF and for surrogate values.
char16_t toUcs2(char32_t codePoint);
// The code point as a byte below 128, else 0xFF.
char toAscii(char32_t codePoint);

} // namespace zarn::parsers
