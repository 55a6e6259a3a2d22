/*
 * Implements a UTF-16 string class on top of a standard string base, with free functions for case,
 * trimming, padding, splitting, hashing and number text. Narrow input is converted on entry by
 * ansiToWide or ansiToWideN, after which the work is done on 16-bit units, not on code points.
 * Number formatting goes through narrow C or stream output for floating point and through digit
 * tables for integers.
 */
#include "zarn/base/String.h"

#include <xxhash.h>

#include <stdexcept>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <clocale>
#include <cwctype>
#include <iterator>
#include <locale>
#include <sstream>
#include <bit>

namespace zarn {

String::String(const char* narrow) : Base(ansiToWide(narrow)) {}
// The length is passed along, so an embedded NUL does not end the input as it would for a plain
// char pointer.
String::String(const std::string& narrow) : Base(ansiToWideN(narrow.data(), narrow.size())) {}
String::String(std::string_view narrow) : Base(ansiToWideN(narrow.data(), narrow.size())) {}

String& String::operator=(const char* narrow)
{
    Base::operator=(ansiToWide(narrow));
    return *this;
}

String& String::operator=(const std::string& narrow)
{
    Base::operator=(ansiToWideN(narrow.data(), narrow.size()));
    return *this;
}

String& String::operator+=(const char* narrow)
{
    Base::operator+=(ansiToWide(narrow));
    return *this;
}

String& String::operator+=(const std::string& narrow)
{
    Base::operator+=(ansiToWideN(narrow.data(), narrow.size()));
    return *this;
}

// The lenient counterpart of substr: a start past the end gives an empty string, where substr
// throws out_of_range.
String String::mid(size_type start, size_type count) const
{
    if (start >= size())
        return {};
    return String(Base::substr(start, count));
}

String String::substr(size_type pos, size_type count) const
{
    if (pos > size())
        throw std::out_of_range("invalid string position");
    return String(Base::substr(pos, count));
}

String& String::prepend(const String& text)
{
    insert(0, text);
    return *this;
}

String String::number(long long value) { return intToString(static_cast<int64_t>(value), 10); }

String String::floatText(float value)
{
    // The classic locale: stored texts never take the user's decimal comma.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The stream's default precision of six significant digits applies: 0.1f gives 0.1, and
    // 1234567.0f gives 1.23457e+06.
    out << value;
    return String(out.str());
}

String String::join(const std::vector<String>& parts, const String& separator)
{
    String out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

// A negative precision means ten digits with trailing zeros removed: 1.5 with 'f' is printed as
// 1.5000000000 and ends as 1.5, and 1500 with 'e' ends as 1.5e+03. A kind outside the switch is
// formatted as 'g'.
void String::formatDouble(double value, char kind, int precision, String& out)
{
    const bool trimZeros = precision < 0;
    // The limit of 128 keeps the longest output inside the buffer: the largest double with 'f'
    // takes a sign, 309 digits, the point and 128 decimals, 439 characters in all.
    int prec = trimZeros ? 10 : std::min(precision, 128);
    const char* spec = "%.*g";
    switch (kind) {
    case 'f': spec = "%.*f"; break;
    case 'e': spec = "%.*e"; break;
    case 'E': spec = "%.*E"; break;
    case 'G': spec = "%.*G"; break;
    default: break;
    }
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, spec, prec, value);
    std::string text(buffer, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
    if (trimZeros) {
        // Trim the mantissa only: the digits of an exponent are not trailing zeros.
        const char point = *std::localeconv()->decimal_point;
        const size_t exp = text.find_first_of("eE");
        std::string mantissa = text.substr(0, exp);
        const std::string tail = exp == std::string::npos ? std::string() : text.substr(exp);
        // Without a point the zeros are significant: 100 must not become 1.
        if (mantissa.find(point) != std::string::npos) {
            while (!mantissa.empty() && mantissa.back() == '0')
                mantissa.pop_back();
            if (!mantissa.empty() && mantissa.back() == point)
                mantissa.pop_back();
        }
        text = mantissa + tail;
    }
    out = String(text);
}

String operator+(const String& a, const String& b)
{
    String r;
    r.reserve(a.size() + b.size());
    r.append(a).append(b);
    return r;
}
String operator+(const String& a, const char16_t* b) { return a + String(b ? b : u""); }
String operator+(const char16_t* a, const String& b) { return String(a ? a : u"") + b; }
String operator+(const String& a, char16_t b)
{
    String r(a);
    r.push_back(b);
    return r;
}
String operator+(const String& a, const char* b) { return a + String(b); }
String operator+(const char* a, const String& b) { return String(a) + b; }
// The overloads taking an rvalue append to the left operand's own buffer, so a chain of additions
// does not copy the growing text at each step.
String operator+(String&& a, const String& b)
{
    a.append(b);
    return std::move(a);
}
String operator+(String&& a, const char16_t* b)
{
    if (b)
        a.append(b);
    return std::move(a);
}
String operator+(String&& a, const char* b)
{
    a += b;
    return std::move(a);
}

bool startsWith(const String& s, std::u16string_view prefix)
{
    // The size test comes first, so a prefix longer than the text is a plain mismatch.
    return prefix.size() <= s.size() && std::u16string_view(s).substr(0, prefix.size()) == prefix;
}

bool endsWith(const String& s, std::u16string_view suffix)
{
    return suffix.size() <= s.size() && std::u16string_view(s).substr(s.size() - suffix.size()) == suffix;
}

// Units from 128 to 255 follow the current C locale, and units from 256 up stay unchanged, since
// std::tolower is defined only for unsigned char values and EOF.
String toLower(const String& s)
{
    String r(s);
    for (auto& c : r)
        if (c < 256)
            c = static_cast<char16_t>(std::tolower(static_cast<int>(c)));
    return r;
}

// Changes ASCII letters only, whatever the locale, unlike the overload above. Source and target
// must be different objects, because target is cleared before source is read.
void toLower(const String& source, String& target)
{
    target.clear();
    target.reserve(source.size());
    for (const char16_t c : source)
        target.push_back(c < 128 ? static_cast<char16_t>(std::tolower(static_cast<int>(c))) : c);
}

String toUpper(const String& s)
{
    String r(s);
    for (auto& c : r)
        if (c < 256)
            c = static_cast<char16_t>(std::toupper(static_cast<int>(c)));
    return r;
}

String trim(const String& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(static_cast<wint_t>(s[b])))
        ++b;
    // The bound is b, not 0, so a text of nothing but white space ends with e equal to b and gives
    // an empty string.
    while (e > b && std::iswspace(static_cast<wint_t>(s[e - 1])))
        --e;
    return String(std::u16string_view(s).substr(b, e - b));
}

void String::trimLeft()
{
    size_t b = 0;
    while (b < size() && std::iswspace(static_cast<wint_t>((*this)[b])))
        ++b;
    erase(0, b);
}

void String::trimRight()
{
    size_t e = size();
    while (e > 0 && std::iswspace(static_cast<wint_t>((*this)[e - 1])))
        --e;
    erase(e);
}

// Makes the text exactly |width| units long. A positive width fills on the left, a negative one on
// the right, and longer text loses its end: "42" with fill '0' becomes "00042" for 5, "42000" for
// -5 and "4" for 1. Width 0 empties it.
void padString(String& s, int width, char16_t fill)
{
    // Widening before the negation matters for the smallest int, whose negative does not fit an
    // int.
    const size_t w = width < 0 ? static_cast<size_t>(-static_cast<long long>(width)) : static_cast<size_t>(width);
    if (w == s.size())
        return;
    if (w < s.size()) {
        s.resize(w);
        return;
    }
    if (width > 0)
        s.insert(0, w - s.size(), fill);
    else
        s.append(w - s.size(), fill);
}

String padStringWith(const String& s, int width, char16_t fill)
{
    String r(s);
    padString(r, width, fill);
    return r;
}

String hex128(const uint8_t bytes[16])
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    String r;
    r.reserve(32);
    for (int i = 0; i < 16; ++i) {
        // The high nibble goes first, so the byte 0x3F gives "3F" and the result has 32 digits in
        // byte order.
        r.push_back(digits[bytes[i] >> 4]);
        r.push_back(digits[bytes[i] & 0xF]);
    }
    return r;
}

