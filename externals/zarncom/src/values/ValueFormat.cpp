// Parsing of value format masks and formatting through them.

#include "zarncom/values/ValueFormat.h"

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
    ScalarValue whole = ScalarValue::fromDouble(value);
    whole.convertTo(ScalarValue::kU64);
    return whole.payload();
}

// Padded on the left to width, never cut.
void appendPadded(zarn::String& text, uint64_t number, int32_t width)
{
    // Digits written straight into the text: values are formatted a block of
    // samples at a time, and a narrow string converted per value showed.
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const auto count = static_cast<size_t>(end - digits);
    if (width > 0 && count < static_cast<size_t>(width))
        text.append(static_cast<size_t>(width) - count, u'0');
    for (const char* p = digits; p != end; ++p)
        text.push_back(static_cast<char16_t>(*p));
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
        v = ScalarValue::fromDouble(x + 0.5);
        v.convertTo(ScalarValue::kS64);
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

    zarn::String text;
    if (negative)
        text += u'-';
    else if (forceSign)
        text += u'+';
    appendPadded(text, wholePart(static_cast<double>(n) / scale + 0.00001), zeroPadDigits);
    if (hasPoint) {
        text += u'.';
        // Leading "0" or "5" digits leave the scale without an integer part:
        // nothing divides out a fraction then, so the decimals show as zeros.
        const uint64_t divisor = wholePart(scale);
        const uint64_t fraction = divisor == 0 ? 0 : (n % divisor) * static_cast<uint64_t>(lastDigitStep);
        appendPadded(text, fraction, decimals);
    }
    return text;
}

} // namespace zarncom
