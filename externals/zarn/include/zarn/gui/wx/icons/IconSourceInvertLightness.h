#pragma once
// Another source's picture with its lightness mirrored (hue, saturation and
// coverage kept): the dark theme's form of a light-theme picture.

#include <cstdint>

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceInvertLightness : public IconSource {
public:
    explicit IconSourceInvertLightness(IconSourcePtr source, String name = {});

    wxBitmap bitmap(int scale) const override;
    String name() const override { return name_; }
    // Not available: throws zarn::Exception.
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override { return source_ ? source_->maxScale() : 100; }
    bool equals(const IconSource& other) const override;

    const IconSourcePtr& inner() const noexcept { return source_; }

private:
    IconSourcePtr source_;
    String name_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

// Hue, saturation and lightness (each 0..1) of red, green and blue bytes.
void rgbToHsl(const uint8_t rgb[3], float& hue, float& saturation, float& lightness);
// Red, green and blue bytes of hue, saturation and lightness (each 0..1).
void hslToRgb(float hue, float saturation, float lightness, uint8_t rgb[3]);
// The bitmap with every pixel's lightness L replaced by 1 - L.
wxBitmap invertLightness(const wxBitmap& bitmap);

} // namespace zarn::gui::wx
