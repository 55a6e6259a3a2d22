#include "zarn/text/StringStream.h"

#include <string>

namespace zarn {

namespace {

// Appends one code point (or a lone UTF-16 code unit) as UTF-16.
void appendUtf16(String& target, char32_t c)
{
    if (c <= 0xFFFF) {
        // Surrogates pass as they are, so a pair written unit by unit stays a pair.
        target.push_back(static_cast<char16_t>(c));
    } else if (c <= 0x10FFFF) {
        c -= 0x10000;
        target.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        target.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        target.push_back(u'\xFFFD');
    }
}

} // namespace

StringStreamBuf::int_type StringStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return 0;
    appendUtf16(*target, static_cast<char32_t>(traits_type::to_char_type(c)));
    return c;
}

StringStreamBuf::int_type StringStreamBuf::underflow()
{
    if (pending)
        return traits_type::to_int_type(held);
    if (readIndex >= target->size())
        return traits_type::eof();
    held = static_cast<wchar_t>((*target)[readIndex++]);
    pending = true;
    return traits_type::to_int_type(held);
}

StringStreamBuf::int_type StringStreamBuf::uflow()
{
    if (pending) {
        pending = false;
        return traits_type::to_int_type(held);
    }
    if (readIndex >= target->size())
        return traits_type::eof();
    held = static_cast<wchar_t>((*target)[readIndex++]);
    return traits_type::to_int_type(held);
}

StringStreamBuf::int_type StringStreamBuf::pbackfail(int_type c)
{
    if (pending)
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        held = traits_type::to_char_type(c);
    pending = true;
    return traits_type::to_int_type(held);
}

StringStreamBase::StringStreamBase(String& target) : std::wostream(nullptr), buffer_(target)
{
    // The buffer exists only now; rdbuf also clears the bad state set for nullptr.
    rdbuf(&buffer_);
}

std::wostream& operator<<(std::wostream& out, const String& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        wide.push_back(static_cast<wchar_t>(c));
    }
    return out << wide;
}

} // namespace zarn
