/*
 * Splits texts into lists and trims views. Splitting on a set of characters goes through one loop
 * that drops empty pieces, and trimming only narrows the view without touching the characters.
 */
#include "zarn/text/TextSplit.h"

#include <cwctype>
#include <string_view>

namespace zarn {

namespace {

template <typename IsSeparator>
void splitWhere(std::vector<String>& out, const String& text, IsSeparator isSeparator)
{
    out.clear();
    std::size_t start = 0;
    // Runs one past the end, so the end closes the last piece like a separator: "a,,b" split at
    // ',' gives "a" and "b".
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !isSeparator(text[at]))
            continue;
        if (at > start)
            out.push_back(text.mid(start, at - start));
        start = at + 1;
    }
}

bool isWhite(char16_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

} // namespace

void splitAny(std::vector<String>& out, const String& text, const char16_t* separators)
{
    const std::u16string_view set = separators != nullptr ? std::u16string_view(separators) : std::u16string_view();
    splitWhere(out, text, [set](char16_t c) { return set.find(c) != std::u16string_view::npos; });
}

void splitAt(std::vector<String>& out, const String& text, char16_t separator)
{
    splitString(out, text, separator, false);
}

void splitNameList(std::vector<String>& out, const String& text)
{
    splitAny(out, text, u"\t\r\n,");
}

void trim(StringView& view)
{
    const char16_t* begin = view.begin();
    const char16_t* end = view.end();
    while (begin != end && isWhite(*begin))
        ++begin;
    // The cut at the first NUL comes before the trailing trim, so blanks just ahead of the NUL go
    // too.
    for (const char16_t* at = begin; at != end; ++at) {
        if (*at == u'\0') {
            end = at;
            break;
        }
    }
    while (end != begin && isWhite(end[-1]))
        --end;
    view = StringView(begin, end);
}

} // namespace zarn
