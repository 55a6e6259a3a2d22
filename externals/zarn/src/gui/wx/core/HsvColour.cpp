/*
 * Converts between 8-bit RGB and HSV, with hue in degrees and saturation and value from 0 to 1.
 * scaleHsvValue makes the round trip to change brightness while hue and saturation stay.
 */
#include "zarn/gui/wx/core/HsvColour.h"

#include <algorithm>
#include <cmath>

namespace zarn::gui::wx {

HsvColour rgbToHsv(uint8_t red, uint8_t green, uint8_t blue) noexcept
{
    const float r = red / 255.0f;
    const float g = green / 255.0f;
    const float b = blue / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float delta = max - min;
    HsvColour hsv;
    // Black would divide by zero below, and a grey, caught after it, has no hue; both keep the
    // default for what is not set.
    if (max == 0.0f)
        return hsv;
    hsv.value = max;
    hsv.saturation = delta / max;
    if (delta == 0.0f)
        return hsv;
    // The largest channel picks the 120-degree stretch: pure green gives 0 + 2, so 120. Magenta
    // gives -60 here and is lifted to 300 below.
    if (r == max)
        hsv.hue = 60.0f * ((g - b) / delta);
    else if (g == max)
        hsv.hue = 60.0f * ((b - r) / delta + 2.0f);
    else
        hsv.hue = 60.0f * ((r - g) / delta + 4.0f);
    if (hsv.hue < 0.0f)
        hsv.hue += 360.0f;
    return hsv;
}

namespace {

uint8_t toByte(float channel) noexcept
{
    // Truncated; NaN and out-of-range inputs never become a wrapped byte.
    const float v = channel * 255.0f;
    if (!(v >= 0.0f))
        return 0;
    return static_cast<uint8_t>(std::min(v, 255.0f));
}

} // namespace

Rgba hsvToRgb(const HsvColour& colour) noexcept
{
    const float v = colour.value;
    const float s = colour.saturation;
    if (s == 0.0f)
        return Rgba{toByte(v), toByte(v), toByte(v), 255};
    // A hue of 360 is red again, as 0 is: taken round into [0, 360) so that
    // it does not fall into a sector of its own (which gives magenta).
    float hue = std::fmod(colour.hue, 360.0f);
    if (hue < 0.0f)
        hue += 360.0f;
    // Catches NaN, and a tiny negative hue whose sum with 360 rounds to 360 itself.
    if (!(hue < 360.0f))
        hue = 0.0f;
    const float h = hue / 60.0f;
    const float sector = std::floor(h);
    const float f = h - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    // These starting values are the answer for sector 5, which has no case of its own.
    float r = v, g = p, b = q;
    switch (static_cast<int>(sector)) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: break;
    }
    return Rgba{toByte(r), toByte(g), toByte(b), 255};
}

Rgba scaleHsvValue(const Rgba& colour, float factor) noexcept
{
    HsvColour hsv = rgbToHsv(colour.red, colour.green, colour.blue);
    // Capped at full brightness: 0.8 times 2 gives 1, not 1.6.
    hsv.value = std::min(hsv.value * factor, 1.0f);
    Rgba out = hsvToRgb(hsv);
    // hsvToRgb returns an opaque colour, so the original alpha is put back.
    out.alpha = colour.alpha;
    return out;
}

} // namespace zarn::gui::wx
