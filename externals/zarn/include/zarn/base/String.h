#pragma once
// zarn::String: UTF-16 text over std::u16string, with the code-page conversions
// the program's formats need. Narrow text without a stated code page is taken in
// the process's ANSI code page, which on this platform is UTF-8 (kAnsiCodePage).

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zarn {

// Code pages the system names by number.
inline constexpr unsigned kCodePageUtf16Le = 1200;
inline constexpr unsigned kCodePageWindows1252 = 1252;
inline constexpr unsigned kCodePageLatin1 = 28591;
inline constexpr unsigned kCodePageUtf8 = 65001;
inline constexpr unsigned kCodePageOem = 437;
// The process's "ANSI" code page: the operating system speaks UTF-8 here.
inline constexpr unsigned kAnsiCodePage = kCodePageUtf8;

class String : public std::u16string {
public:
    using Base = std::u16string;
    using Base::Base;
    using Base::operator=;
    using Base::operator+=;

    String() = default;
    String(const Base& s) : Base(s) {}
    String(Base&& s) noexcept : Base(std::move(s)) {}
    String(std::u16string_view s) : Base(s) {}
    // Narrow text in the ANSI code page.
    String(const char* narrow);
    String(const std::string& narrow);
    String(std::string_view narrow);

    String& operator=(const char* narrow);
    String& operator=(const std::string& narrow);
    String& operator+=(const char* narrow);
    String& operator+=(const std::string& narrow);

    // Characters from start; count clamped; a start at or past the end gives "".
    String mid(size_type start, size_type count = npos) const;
    // As the standard substr: a position past the end throws std::out_of_range.
    String substr(size_type pos = 0, size_type count = npos) const;
    String& prepend(const String& text);

    // String number parsers. With ok null a failure throws BadStringConversion;
    // base -1 detects the base from the text's prefix.
    int toInt(bool* ok = nullptr, int base = 10) const;
    unsigned int toUInt(bool* ok = nullptr, int base = 10) const;
    long long toInt64(bool* ok = nullptr, int base = 10) const;
    unsigned long long toUInt64(bool* ok = nullptr, int base = 10) const;
    float toFloat(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    bool toBool(bool* ok = nullptr) const;

    // Decimal text of an integer.
    static String number(long long value);
    // A double through formatDouble (kind 'f', 'e', 'E', 'g' or 'G').
    static String number(double value, char kind, int precision);
    // A float as a default output stream writes it: six significant digits,
    // no trailing zeros. A template so that integer arguments keep choosing
    // the integer overload.
    template <typename F>
        requires std::is_same_v<F, float>
    static String number(F value)
    {
        return floatText(value);
    }
    static String floatText(float value);
    // The parts with the separator between each two.
    static String join(const std::vector<String>& parts, const String& separator);
    // Notation by kind: 'f' fixed, 'e'/'E' scientific, 'G' general upper case,
    // anything else general. A negative precision writes 10 digits and trims
    // trailing zeros (and a lone decimal point); otherwise at most 128.
    static void formatDouble(double value, char kind, int precision, String& out);

    // Each unit through lowerCaseUnit, in place: the same result in any locale.
    void makeLower();
    // Removes every c, keeping the order of the rest; true when any was removed.
    bool removeAll(char16_t c);

    // Remove white space (the C library's iswspace) at the start or end, in place.
    void trimLeft();
    void trimRight();
    // Both ends.
    void trim()
    {
        trimLeft();
        trimRight();
    }
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char16_t* b);
String operator+(const char16_t* a, const String& b);
String operator+(const String& a, char16_t b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
String operator+(String&& a, const String& b);
String operator+(String&& a, const char16_t* b);
String operator+(String&& a, const char* b);

// --- code-page conversions: none throws; bad or null input gives "" ---
std::u16string multiByteToWide(unsigned codePage, const char* bytes);
std::u16string multiByteToWideN(unsigned codePage, const char* bytes, size_t count);
std::u16string multiByteToWideResize(unsigned codePage, const char* bytes, size_t count);
std::string wideToMultiByte(unsigned codePage, const char16_t* text);
std::string wideToMultiByte(unsigned codePage, const char16_t* text, size_t count);
std::u16string ansiToWide(const char* text);
std::u16string ansiToWideN(const char* text, size_t count);
std::string wideToAnsi(const char16_t* text, size_t count);
std::string toAnsi(const String& s);
std::string toUtf8(const String& s);
std::string toUtf8(std::u16string_view s);
// Buffer holds the UTF-8 bytes plus a NUL; grows to max(need, 2 x capacity).
void toUtf8Buffer(const char16_t* text, std::vector<char>& buffer);
String fromUtf8(const char* text);
String fromUtf8N(const char* text, size_t count);
String fromUtf8(std::string_view text);
String fromUtf8Std(const char* begin, const char* end);
String fromCodePage(const std::string& bytes, unsigned codePage);
String fromCodePage(const char* text, unsigned codePage);
String fromWide(const char16_t* text);
String fromWide(const char16_t* text, size_t count);
std::wstring toStdWString(const String& s);
String fromStdWString(const std::wstring& s);

// Byte encodings of stored text (code pages 1200, 28591, 65001 only).
void EncodeString(const String& text, std::vector<uint8_t>& out, unsigned codePage);
void DecodeString(const uint8_t* bytes, size_t count, unsigned codePage, String& out);

// --- helpers ---
bool startsWith(const String& s, std::u16string_view prefix);
bool endsWith(const String& s, std::u16string_view suffix);
// The simple lower-case mapping of one UTF-16 unit (Unicode's, independent of
// the locale); surrogate halves and units without one map to themselves.
char16_t lowerCaseUnit(char16_t c) noexcept;
String toLower(const String& s);
// Into target: emptied, then each code unit of source through tolower (C locale).
void toLower(const String& source, String& target);
String toUpper(const String& s);
String trim(const String& s);
void padString(String& s, int width, char16_t fill);
String padStringWith(const String& s, int width, char16_t fill);
String hex128(const uint8_t bytes[16]);
uint64_t stringHash(const String& s);
void splitString(std::list<String>& out, const String& text, char16_t separator, bool keepEmpty);
void splitString(std::vector<String>& out, const String& text, char16_t separator, bool keepEmpty);
// Appends the pieces of [first, end) between commas, empty ones included; an
// empty text appends nothing. Reads saved lists such as "%0,%1".
void splitCommaList(const char16_t* first, const char16_t* end, std::vector<String>& out);

// Integer texts: bases 2, 8, 10, 16; any other base gives "???" + decimal.
String intToString(int32_t value, int base = 10);
String intToString(uint32_t value, int base = 10);
String intToString(int64_t value, int base = 10);
String intToString(uint64_t value, int base = 10);

struct StringHash {
    size_t operator()(const String& s) const noexcept { return static_cast<size_t>(stringHash(s)); }
};

} // namespace zarn

template <>
struct std::hash<zarn::String> {
    size_t operator()(const zarn::String& s) const noexcept { return zarn::StringHash{}(s); }
};
