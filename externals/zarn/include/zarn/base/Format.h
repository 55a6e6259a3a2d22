#pragma once
// Numbered-placeholder formatting: translate(u"Cannot read '%1'.").arg(path).
// Placeholder numbers are ranks: the lowest number used takes argument 0.
// Every binder appends one argument text to the chain and returns the chain.

#include <concepts>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// Upper-case hexadecimal argument, zero-filled to 2, 4, 8 or 16 digits by size.
struct HexArg {
    uint64_t value;
};
inline HexArg hexArg(uint64_t value) { return HexArg{value}; }

// A double rendered printf-style ("f", "e", "g"...) with a precision.
struct DoubleArg {
    double value;
    char format = 'f';
    int precision = 6;
    char16_t fill = u' ';
};
inline DoubleArg doubleArg(double value, char format, int precision, char16_t fill = u' ')
{
    return DoubleArg{value, format, precision, fill};
}

template <typename T>
concept FormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

class FormatArg;
// Appends an already-rendered argument, padded to width (0: unchanged).
void addFormatArg(FormatArg& chain, String rendered, int width, char16_t fill);

// Head of a format chain: the translated text and the arguments chained so far.
// Lives within the expression that builds the text.
class FormatArg {
public:
    explicit FormatArg(String text) : text_(std::move(text)) {}

    FormatArg& arg(const String& value, int width = 0, char16_t fill = u' ');
    // Narrow text in the ANSI code page; null gives an empty argument.
    FormatArg& arg(const char* value, int width = 0, char16_t fill = u' ');
    FormatArg& arg(const char16_t* value, int width = 0, char16_t fill = u' ');
    FormatArg& arg(HexArg value);
    FormatArg& arg(const DoubleArg& value, int width = 0);
    // "true" or "false", never translated.
    FormatArg& argBool(bool value);

    // The appenders by value type. Bases 2, 10 and 16 are written directly
    // (upper-case hexadecimal, no prefix, no leading zeros), 8 as octal, any
    // other base in decimal.
    FormatArg& argULong(uint32_t value, int width = 0, int base = 10, char16_t fill = u' ');
    FormatArg& argUShort(uint16_t value, int width = 0, int base = 10, char16_t fill = u' ');
    FormatArg& argUShortDecimal(uint16_t value) { return argULong(value); }
    FormatArg& argUIntDecimal(uint32_t value) { return argULong(value); }
    // Null gives an empty argument.
    FormatArg& argCString(const char* utf8);
    // Windows-1252, the code page files of the program's Windows past carry.
    FormatArg& argLocal8(const char* text);
    FormatArg& argWString(const char16_t* text);
    // 'g' with a stream's default precision (six significant digits).
    FormatArg& argDouble(double value);
    FormatArg& argDoubleFormat(double value, char kind, int precision, int width = 0, char16_t fill = u' ');
    // As String::number writes it: kind 'f', 'e', 'E', 'g' or 'G'; a negative
    // precision gives ten digits without trailing zeros.
    FormatArg& argNumber(double value, char kind, int precision);
    // One code unit (NUL included).
    FormatArg& argChar(char16_t character);

    template <FormatInteger T>
    FormatArg& arg(T value, int width = 0, int base = 10, char16_t fill = u' ')
    {
        // Hexadecimal and binary texts show the bits at the value's own width.
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4)
            return addArg(intToString(static_cast<int32_t>(value), base), width, fill);
        else if constexpr (std::is_signed_v<T>)
            return addArg(intToString(static_cast<int64_t>(value), base), width, fill);
        else if constexpr (sizeof(T) <= 4)
            return addArg(intToString(static_cast<uint32_t>(value), base), width, fill);
        else
            return addArg(intToString(static_cast<uint64_t>(value), base), width, fill);
    }

    const String& text() const { return text_; }
    const std::vector<String>& args() const { return args_; }

    String str() const;
    operator String() const { return str(); }

private:
    friend void addFormatArg(FormatArg& chain, String rendered, int width, char16_t fill);
    FormatArg& addArg(String rendered, int width, char16_t fill);

    String text_;
    std::vector<String> args_;
};

// One recognised placeholder: [start, end) in the format text and its number.
struct Placeholder {
    size_t start;
    size_t end;
    int64_t number;
};
std::vector<Placeholder> parsePlaceholders(const String& format);
void substitutePlaceholders(const String& format, const String* args, size_t argCount, String& out);

// Process-wide translator; without a callback texts come back unchanged.
class Translator {
public:
    using Callback = std::function<void(void* context, String& out, const String& in)>;
    static Translator& instance();
    void install(void* context, Callback callback);
    String translate(const String& text);

private:
    std::recursive_mutex lock_;
    void* context_ = nullptr;
    Callback callback_;
};

FormatArg translate(const String& text);
inline FormatArg translate(const char* text) { return translate(String(text)); }
inline FormatArg translate(const char16_t* text) { return translate(String(text)); }

// "1" or "0": how boolean values read wherever they are shown as text.
String boolToString(bool value);
// 0 to 255 in decimal.
String byteToString(uint8_t value);

// A fixed format that is not translated.
inline FormatArg format(const String& text) { return FormatArg(text); }

} // namespace zarn
