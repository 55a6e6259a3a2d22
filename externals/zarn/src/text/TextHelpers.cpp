/*
 * Small helpers that join, fill and convert texts. The wide-character ones that take a pointer
 * treat null as an empty text, and the field writer quotes a value only when it holds a character
 * that would break the line's format.
 */
#include "zarn/text/TextHelpers.h"

#include "zarn/base/Format.h"

namespace zarn {

String joinTexts(const std::vector<String>& texts, const String& separator)
{
    return String::join(texts, separator);
}

String formatText3(const String& format, const String& a, const String& b, const String& c)
{
    const String args[] = {a, b, c};
    String out;
    out.reserve(format.size() + a.size() + b.size() + c.size());
    substitutePlaceholders(format, args, 3, out);
    return out;
}

TextPair textPair(const String& a, const String& b)
{
    return {a, b};
}

// Takes the length from the caller, so text needs no terminator, unlike in wideConcat and
// appendWide.
String stringOf(const wchar_t* text, size_t length)
{
    return text == nullptr ? String() : fromStdWString(std::wstring(text, length));
}

String stringOf(const std::wstring& text)
{
    return fromStdWString(text);
}

String wideConcat(const wchar_t* text, const String& tail)
{
    String out = text == nullptr ? String() : fromStdWString(text);
    out += tail;
    return out;
}

void appendWide(String& text, const wchar_t* tail)
{
    if (tail != nullptr)
        text += fromStdWString(tail);
}

String concatWide(const String& text, const wchar_t* tail)
{
    String out = text;
    appendWide(out, tail);
    return out;
}

void appendDelimitedField(String& line, const String& field, char delimiter)
{
    // Going through unsigned char keeps a delimiter above 0x7F from being sign-extended.
    const char16_t wide = static_cast<char16_t>(static_cast<unsigned char>(delimiter));
    if (!line.empty())
        line += wide;
    const bool quoted = field.find_first_of(std::u16string{wide, u'"', u'\r', u'\n'}) != String::npos;
    if (!quoted) {
        line += field;
        return;
    }
    line.reserve(line.size() + field.size() + 2);
    line += u'"';
    // Inner quotes are doubled: a"b is written as "a""b".
    for (const char16_t c : field) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

} // namespace zarn
