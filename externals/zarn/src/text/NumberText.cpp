/*
 * Turns numbers, bools and raw bytes into text and back. Base prefixes and suffixes are recognised
 * in one place, and the 16-bit formatters choose a digit writer by base, passing the other bases
 * to intToString. The hex functions share one byte loop with a choice of digit table, and the
 * reading side builds on one digit lookup, in a strict and a lenient form. Failure is reported
 * through a return value or flag, except that the bool parser throws when it is given no flag.
 */
#include "zarn/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <locale>

#include <locale.h>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/Format.h"

namespace zarn {

namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

bool isBinaryDigit(char16_t c) { return c == u'0' || c == u'1'; }

// Writes two digits a byte, high half first, and then a NUL, so out must have room for 2 * count +
// 1 characters.
void hexBytes(const void* bytes, size_t count, char* out, const char* digits)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        *out++ = digits[p[i] >> 4];
        *out++ = digits[p[i] & 0x0F];
    }
    *out = '\0';
}

size_t lengthToNul(const String& text)
{
    const size_t nul = text.find(u'\0');
    return nul == String::npos ? text.size() : nul;
}

} // namespace

// Returns the digits without their base mark and puts the base in base; 0 with an empty result
// means no form matched. The order of the tests decides ambiguous texts: "b1h" is binary with "1h"
// left over, while "b2h" fails the binary tests and becomes hex "b2".
String detectNumberBase(const String& text, int& base)
{
    const size_t n = text.size();
    if (n == 0) {
        base = 0;
        return String();
    }
    if (n >= 2 && (text[0] == u'b' || text[0] == u'B') && isBinaryDigit(text[1])) {
        base = 2;
        return text.substr(1);
    }
    if (n >= 3 && text[0] == u'0' && (text[1] == u'b' || text[1] == u'B') && isBinaryDigit(text[2])) {
        base = 2;
        return text.substr(2);
    }
    if (text[0] == u'$') {
        base = 16;
        return text.substr(1);
    }
    if (n >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        return text.substr(2);
    }
    if (text[n - 1] == u'h') {
        base = 16;
        return text.substr(0, n - 1);
    }
    if ((text[0] >= u'0' && text[0] <= u'9') || text[0] == u'-') {
        base = 10;
        return text;
    }
    base = 0;
    return String();
}

namespace {

// The template keeps the argument's own type, because the shortest digits depend on it: 0.1f gives
// "0.1", but widened to double it would give "0.10000000149011612".
template <typename T>
String shortestFloatingText(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // ASCII only: widened as it stands.
    return String(std::u16string(buffer, result.ptr));
}

} // namespace

String shortestNumberText(double value)
{
    return shortestFloatingText(value);
}

String shortestNumberText(float value)
{
    return shortestFloatingText(value);
}

int numberBase(const String& text)
{
    int base = 0;
    detectNumberBase(text, base);
    return base;
}

// Each writer reserves the longest result once, appends the least
// significant digit first and reverses in place: no second buffer.
void uint16ToBin(uint16_t value, String& target)
{
    target.clear();
    target.reserve(16);
    do {
        target.push_back(static_cast<char16_t>(u'0' + (value & 1)));
        value = static_cast<uint16_t>(value >> 1);
    } while (value != 0);
    std::reverse(target.begin(), target.end());
}

