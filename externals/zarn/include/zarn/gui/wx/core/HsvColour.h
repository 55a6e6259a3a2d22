#pragma once
// A colour as hue, saturation and value, and the conversions from and to
// red, green and blue bytes that the dialogs use to darken a colour.

#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

struct HsvColour {
    // Degrees, 0 up to 360.
    float hue = 0.0f;
    // 0 to 1.
    float saturation = 0.0f;
    // 0 to 1.
    float value = 0.0f;
};

// Black is hue, saturation and value 0; greys have saturation 0 and hue 0.
HsvColour rgbToHsv(uint8_t red, uint8_t green, uint8_t blue) noexcept;
// Each channel times 255, truncated; alpha 255. Hues are taken round into
// [0, 360): 360 is red, as 0 is.
Rgba hsvToRgb(const HsvColour& colour) noexcept;
// The colour with its value times the factor (at most 1), alpha kept.
Rgba scaleHsvValue(const Rgba& colour, float factor) noexcept;

} // namespace zarn::gui::wx
