#include "zarn/text/GeoText.h"

#include <cmath>
#include <numbers>

#include "zarn/base/Format.h"

namespace zarn::geo {

namespace {

String wholeText(double value)
{
    String text;
    String::formatDouble(value, 'f', 0, text);
    return text;
}

String angleText(double radians, const String& hemisphere)
{
    // Rounded once, to hundredths of a second, and carried upwards: rounding
    // the seconds on their own showed 59.996 as 60.00 beside the old minute.
    // Doubles throughout, so no value can overflow an integer.
    const double hundredths = std::round(std::abs(radians * 180.0 / std::numbers::pi) * 360000.0);
    const double degrees = std::floor(hundredths / 360000.0);
    const double rest = hundredths - degrees * 360000.0;
    const double minutes = std::floor(rest / 6000.0);
    String seconds;
    String::formatDouble((rest - minutes * 6000.0) / 100.0, 'f', 2, seconds);
    if (seconds.size() < 5)
        seconds.insert(0, 5 - seconds.size(), u'0');
    return format(u"%0\u00b0 %1'%2\" %3").arg(wholeText(degrees)).arg(wholeText(minutes)).arg(seconds).arg(hemisphere);
}

} // namespace

String latitudeHemisphere(double radians) { return radians >= 0 ? String(u"N") : String(u"S"); }

String longitudeHemisphere(double radians) { return radians >= 0 ? String(u"E") : String(u"W"); }

String latitudeText(double radians) { return angleText(radians, latitudeHemisphere(radians)); }

String longitudeText(double radians) { return angleText(radians, longitudeHemisphere(radians)); }

} // namespace zarn::geo
