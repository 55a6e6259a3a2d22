#pragma once
// UTF-8 steps of the parser sources: every source is held as UTF-8 and read
// one code point at a time, always with the library's one strict decoder
// (zarn/base/Unicode.h). Encoding goes through utf8::appendCodePoint(cp, out),
// which throws EncodingException for what UTF-8 cannot carry.

#include <iosfwd>
#include <string>
#include <string_view>

#include "zarn/base/String.h"

namespace zarn::parsers {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at pos and moves pos past it. At the end out is 0
// and the result true. A sequence cut off by the end moves pos to the end,
// leaves out alone and returns false; any other malformed sequence gives
// U+FFFD and false. Strict: overlong forms and encoded surrogates are
// malformed, and a byte that breaks a sequence is not swallowed: it starts
// the next code point.
bool decodeUtf8(const char*& pos, const char* end, char32_t& out);

// The twins that never fail: malformed or cut-off input gives U+FFFD, the end
// gives 0 without moving. Same strict rules as decodeUtf8. The stream twin
// consumes only the bytes that belong to the code point it returns.
char32_t decodeUtf8Replacing(const char*& cursor, const char* end);
char32_t readUtf8Replacing(std::istream& in);

// One UTF-16 unit per code point, decoded as the cursor does: U+FFFD for what
// is malformed, above U+FFFF or a surrogate value. A NUL is kept.
String utf8ToString(std::string_view text);

// One UTF-16 unit: U+FFFD above FFFF and for surrogate values.
char16_t toUcs2(char32_t codePoint);
// The code point as a byte below 128, else 0xFF.
char toAscii(char32_t codePoint);

} // namespace zarn::parsers
