// The number parsers of zarn::String.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <type_traits>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/Format.h"
#include "zarn/text/CharacterClasses.h"
#include "zarn/text/NumberText.h"
#include "zarn/base/String.h"

namespace zarn {

namespace {

[[noreturn]] void throwConversion(const String& digits, const char16_t* typeName)
{
    throw BadStringConversion(translate(u"Converting: \"%1\" to type: %2").arg(digits).arg(typeName));
}

// The plain forms that nearly every stored number has: an optional '-' and
// ASCII digits, and for floating types a fraction and an exponent. from_chars
// gives the value the stream extraction would, without a stream and a locale
// per number; every other text, and every value at the edge of its type's
// range, is left to the stream (false).
// Every digit before the exponent is a zero.
bool plainZeroMantissa(const char* text, size_t n)
{
    for (size_t i = 0; i < n && (text[i] | 0x20) != 'e'; ++i)
        if (text[i] >= '1' && text[i] <= '9')
            return false;
    return true;
}

template <typename T>
bool readPlain(const String& digits, int base, T& value)
{
    constexpr size_t kMaxPlain = 64;
    char narrow[kMaxPlain];
    const size_t n = digits.size();
    if (n == 0 || n > kMaxPlain)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = digits[i];
        const bool digit = (c >= u'0' && c <= u'9') ||
                           (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        const bool sign = c == u'-' && (i == 0 || (std::is_floating_point_v<T> && (digits[i - 1] | 0x20) == u'e'));
        const bool floating = std::is_floating_point_v<T> &&
                              (c == u'.' || ((c | 0x20) == u'e' && i > 0) || (c == u'+' && i > 0 && (digits[i - 1] | 0x20) == u'e'));
        if (!digit && !sign && !floating)
            return false;
        narrow[i] = static_cast<char>(c);
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (n != 1)
            return false;
        value = narrow[0] == '1';
        return narrow[0] == '0' || narrow[0] == '1';
    } else {
        if constexpr (std::is_unsigned_v<T>)
            if (narrow[0] == '-')
                return false;
        T parsed{};
        std::from_chars_result result;
        if constexpr (std::is_floating_point_v<T>)
            result = std::from_chars(narrow, narrow + n, parsed, std::chars_format::general);
        else
            result = std::from_chars(narrow, narrow + n, parsed, base);
        if (result.ec != std::errc() || result.ptr != narrow + n)
            return false;
        if constexpr (std::is_floating_point_v<T>)
            // Zero may be an underflow, which the stream reports its own way;
            // a mantissa of zeros is a plain zero.
            if (!std::isnormal(parsed) && (parsed != 0 || !plainZeroMantissa(narrow, n)))
                return false;
        value = parsed;
        return true;
    }
}

// Reads one value with the standard extraction in the classic locale. The
// extraction of unsigned types takes "-1" and wraps it; a negative text is out
// of range for them, so that is refused (a negative zero is still zero).
template <typename T>
bool readWithStream(const String& digits, std::ios_base& (*baseField)(std::ios_base&), T& value)
{
    const int base = baseField == std::hex ? 16 : baseField == std::oct ? 8 : 10;
    if (readPlain(digits, base, value))
        return true;
    std::istringstream in(toAnsi(digits));
    in.imbue(std::locale::classic());
    in >> baseField >> value;
    if (in.fail())
        return false;
    if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
        const std::string& narrow = in.str();
        const size_t first = narrow.find_first_not_of(" \t\n\v\f\r");
        if (value != 0 && first != std::string::npos && narrow[first] == '-')
            return false;
    }
    return true;
}

// Integer forms: base -1 takes the base from the text's prefix; binary digits
// are read by hand, at most maxBinaryDigits of them.
template <typename T>
T parseInteger(const String& text, bool* ok, int base, size_t maxBinaryDigits, const char16_t* typeName)
{
    if (text.empty())
        return 0;

    String digits = base == -1 ? detectNumberBase(text, base) : text;

    T value = 0;
    bool good = true;
    switch (base) {
    case 2: {
        using U = std::make_unsigned_t<T>;
        U bits = 0;
        const size_t n = std::min(digits.size(), maxBinaryDigits);
        for (size_t i = 0; i < n && !isSpace(digits[i]); ++i) {
            const char16_t c = digits[i];
            if (c != u'0' && c != u'1') {
                good = false;
                break;
            }
            bits = static_cast<U>((bits << 1) | static_cast<U>(c - u'0'));
        }
        value = static_cast<T>(bits);
        break;
    }
    case 8:
        good = readWithStream(digits, std::oct, value);
        break;
    case 10:
        good = readWithStream(digits, std::dec, value);
        break;
    case 16:
        good = readWithStream(digits, std::hex, value);
        break;
    default:
        if (ok) {
            *ok = false;
            return 0;
        }
        throw BadStringConversion(
            translate(u"Unknown base (%1) for conversion of \"%2\"").arg(base).arg(digits));
    }

    if (!good) {
        if (ok) {
            *ok = false;
            return value;
        }
        throwConversion(digits, typeName);
    }
    if (ok)
        *ok = true;
    return value;
}

// Floating and bool forms: the whole text in decimal.
template <typename T>
T parseDecimal(const String& text, bool* ok, const char16_t* typeName)
{
    if (text.empty())
        return T{};
    T value{};
    if (!readWithStream(text, std::dec, value)) {
        if (ok) {
            *ok = false;
            return value;
        }
        throwConversion(text, typeName);
    }
    if (ok)
        *ok = true;
    return value;
}

} // namespace

int String::toInt(bool* ok, int base) const { return parseInteger<int>(*this, ok, base, 31, u"int"); }

unsigned int String::toUInt(bool* ok, int base) const
{
    return parseInteger<unsigned int>(*this, ok, base, 32, u"unsigned int");
}

long long String::toInt64(bool* ok, int base) const
{
    return parseInteger<long long>(*this, ok, base, 63, u"int64");
}

unsigned long long String::toUInt64(bool* ok, int base) const
{
    return parseInteger<unsigned long long>(*this, ok, base, 64, u"uint64");
}

float String::toFloat(bool* ok) const { return parseDecimal<float>(*this, ok, u"float"); }

double String::toDouble(bool* ok) const { return parseDecimal<double>(*this, ok, u"double"); }

// noboolalpha extraction: "0" or "1" only.
bool String::toBool(bool* ok) const { return parseDecimal<bool>(*this, ok, u"bool"); }

} // namespace zarn
