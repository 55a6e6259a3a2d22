#pragma once
// The two text forms of an RGBA colour: "#RRGGBB" / "#AARRGGBB" and
// "r, g, b[, a]" in decimal.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

// Memory order red, green, blue, alpha; alpha 255 is opaque.
struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// "#RRGGBB" (opaque) or "#AARRGGBB"; false leaves the colour unchanged.
bool parseHexColour(const String& text, Rgba& colour);
// A hexadecimal text, or three or four comma-separated decimal components;
// with three the alpha is left as it was.
bool parseColour(const String& text, Rgba& colour);

void rgbaToHexText(const Rgba& colour, String& out);
void rgbaToDecimalText(const Rgba& colour, String& out);

} // namespace zarn
