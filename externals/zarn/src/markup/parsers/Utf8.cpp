#include "zarn/markup/parsers/Utf8.h"

#include "zarn/markup/parsers/ErrorException.h"

namespace zarn::parsers {

bool decodeUtf8(const char*& pos, const char* end, char32_t& out)
{
    if (pos >= end) {
        out = 0;
        return true;
    }
    const auto lead = static_cast<unsigned char>(*pos);
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    }
    int follow = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        follow = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        follow = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        follow = 3;
        cp = lead & 0x07;
    } else {
        ++pos;
        out = kReplacementChar;
        return false;
    }
    const char* p = pos + 1;
    for (int i = 0; i < follow; ++i, ++p) {
        if (p >= end) {
            pos = end;
            return false;
        }
        const auto c = static_cast<unsigned char>(*p);
        if ((c & 0xC0) != 0x80) {
            pos = p;
            out = kReplacementChar;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    pos = p;
    out = cp;
    return true;
}

void appendUtf8(std::string& text, char32_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        throw EncodingException("Can't UTF8 encode a UTF16 surrogate character");
    if (c > 0x10FFFF)
        throw EncodingException("Can't UTF8 encode codepoints larger than 0x10FFFF");
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char16_t toUcs2(char32_t c)
{
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
        return static_cast<char16_t>(kReplacementChar);
    return static_cast<char16_t>(c);
}

char toAscii(char32_t c) { return c < 128 ? static_cast<char>(c) : static_cast<char>(0xFF); }

} // namespace zarn::parsers
