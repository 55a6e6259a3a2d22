#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <string>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"
#include "zarn/text/StringStream.h"

namespace zarn {

namespace {

constexpr double kDecimalTolerance = 1e-7;
constexpr int kMaxDecimalPlaces = 15;

// Distance to the nearest integer: a value such as 2.7 leaves a remainder of
// 0.2999..., which scaled by ten lies just below 3, not just above it.
double distanceToInteger(double r)
{
    const double fraction = r - std::trunc(r);
    return std::min(fraction, 1.0 - fraction);
}

String fixedText(double value, int decimals)
{
    String text;
    StringStream stream(text);
    stream << std::fixed << std::setprecision(decimals) << value;
    return text;
}

} // namespace

int decimalPlaces(double value)
{
    if (value == 0.0)
        return 0;
    double r = std::fabs(value - std::round(value));
    if (r <= kDecimalTolerance)
        return 0;
    int count = 0;
    do {
        r *= 10.0;
        ++count;
    } while (!(distanceToInteger(r) <= kDecimalTolerance) && count < kMaxDecimalPlaces);
    return count;
}

namespace policydetail {

namespace {

// What digits a base reads, for the message of a text that is no number.
String integerDigitsRead(int base)
{
    switch (base) {
    case -1:
        return translate(u"only decimal digits, hexadecimal digits after \"0x\" or binary digits after \"0b\" "
                         u"are read")
            .str();
    case 2:
        return translate(u"only binary digits (0 and 1) are read").str();
    case 16:
        return translate(u"only hexadecimal digits (0 to 9 and A to F) are read").str();
    default:
        return translate(u"only digits of base %0 are read").arg(base).str();
    }
}

} // namespace

int64_t parseInteger(const String& text, int base)
{
    String digits = text;
    if (base == 2 || base == 16) {
        // A policy writes "0b…" and "0x…"; it reads them back too.
        const char16_t mark = base == 2 ? u'b' : u'x';
        if (text.size() > 2 && text[0] == u'0' && (text[1] | 0x20) == mark)
            digits = text.substr(2);
    }
    if (digits.empty())
        return 0;
    // The parser's own message names the digits after a prefix it found, or
    // nothing at all: the user is told the text and what is read.
    bool ok = false;
    const int64_t value = digits.toInt64(&ok, base);
    if (!ok)
        throw BadStringConversion(
            translate(u"\"%0\" is not a whole number: %1").arg(text).arg(integerDigitsRead(base)).str());
    return value;
}

bool variantInteger(const Variant& value, int base, int64_t& out)
{
    switch (value.type()) {
    case Variant::TypeUInt64: {
        const uint64_t number = value.toUInt64();
        out = number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                  ? std::numeric_limits<int64_t>::max()
                  : static_cast<int64_t>(number);
        return true;
    }
    case Variant::TypeDouble:
    case Variant::TypeFloat: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return false;
        // Saturated in floating point: a cast of a value outside int64 is undefined.
        constexpr double kLimit = 9223372036854775807.0;
        out = number >= kLimit    ? std::numeric_limits<int64_t>::max()
              : number <= -kLimit ? std::numeric_limits<int64_t>::min()
                                  : static_cast<int64_t>(number);
        return true;
    }
    case Variant::TypeString:
    case Variant::TypeUtf8:
        out = parseInteger(value.toString(), base);
        return true;
    default:
        out = value.toInt64();
        return true;
    }
}

int64_t clampInteger(int64_t value, int64_t low, int64_t high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

String integerText(int64_t value, unsigned bits, int base)
{
    const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const uint64_t pattern = static_cast<uint64_t>(value) & mask;
    if (base == 2)
        return format(u"0b%1").arg(padStringWith(intToString(pattern, 2), static_cast<int>(bits), u'0')).str();
    if (base == 16)
        return format(u"0x%1").arg(padStringWith(intToString(pattern, 16), static_cast<int>(bits / 4), u'0')).str();
    return intToString(value, base);
}

} // namespace policydetail

String YesNoPolicy::text(bool value)
{
    return value ? translate(u"Yes").str() : translate(u"No").str();
}

bool YesNoPolicy::parse(const String& text, bool& value) const
{
    bool ok = false;
    const bool parsed = stringToBool(text, &ok);
    value = ok && parsed;
    return true;
}

bool YesNoPolicy::fromVariant(const Variant& value, bool& out) const
{
    bool ok = false;
    const bool parsed = value.toBool(&ok);
    out = ok && parsed;
    return true;
}

String BoolPropertyPolicy::text(bool value)
{
    return value ? String(u"1") : String(u"0");
}

bool BoolPropertyPolicy::parse(const String& text, bool& value) const
{
    value = stringToBool(text);
    return true;
}

bool BoolPropertyPolicy::fromVariant(const Variant& value, bool& out) const
{
    if (value.type() == Variant::TypeString || value.type() == Variant::TypeUtf8)
        out = stringToBool(value.toString());
    else
        out = value.toBool();
    return true;
}

String RealPropertyPolicy::text(double value) const
{
    if (allowEmpty && std::isnan(value))
        return String();
    if (minDecimals >= 0 && decimalPlaces(value) < minDecimals)
        return fixedText(value, minDecimals);
    // Without a rounding the text must read back as the value itself: the
    // archives and the editors take it back through parse.
    if (maxDecimals < 0)
        return shortestNumberText(value);
    String text = fixedText(value, maxDecimals);
    trimTrailingZeros(text);
    return text;
}

bool RealPropertyPolicy::parse(const String& text, double& value) const
{
    if (allowEmpty && text.empty()) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (text.empty())
        return false;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok)
        return false;
    value = round(parsed);
    return true;
}

bool RealPropertyPolicy::fromVariant(const Variant& value, double& out) const
{
    double number = 0.0;
    switch (value.type()) {
    case Variant::TypeBool:
    case Variant::TypeInt:
    case Variant::TypeUInt:
    case Variant::TypeInt64:
    case Variant::TypeUInt64:
    case Variant::TypeDouble:
    case Variant::TypeFloat:
        number = value.toDouble();
        break;
    case Variant::TypeString:
    case Variant::TypeUtf8:
    case Variant::TypeBytes: {
        // Throws on a text that is no number: the caller is told, nothing is written.
        String text;
        if (value.type() == Variant::TypeBytes) {
            const Variant::Bytes bytes = value.toBytes();
            text = fromCodePage(std::string(bytes.begin(), bytes.end()), 1252);
        } else {
            text = value.toString();
        }
        number = text.empty() ? 0.0 : text.toDouble();
        break;
    }
    default:
        break;
    }
    out = round(number);
    return true;
}

double RealPropertyPolicy::round(double value) const
{
    if (maxDecimals < 0 || !std::isfinite(value))
        return value;
    // Half away from zero, as the display rounds.
    const double scale = std::pow(10.0, maxDecimals);
    const double scaled = value * scale;
    const double rounded = scaled < 0.0 ? std::ceil(scaled - 0.5) : std::floor(scaled + 0.5);
    return rounded / scale;
}

bool RealPropertyPolicy::hasKnob() const
{
    return std::isfinite(knobRange) && knobRange > 0.0;
}

} // namespace zarn
