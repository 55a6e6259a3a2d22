#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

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

String YesNoPolicy::text(bool value)
{
    static const String yes = translate(u"Yes");
    static const String no = translate(u"No");
    return value ? yes : no;
}

String RealPropertyPolicy::text(double value) const
{
    if (emptyForNaN && std::isnan(value))
        return String();
    if (minimumDecimals >= 0 && decimalPlaces(value) < minimumDecimals)
        return fixedText(value, minimumDecimals);
    if (decimals < 0) {
        String text;
        StringStream stream(text);
        stream << value;
        return text;
    }
    String text = fixedText(value, decimals);
    trimTrailingZeros(text);
    return text;
}

} // namespace zarn
