#include "zarn/markup/parsers/Utf8.h"

#include "zarn/base/Unicode.h"
#include "zarn/markup/parsers/ErrorException.h"

namespace zarn::parsers {

bool decodeUtf8(const char*& pos, const char* end, char32_t& out)
{
    if (pos >= end) {
        out = 0;
        return true;
    }
    const utf8::Decoded d = utf8::decode(pos, end);
    pos += d.length;
    switch (d.status) {
    case utf8::Status::Ok:
        out = d.codePoint;
        return true;
    case utf8::Status::Incomplete:
        return false;
    case utf8::Status::Invalid:
        break;
    }
    out = kReplacementChar;
    return false;
}

void appendUtf8(std::string& text, char32_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        throw EncodingException("Can't UTF8 encode a UTF16 surrogate character");
    if (c > 0x10FFFF)
        throw EncodingException("Can't UTF8 encode codepoints larger than 0x10FFFF");
    utf8::appendCodePoint(text, c);
}

char16_t toUcs2(char32_t c)
{
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
        return static_cast<char16_t>(kReplacementChar);
    return static_cast<char16_t>(c);
}

char toAscii(char32_t c) { return c < 128 ? static_cast<char>(c) : static_cast<char>(0xFF); }

} // namespace zarn::parsers
