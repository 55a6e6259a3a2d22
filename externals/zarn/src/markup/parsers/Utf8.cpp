/*
 * Decodes UTF-8 from memory or a stream, putting U+FFFD in place of what is damaged, and narrows
 * code points to smaller character types.
 */
#include "zarn/markup/parsers/Utf8.h"

#include <istream>

#include "zarn/base/Unicode.h"

namespace zarn::parsers {

// True with 0 means the end was reached. On false, out is U+FFFD for an invalid sequence but is
// left untouched for an incomplete one, which lets the caller tell them apart.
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

char32_t decodeUtf8Replacing(const char*& cursor, const char* end)
{
    if (cursor >= end)
        return 0;
    const utf8::Decoded d = utf8::decode(cursor, end);
    cursor += d.length;
    return d.codePoint; // U+FFFD unless Ok
}

char32_t readUtf8Replacing(std::istream& in)
{
    using Traits = std::istream::traits_type;
    const auto lead = in.get();
    if (lead == Traits::eof())
        return 0;
    unsigned char bytes[4] = {static_cast<unsigned char>(lead)};
    size_t count = 1;
    for (;;) {
        const utf8::Decoded d = utf8::decode(bytes, bytes + count);
        if (d.status != utf8::Status::Incomplete)
            return d.codePoint;
        // One more byte, taken only when it still fits the sequence.
        const auto next = in.peek();
        if (next == Traits::eof())
            return kReplacementChar;
        bytes[count] = static_cast<unsigned char>(next);
        // The byte is only peeked at until it is known to fit. For E2 41 the 41 cannot continue
        // the sequence, so U+FFFD is returned and the 41 stays in the stream for the next call.
        if (utf8::decode(bytes, bytes + count + 1).status == utf8::Status::Invalid)
            return kReplacementChar;
        in.get();
        ++count;
    }
}

String utf8ToString(std::string_view text)
{
    String out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end)
        out.push_back(toUcs2(decodeUtf8Replacing(p, end)));
    return out;
}

// One unit per code point, with no surrogate pairs: U+1F600 becomes U+FFFD.
char16_t toUcs2(char32_t c)
{
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
        return static_cast<char16_t>(kReplacementChar);
    return static_cast<char16_t>(c);
}

char toAscii(char32_t c) { return c < 128 ? static_cast<char>(c) : static_cast<char>(0xFF); }

} // namespace zarn::parsers
