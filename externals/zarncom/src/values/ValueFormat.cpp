// Parsing of value format masks and formatting through them.

#include "zarncom/values/ValueFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace zarncom {

namespace {

// Below this the mask had too many leading zeros to show anything.
constexpr double kSmallestScale = 0.0000001;

// A double's integer part as an unsigned 64-bit number, held at the limits,
// since a mask's scale can make it arbitrarily large.
uint64_t wholePart(double value)
{
    return ScalarValue::truncatedUInt64(value);
}

// The widest text written in place: a sign, two numbers of at most 20 digits
// and a point, with the padding.
constexpr int32_t kFormatPlacePadding = 40;

// Padded on the left to width, never cut; at returns past the digits.
char16_t* writePadded(char16_t* at, uint64_t number, int32_t width)
{
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (auto count = static_cast<int32_t>(end - digits); count < width; ++count)
        *at++ = u'0';
    for (const char* p = digits; p != end; ++p)
        *at++ = static_cast<char16_t>(*p);
    return at;
}

// The same appended to text, for paddings too wide to write in place.
void appendPadded(zarn::String& text, uint64_t number, int32_t width)
{
    char16_t written[24 + kFormatPlacePadding];
    const int32_t padding = std::max(0, width - kFormatPlacePadding);
    text.append(static_cast<size_t>(padding), u'0');
    text.append(written, writePadded(written, number, width - padding));
}

} // namespace

ValueFormat::ValueFormat(std::u16string_view mask)
{
    parse(mask);
}

bool ValueFormat::parse(std::u16string_view mask)
{
    bool fiveRead = false;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char16_t ch = mask[i];
        switch (ch) {
        case u'x':
        case u'X':
        case u'b':
        case u'B':
            if (i != 0)
                return false;
            base = (ch == u'x' || ch == u'X') ? 1 : 2;
            return true;
        case u'-':
            if (i != 0)
                return false;
            forceSign = true;
            break;
        case u'.':
            if (hasPoint || fiveRead)
                return false;
            hasPoint = true;
            break;
        case u'#':
        case u'9':
            if (hasPoint) {
                if (fiveRead)
                    return false;
                ++decimals;
                scale *= 10;
            } else {
                ++integerDigits;
                if (ch == u'9' || zeroPadDigits > 0)
                    ++zeroPadDigits;
                if (fiveRead)
                    scale *= 0.1;
            }
            break;
        case u'0':
            if (hasPoint || fiveRead)
                return false;
            ++integerDigits;
            if (zeroPadDigits > 0)
                ++zeroPadDigits;
            scale *= 0.1;
            break;
        case u'5':
            if (fiveRead)
                return false;
            fiveRead = true;
            if (hasPoint) {
                ++decimals;
                scale *= 2;
                lastDigitStep *= 5;
            } else {
                ++integerDigits;
                if (zeroPadDigits > 0)
                    ++zeroPadDigits;
                scale *= 0.2;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

zarn::String ValueFormat::format(const ScalarValue& value) const
{
    if (base == 1)
        return value.toString(16);
    if (base == 2)
        return value.toString(2);
    if (std::fabs(scale) < kSmallestScale)
        return zarn::String(scale < 0 ? u"-inf" : u"+inf");

    ScalarValue v = value;
    bool negative = false;
    if (value.code() == ScalarValue::kDouble) {
        // The steps below as they come out for a double, without the kind
        // dispatch of each.
        double x = value.toDouble();
        negative = x < 0.0;
        if (negative)
            x = x * -1.0;
        if (scale != 1.0)
            x = x * scale;
        v = ScalarValue::fromSigned(ScalarValue::truncatedInt64(x + 0.5));
    } else {
        negative = v.lessThan(ScalarValue::fromSigned(0, ScalarValue::kS32));
        if (negative)
            v = v * ScalarValue::fromSigned(-1, ScalarValue::kS32);
        if (scale != 1.0)
            v = v * ScalarValue::fromDouble(scale);
        if (v.isFloating())
            v = v + ScalarValue::fromDouble(0.5);
        if (v.isFloating())
            v.convertTo(ScalarValue::kS64);
    }
    // The sign is already taken off, so the payload reads as unsigned.
    const uint64_t n = v.payload();
    const uint64_t whole = wholePart(static_cast<double>(n) / scale + 0.00001);
    // Leading "0" or "5" digits leave the scale without an integer part:
    // nothing divides out a fraction then, so the decimals show as zeros.
    const uint64_t divisor = hasPoint ? wholePart(scale) : 0;
    const uint64_t fraction = divisor == 0 ? 0 : (n % divisor) * static_cast<uint64_t>(lastDigitStep);
    const char16_t sign = negative ? u'-' : forceSign ? u'+' : u'\0';

    // Written in place, the text made once: values are formatted a block of
    // samples at a time.
    if (zeroPadDigits <= kFormatPlacePadding && decimals <= kFormatPlacePadding) {
        char16_t written[2 + 2 * (20 + kFormatPlacePadding)];
        char16_t* at = written;
        if (sign != u'\0')
            *at++ = sign;
        at = writePadded(at, whole, zeroPadDigits);
        if (hasPoint) {
            *at++ = u'.';
            at = writePadded(at, fraction, decimals);
        }
        return zarn::String(written, at);
    }
    zarn::String text;
    if (sign != u'\0')
        text += sign;
    appendPadded(text, whole, zeroPadDigits);
    if (hasPoint) {
        text += u'.';
        appendPadded(text, fraction, decimals);
    }
    return text;
}

} // namespace zarncom