uint64_t stringHash(const String& s)
{
    static_assert(std::endian::native == std::endian::little, "hash is defined over little-endian code units");
    // The hash covers the raw code units with seed 0, so texts that differ only in case get
    // separate inputs, and a change of seed would change the values.
    return XXH64(s.data(), s.size() * sizeof(char16_t), 0);
}

template <typename Container>
static void splitInto(Container& out, const String& text, char16_t separator, bool keepEmpty)
{
    // Earlier content of out is discarded before text is read, so text must not be an element of
    // out.
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t pos = text.find(separator, start);
        const size_t end = pos == String::npos ? text.size() : pos;
        // "a,,b" gives three pieces with keepEmpty and two without. An empty text gives one empty
        // piece or none, and a trailing separator yields a last empty piece only with keepEmpty.
        if (keepEmpty || end > start)
            out.push_back(text.mid(start, end - start));
        if (pos == String::npos)
            break;
        start = pos + 1;
    }
}

void splitString(std::list<String>& out, const String& text, char16_t separator, bool keepEmpty)
{
    splitInto(out, text, separator, keepEmpty);
}

void splitString(std::vector<String>& out, const String& text, char16_t separator, bool keepEmpty)
{
    splitInto(out, text, separator, keepEmpty);
}

void splitCommaList(const char16_t* first, const char16_t* end, std::vector<String>& out)
{
    // An empty range adds nothing; without this test the split below would add one empty piece.
    if (first == end)
        return;
    // splitString clears its target, so the pieces are collected apart and then moved behind what
    // out already holds.
    std::vector<String> pieces;
    splitString(pieces, String(std::u16string_view(first, static_cast<size_t>(end - first))), u',', true);
    out.insert(out.end(), std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
}

namespace {

template <typename U>
String unsignedDigits(U bits, unsigned shift, size_t reserve)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const U mask = static_cast<U>((1u << shift) - 1);
    String r;
    r.reserve(reserve);
    // The digits come out lowest first and are reversed at the end: 47 with shift 4 gives F, then
    // 2, and becomes "2F". Testing after the first digit makes zero print as "0".
    do {
        r.push_back(digits[bits & mask]);
        bits >>= shift;
    } while (bits);
    std::reverse(r.begin(), r.end());
    return r;
}

template <typename T>
String decimalDigits(T value)
{
    // Indexing at remainder + 9 lets negative remainders work unchanged.
    static constexpr char16_t table[] = u"9876543210123456789";
    String r;
    r.reserve(25);
    const bool negative = value < 0;
    do {
        // The value is never negated, so the smallest integer works too. For -42 the remainder -2
        // picks index 7, '2', and then -4 picks index 5, '4'.
        r.push_back(table[9 + static_cast<int>(value % 10)]);
        value /= 10;
    } while (value);
    if (negative)
        r.push_back(u'-');
    std::reverse(r.begin(), r.end());
    return r;
}

template <typename T>
String integerText(T value, int base)
{
    using U = std::make_unsigned_t<T>;
    switch (base) {
    case 10: return decimalDigits(value);
    case 16: return unsignedDigits(static_cast<U>(value), 4, sizeof(T) * 2);
    case 8: return unsignedDigits(static_cast<U>(value), 3, sizeof(T) * 3);
    case 2: return unsignedDigits(static_cast<U>(value), 1, sizeof(T) * 8);
    default: return String(u"??" u"?") + decimalDigits(value);
    }
}

} // namespace

String intToString(int32_t value, int base) { return integerText(value, base); }
String intToString(uint32_t value, int base) { return integerText(value, base); }
String intToString(int64_t value, int base) { return integerText(value, base); }
String intToString(uint64_t value, int base) { return integerText(value, base); }

} // namespace zarn
