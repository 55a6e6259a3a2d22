#pragma once
// Small text conversions shared by archives, variants, property editors and the
// device protocols: number bases from prefixes, boolean words, hexadecimal
// texts of byte buffers and conversions to and from the OEM code page.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "zarn/base/String.h"

namespace zarn {

// Splits number text into its digits and base: "b"/"0b" followed by 0 or 1
// binary, "$", "0x" or a trailing "h" hexadecimal, a leading digit or "-"
// decimal; anything else (and "") gives base 0 and no digits.
String detectNumberBase(const String& text, int& base);
int numberBase(const String& text);

// The text of a 16-bit property value: base 10 the signed decimal value,
// bases 2, 8 and 16 the digits of the 16-bit pattern (hexadecimal in upper
// case) without leading zeros; any other base "???" and the decimal value.
String formatInt16(int16_t value, int base);

// The digits of a 16-bit value in base 2, 10 or 16 (upper case), most
// significant first, no prefix or padding; 0 gives "0". Base 8 gives octal
// digits, any other base "???" and the decimal digits. The signed form is
// formatInt16.
String toString(unsigned short value, int base);
String toString(short value, int base);
// The digit writers: the target is cleared and then holds only the digits.
void uint16ToBin(uint16_t value, String& target);
void uint16ToDec(uint16_t value, String& target);
void uint16ToHex(uint16_t value, String& target);

// "true", "t", "yes", "y" / "false", "f", "no", "n" (any case, trimmed), else a
// number (0 or 1, then any integer, non-zero being true). Without ok a text
// that is neither throws BadStringConversion; with ok it gives false.
bool stringToBool(const String& text, bool* ok = nullptr);

// The shortest text that reads back as the same value: "0.1", "1234567",
// "1e+300"; "nan", "inf" and "-inf" for the values that are no numbers.
String shortestNumberText(double value);
String shortestNumberText(float value);

// Removes trailing "0"s and then trailing decimal points from fixed-notation
// text that contains the decimal point of std::cout's locale.
void trimTrailingZeros(String& text);

// The decimal point of the first stream asked about, kept for the process.
wchar_t streamDecimalPoint(const std::wostream& stream);

// Hexadecimal texts; a byte gives its high digit first.
std::string toHex(const void* bytes, size_t count);                 // lower case
void hexBytesLower(const void* bytes, size_t count, char* out);     // out: 2 * count + 1
void hexBytesUpper(const void* bytes, size_t count, char* out);     // out: 2 * count + 1
std::string byteToHex(uint8_t byte);                                // upper case
String digest20ToHex(const uint8_t digest[20]);                     // upper case

bool isHexDigit(char32_t c);
// 0 for a character that is no hexadecimal digit.
int hexDigitValue(char32_t c);
// Leaves value alone and returns false for a character that is no digit.
bool tryHexDigitValue(char32_t c, int& value);
bool parseHexByte(char32_t high, char32_t low, uint8_t& byte);
// Unchecked: a non-digit counts as 0.
uint8_t hexPairToByte(char32_t high, char32_t low);

// OEM code page conversions; both stop at the first NUL.
String fromOem(const char* text);
String fromOem(const std::string& text);
std::string toOem(const String& text);

// The whole text as one floating number with the C library's rules in the C
// locale (decimal, scientific, hexadecimal, infinities, NaN); blanks around it
// are allowed. False, leaving value alone, for an empty text or any other
// character: String::toDouble reads the number at the start of "1.5x", which
// its callers rely on; archives must not.
bool parseWholeFloating(std::string_view text, double& value);

// Forwards to the String parser of T (int, unsigned int, 64-bit ints, float,
// double); the base is ignored by the floating types.
template <typename T>
T fromString(const String& text, bool* ok = nullptr, int base = 10)
{
    if constexpr (std::is_same_v<T, float>)
        return text.toFloat(ok);
    else if constexpr (std::is_same_v<T, double>)
        return text.toDouble(ok);
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) == 4)
    {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(text.toInt(ok, base));
        else
            return static_cast<T>(text.toUInt(ok, base));
    }
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
    {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(text.toInt64(ok, base));
        else
            return static_cast<T>(text.toUInt64(ok, base));
    }
    else
        static_assert(sizeof(T) == 0, "fromString: no String parser for this type");
}

} // namespace zarn
