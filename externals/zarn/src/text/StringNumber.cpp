// The number parsers of zarn::String.

#include <algorithm>
#include <locale>
#include <sstream>
#include <type_traits>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"
#include "zarn/base/String.h"

namespace zarn {

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

[[noreturn]] void throwConversion(const String& digits, const char16_t* typeName)
{
    throw BadStringConversion(translate(u"Converting: \"%1\" to type: %2").arg(digits).arg(typeName));
}

// Reads one value with the standard extraction in the classic locale. The
// extraction of unsigned types takes "-1" and wraps it; a negative text is out
// of range for them, so that is refused (a negative zero is still zero).
template <typename T>
bool readWithStream(const String& digits, std::ios_base& (*baseField)(std::ios_base&), T& value)
{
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
    return parseInteger<long long>(*this, ok, base, 63, u"__int64");
}

unsigned long long String::toUInt64(bool* ok, int base) const
{
    return parseInteger<unsigned long long>(*this, ok, base, 64, u"unsigned __int64");
}

float String::toFloat(bool* ok) const { return parseDecimal<float>(*this, ok, u"float"); }

double String::toDouble(bool* ok) const { return parseDecimal<double>(*this, ok, u"double"); }

// noboolalpha extraction: "0" or "1" only.
bool String::toBool(bool* ok) const { return parseDecimal<bool>(*this, ok, u"bool"); }

} // namespace zarn