void uint16ToDec(uint16_t value, String& target)
{
    target.clear();
    target.reserve(7);
    do {
        target.push_back(static_cast<char16_t>(kUpperDigits[value % 10]));
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    std::reverse(target.begin(), target.end());
}

void uint16ToHex(uint16_t value, String& target)
{
    target.clear();
    target.reserve(4);
    for (;;) {
        target.push_back(static_cast<char16_t>(kUpperDigits[value % 16]));
        if (value <= 15)
            break;
        value = static_cast<uint16_t>(value >> 4);
    }
    std::reverse(target.begin(), target.end());
}

String toString(unsigned short value, int base)
{
    String text;
    switch (base) {
    case 2: uint16ToBin(value, text); break;
    case 10: uint16ToDec(value, text); break;
    case 16: uint16ToHex(value, text); break;
    default: text = intToString(static_cast<uint32_t>(value), base); break;
    }
    return text;
}

String toString(short value, int base) { return formatInt16(value, base); }

String formatInt16(int16_t value, int base)
{
    // Bases 2, 8 and 16 show the 16-bit pattern, so -1 in base 16 is "FFFF" and not a
    // sign-extended 32-bit value; the other bases get the signed number.
    const auto pattern = static_cast<uint16_t>(value);
    String text;
    switch (base) {
    case 2: uint16ToBin(pattern, text); break;
    case 16: uint16ToHex(pattern, text); break;
    case 8: text = intToString(static_cast<uint32_t>(pattern), 8); break;
    default: text = intToString(static_cast<int32_t>(value), base); break;
    }
    return text;
}

// Tries the words first, ignoring case and surrounding blanks, then "0" and "1", then a decimal
// integer, where nonzero is true: "5" fails toBool and succeeds through toInt.
bool stringToBool(const String& text, bool* ok)
{
    const String word = trim(toLower(text));
    if (word == u"true" || word == u"t" || word == u"yes" || word == u"y") {
        if (ok)
            *ok = true;
        return true;
    }
    if (word == u"false" || word == u"f" || word == u"no" || word == u"n") {
        if (ok)
            *ok = true;
        return false;
    }

    // The parsers leave the flag alone for an empty text, which must fail here.
    bool parsed = false;
    const bool asBool = text.toBool(&parsed);
    if (parsed) {
        if (ok)
            *ok = true;
        return asBool;
    }
    const int asInt = text.toInt(&parsed, 10);
    if (parsed) {
        if (ok)
            *ok = true;
        return asInt != 0;
    }

    if (ok) {
        *ok = false;
        return false;
    }
    throw BadStringConversion(translate(u"Converting: \"%1\" to type: %2").arg(text).arg(u"bool"));
}

// Works only on a text holding the decimal point of std::cout's current locale, so "100" keeps its
// zeros. With '.' as the point, "1.500" becomes "1.5".
void trimTrailingZeros(String& text)
{
    const char narrowPoint = std::use_facet<std::numpunct<char>>(std::cout.getloc()).decimal_point();
    const std::u16string widened = ansiToWideN(&narrowPoint, 1);
    const char16_t point = widened.empty() ? static_cast<char16_t>(static_cast<unsigned char>(narrowPoint))
                                           : widened.front();
    if (text.find(point) == String::npos)
        return;
    const size_t lastNonZero = text.find_last_not_of(u'0');
    text.erase(lastNonZero == String::npos ? 0 : lastNonZero + 1);
    // Dropping the zeros can leave a bare point at the end: "2.00" is "2." here and becomes "2".
    const size_t lastNonPoint = text.find_last_not_of(point);
    text.erase(lastNonPoint == String::npos ? 0 : lastNonPoint + 1);
}

wchar_t streamDecimalPoint(const std::wostream& stream)
{
    static const wchar_t point = std::use_facet<std::numpunct<wchar_t>>(stream.getloc()).decimal_point();
    return point;
}

std::string toHex(const void* bytes, size_t count)
{
    std::string out(2 * count + 1, '\0');
    hexBytes(bytes, count, out.data(), kLowerDigits);
    out.pop_back();
    return out;
}

void hexBytesLower(const void* bytes, size_t count, char* out) { hexBytes(bytes, count, out, kLowerDigits); }

void hexBytesUpper(const void* bytes, size_t count, char* out) { hexBytes(bytes, count, out, kUpperDigits); }

std::string byteToHex(uint8_t byte)
{
    char out[3];
    hexBytes(&byte, 1, out, kUpperDigits);
    return std::string(out, 2);
}

String digest20ToHex(const uint8_t digest[20])
{
    char out[41];
    hexBytes(digest, 20, out, kUpperDigits);
    return String(std::string_view(out, 40));
}

bool isHexDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

bool tryHexDigitValue(char32_t c, int& value)
{
    if (c >= U'0' && c <= U'9')
        value = static_cast<int>(c - U'0');
    else if (c >= U'a' && c <= U'f')
        value = static_cast<int>(c - U'a') + 10;
    else if (c >= U'A' && c <= U'F')
        value = static_cast<int>(c - U'A') + 10;
    else
        return false;
    return true;
}

// Gives 0 for a character that is no hex digit, which relies on tryHexDigitValue leaving value
// alone when it fails.
int hexDigitValue(char32_t c)
{
    int value = 0;
    tryHexDigitValue(c, value);
    return value;
}

// Leaves byte unchanged when either character is no hex digit; hexPairToByte instead counts such a
// character as 0, so 'G' and '5' give 5.
bool parseHexByte(char32_t high, char32_t low, uint8_t& byte)
{
    int h = 0;
    int l = 0;
    if (!tryHexDigitValue(high, h) || !tryHexDigitValue(low, l))
        return false;
    byte = static_cast<uint8_t>(h * 16 + l);
    return true;
}

uint8_t hexPairToByte(char32_t high, char32_t low)
{
    return static_cast<uint8_t>(hexDigitValue(high) * 16 + hexDigitValue(low));
}

String fromOem(const char* text)
{
    if (!text)
        return String();
    return fromCodePage(text, kCodePageOem);
}

// Only the pointer is passed on, so the text after an embedded NUL is not converted; toOem cuts at
// the first NUL as well.
String fromOem(const std::string& text) { return fromOem(text.c_str()); }

std::string toOem(const String& text)
{
    const size_t length = lengthToNul(text);
    if (length == 0)
        return std::string();
    return wideToMultiByte(kCodePageOem, text.data(), length);
}

// Accepts one number with optional blanks after it, and sets value only on success: "1.5 " passes,
// "1.5x" does not.
bool parseWholeFloating(std::string_view text, double& value)
{
    // Made once and kept for later calls: with the "C" locale the point is '.' whatever locale the
    // program has set.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string copy(text); // strtod needs the terminator
    const char* begin = copy.c_str();
    char* end = nullptr;
    const double parsed = ::strtod_l(begin, &end, cLocale);
    if (end == begin)
        return false;
    for (const char* p = end; *p != '\0'; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
    // The loop above stops at any NUL, so "1.5" followed by a NUL and more text would pass without
    // this check.
    if (end != begin + copy.size() && std::memchr(begin, '\0', copy.size()) != nullptr)
        return false;
    value = parsed;
    return true;
}

} // namespace zarn
