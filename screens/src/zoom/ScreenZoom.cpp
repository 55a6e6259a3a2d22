/*
 * Does the arithmetic of zooming with no window involved: percentages, scale factors, slider
 * positions, wheel rotation and values read from text or settings are turned into one another
 * here. The step, wheel and setting functions return a percentage already passed through
 * clampZoomPercent, while zoomPercentOfScale and zoomOfSliderPosition are plain conversions that
 * leave that bound to the caller. The free functions hold no state; WheelAccumulator keeps the
 * rotation left over between calls.
 */
#include "screens/zoom/ScreenZoom.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <string>

namespace vantic::design {

int clampZoomPercent(int percent) noexcept
{
    return std::clamp(percent, kMinZoomPercent, kMaxZoomPercent);
}

int zoomPercentOfScale(double scale) noexcept
{
    if (!std::isfinite(scale))
        return 100;
    // Casting a double beyond the range of int is undefined, hence the bound before it. The cast
    // drops the fraction: a scale of 1.259 gives 125.
    const double percent = std::clamp(scale * 100.0, -1e9, 1e9);
    return static_cast<int>(percent);
}

int zoomOutStep(int percent) noexcept
{
    // From 150 up the step is 50, below that 10: 200 goes to 150, 150 to 100 and 140 to 130.
    // zoomInStep changes its step at 100 instead.
    return clampZoomPercent(percent < 150 ? percent - 10 : percent - 50);
}

int zoomInStep(int percent) noexcept
{
    return clampZoomPercent(percent < 100 ? percent + 10 : percent + 50);
}

double sliderPositionOfZoom(int percent) noexcept
{
    const double lo = std::log10(double(kSliderMinPercent));
    const double range = std::log10(double(kSliderMaxPercent)) - lo;
    const double z = std::clamp(double(percent), double(kSliderMinPercent), double(kSliderMaxPercent));
    // Equal distances on the slider stand for equal ratios of zoom: with ends of 10 and 1000, 100
    // sits at (2 - 1) / 2 = 0.5.
    return (std::log10(z) - lo) / range;
}

int zoomOfSliderPosition(double position) noexcept
{
    // NaN would pass through clamp unchanged, so a position that is not finite becomes 0 first.
    position = std::clamp(std::isfinite(position) ? position : 0.0, 0.0, 1.0);
    // Rounded before truncation so that the ends give exactly 10 and 1000.
    return static_cast<int>(std::pow(10.0, position * 2.0 + 1.0) + 1e-9);
}

int wheelZoomPercent(int percent, int steps) noexcept
{
    const double next = double(percent) / 10.0 * double(steps) + double(percent);
    return clampZoomPercent(static_cast<int>(std::clamp(next, -1e9, 1e9)));
}

double centreOffset(double pageLength, double scale, int clientLength) noexcept
{
    const double shown = pageLength * scale;
    return shown > clientLength ? 0.0 : (clientLength - shown) * 0.5;
}

std::optional<double> leadingNumber(const zarn::String& text)
{
    const std::string narrow = zarn::toUtf8(text);
    const char* begin = narrow.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    // Only plain decimals: no hexadecimal, infinities or NaN from strtod.
    const char* p = begin;
    if (*p == '+' || *p == '-')
        ++p;
    if (!(std::isdigit(static_cast<unsigned char>(*p)) ||
          (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1])))))
        return std::nullopt;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return 0.0;
    char* end = nullptr;
    // Reading stops at the first character that does not belong to the number, so "150%" gives
    // 150. A number too large for a double, such as 1e999, comes back infinite and is turned away
    // below.
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

std::optional<int> screenZoomClampedPercent(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return clampZoomPercent(static_cast<int>(std::clamp(value, -1e9, 1e9)));
}

} // namespace

std::optional<int> zoomPercentOfSetting(const zarn::Variant& value)
{
    switch (value.type()) {
    case zarn::Variant::TypeBool:
        return clampZoomPercent(value.toInt());
    case zarn::Variant::TypeInt:
    case zarn::Variant::TypeUInt:
    case zarn::Variant::TypeInt64:
    case zarn::Variant::TypeUInt64:
    case zarn::Variant::TypeHex:
    case zarn::Variant::TypeDouble:
    case zarn::Variant::TypeFloat:
        return screenZoomClampedPercent(value.toDouble());
    default: {
        bool ok = false;
        const zarn::String text = value.toString(&ok);
        if (!ok || text.empty())
            return std::nullopt;
        const std::optional<double> number = leadingNumber(text);
        if (!number)
            return std::nullopt;
        return screenZoomClampedPercent(*number);
    }
    }
}

unsigned snapSizeOfText(const zarn::String& text)
{
    zarn::String trimmed = text;
    trimmed.trim();
    bool ok = false;
    const unsigned size = trimmed.toUInt(&ok);
    return ok && size != 0 ? size : kDefaultSnapSize;
}

zarn::String zoomSettingKey(unsigned width, unsigned height)
{
    return zarn::String(u"ScreenEditor/zoom/scale/") + zarn::String::number(static_cast<long long>(width)) + u"x" +
           zarn::String::number(static_cast<long long>(height));
}

int WheelAccumulator::add(int rotation, int delta) noexcept
{
    if (delta <= 0)
        return 0;
    rest_ += rotation;
    if (std::abs(rest_) < delta)
        return 0;
    // Division truncates towards zero, so both directions behave alike. With a delta of 120,
    // rotations of 50, 50 and 50 return 0, 0 and 1 and leave 30 for the next call; a single -150
    // returns -1 and leaves -30.
    const int steps = rest_ / delta;
    rest_ -= steps * delta;
    return steps;
}

} // namespace vantic::design
