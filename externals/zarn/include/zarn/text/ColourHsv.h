#pragma once
// Hue, saturation and value of an RGB colour, and the order of colour
// swatches built on them: greys first (darkest first), then by saturation,
// brightness and hue.

#include "zarn/text/ColourText.h"

namespace zarn {

struct ColourHsv {
    // Degrees in [0, 360); -1 for black; not a number for other greys.
    float hue = -1.0f;
    // 0 to 1.
    float saturation = 0.0f;
    // The largest channel, 0 to 255.
    float value = 0.0f;
};

// Alpha is not looked at.
ColourHsv colourHsv(const Rgba& colour);
// Saturation, then value, then hue, compared as floats; greys have no hue and
// so never order before each other on it.
bool hsvLess(const ColourHsv& a, const ColourHsv& b);
bool hsvLess(const Rgba& a, const Rgba& b);

} // namespace zarn
