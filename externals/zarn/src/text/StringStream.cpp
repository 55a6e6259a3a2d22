/*
 * Lets a wide stream write into and read from a String without a second text buffer. Written
 * characters are appended to the String at once, while reading takes one unit at a time through
 * held and pending, which together give one character of lookahead and putback.
 */
#include "zarn/text/StringStream.h"

#include <string>

#include "zarn/base/Unicode.h"

namespace zarn {

StringStreamBuf::int_type StringStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return 0;
    // Surrogates pass as they are, so a pair written unit by unit stays a pair.
    utf16::appendCodePoint(*target, static_cast<char32_t>(traits_type::to_char_type(c)));
    return c;
}

// Peeking already advances readIndex, so pending marks the unit as not yet consumed and uflow must
// hand it out first.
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

// Only one character can be put back, and only into held: the String itself is not changed.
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
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p < end)
        wide.push_back(static_cast<wchar_t>(utf16::decode(p, end)));
    return out << wide;
}

} // namespace zarn
