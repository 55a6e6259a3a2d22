#pragma once
// Small String forms of text joins and concatenations that callers holding
// wide C texts or lists of texts would otherwise write out each time.

#include <cwchar>
#include <string>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

struct TextPair {
    String first;
    String second;
};

String joinTexts(const std::vector<String>& texts, const String& separator);
// The format with its placeholders %1, %2 and %3 filled.
String formatText3(const String& format, const String& a, const String& b, const String& c);
TextPair textPair(const String& a, const String& b);
String stringOf(const wchar_t* text, size_t length);
String stringOf(const std::wstring& text);
// A null wide text counts as empty in each.
String wideConcat(const wchar_t* text, const String& tail);
void appendWide(String& text, const wchar_t* tail);
String concatWide(const String& text, const wchar_t* tail);
// Appends the field to a line of delimited text, after the delimiter unless
// the line is empty. A field holding the delimiter, a double quote or a line
// break is quoted with its quotes doubled, so the row reads back whole. A
// delimiter byte of 0x80 or above is a Latin-1 character.
void appendDelimitedField(String& line, const String& field, char delimiter);

} // namespace zarn
