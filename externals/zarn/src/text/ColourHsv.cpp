#include "zarn/text/ColourHsv.h"

#include <algorithm>
#include <limits>

namespace zarn {

ColourHsv colourHsv(const Rgba& colour)
{
    const float r = colour.red;
    const float g = colour.green;
    const float b = colour.blue;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    ColourHsv hsv;
    hsv.value = max;
    if (max == 0.0f)
        return hsv;
    hsv.saturation = delta / max;
    if (delta == 0.0f) {
        hsv.hue = std::numeric_limits<float>::quiet_NaN();
        return hsv;
    }
    float hue;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = (b - r) / delta + 2.0f;
    else
        hue = (r - g) / delta + 4.0f;
    hue *= 60.0f;
    if (hue < 0.0f)
        hue += 360.0f;
    hsv.hue = hue;
    return hsv;
}

bool hsvLess(const ColourHsv& a, const ColourHsv& b)
{
    if (a.saturation != b.saturation)
        return a.saturation < b.saturation;
    if (a.value != b.value)
        return a.value < b.value;
    return a.hue < b.hue;
}

bool hsvLess(const Rgba& a, const Rgba& b)
{
    return hsvLess(colourHsv(a), colourHsv(b));
}

} // namespace zarn
