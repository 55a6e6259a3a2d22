/*
 * Inverts the lightness of a picture while keeping hue and saturation, so dark drawings become
 * light without changing their colour family. Each pixel goes from RGB to HSL, has its lightness
 * replaced by 1 - l, and is converted back. Hue, saturation and lightness all run from 0 to 1.
 */
#include "zarn/gui/wx/icons/IconSourceInvertLightness.h"

#include <algorithm>
#include <cmath>


namespace zarn::gui::wx {

void rgbToHsl(const uint8_t rgb[3], float& hue, float& saturation, float& lightness)
{
    const float r = rgb[0] / 255.0f;
    const float g = rgb[1] / 255.0f;
    const float b = rgb[2] / 255.0f;
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    lightness = (high + low) * 0.5f;
    // Greys have no hue, and d would be 0 in the divisions below.
    if (high == low) {
        hue = saturation = 0;
        return;
    }
    const float d = high - low;
    saturation = lightness <= 0.5f ? d / (high + low) : d / (2 - high - low);
    // The strongest channel selects a third of the colour circle, counted in sixths. Adding 6 when
    // red leads and g < b keeps the hue from going negative.
    if (high == r)
        hue = (g - b) / d + (g < b ? 6 : 0);
    else if (high == g)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    hue /= 6;
}

namespace {

double hueChannel(double p, double q, double t)
{
    // Callers shift a hue by at most a third, so one correction brings t back into range.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

uint8_t toByte(double value) { return static_cast<uint8_t>(std::clamp(std::round(value * 255), 0.0, 255.0)); }

} // namespace

void hslToRgb(float hue, float saturation, float lightness, uint8_t rgb[3])
{
    if (saturation == 0) {
        const uint8_t grey = static_cast<uint8_t>(std::clamp(double(lightness) * 255, 0.0, 255.0));
        rgb[0] = rgb[1] = rgb[2] = grey;
        return;
    }
    const double h = hue, s = saturation, l = lightness;
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    rgb[0] = toByte(hueChannel(p, q, h + 1.0 / 3));
    rgb[1] = toByte(hueChannel(p, q, h));
    rgb[2] = toByte(hueChannel(p, q, h - 1.0 / 3));
}

wxBitmap invertLightness(const wxBitmap& bitmap)
{
    return mapPixelColours(bitmap, [](unsigned char* rgb, void*) {
        float h = 0, s = 0, l = 0;
        rgbToHsl(rgb, h, s, l);
        // Dark blue (0, 0, 128) has hue 2/3, saturation 1 and lightness 0.251. Lightness 0.749
        // gives q = 1 and p = 0.498, hence (127, 127, 255).
        hslToRgb(h, s, 1 - l, rgb);
    });
}

} // namespace zarn::gui::wx
