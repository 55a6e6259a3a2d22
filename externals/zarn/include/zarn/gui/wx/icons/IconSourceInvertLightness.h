#pragma once
// Another source's picture with its lightness mirrored (hue, saturation and
// coverage kept): the dark theme's form of a light-theme picture.

#include <cstdint>

#include "zarn/gui/wx/icons/IconSourceFiltered.h"

namespace zarn::gui::wx {

// The bitmap with every pixel's lightness L replaced by 1 - L.
wxBitmap invertLightness(const wxBitmap& bitmap);

class IconSourceInvertLightness : public IconSourceFiltered {
public:
    explicit IconSourceInvertLightness(IconSourcePtr source, String name = {})
        : IconSourceFiltered(std::move(source), std::move(name), u"IconSourceInvertLightness")
    {
    }

    bool equals(const IconSource& other) const override { return sameFilteredSource(other); }

protected:
    wxBitmap filter(const wxBitmap& picture) const override { return invertLightness(picture); }
};

// Hue, saturation and lightness (each 0..1) of red, green and blue bytes.
void rgbToHsl(const uint8_t rgb[3], float& hue, float& saturation, float& lightness);
// Red, green and blue bytes of hue, saturation and lightness (each 0..1).
void hslToRgb(float hue, float saturation, float lightness, uint8_t rgb[3]);

} // namespace zarn::gui::wx
