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
// The text form of colour values, read strictly: "#" and exactly six digits
// (opaque) or eight (alpha first), or exactly three or four comma-separated
// whole numbers from 0 to 255 (with three the alpha is left as it was). Any
// other text fails, leaves the colour unchanged and, when why is given, says
// what is wrong with the text.
bool readColourText(const String& text, Rgba& colour, String* why = nullptr);

void rgbaToHexText(const Rgba& colour, String& out);
void rgbaToDecimalText(const Rgba& colour, String& out);

} // namespace zarn
