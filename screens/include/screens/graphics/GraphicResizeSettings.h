#pragma once
// How a graphic is turned into a rescaled copy of a fixed size: fit or scale
// by hand, keep the aspect ratio, shift, and fill the rest with a colour or
// leave it transparent. Kept on the rescale origin of a rescaled graphic so
// that it can be applied again when the graphic is rebuilt from its file.

#include "zarn/image/RgbaImage.h"

#include <array>
#include <cstdint>

class ValueInterface;

struct GraphicResizeSettings {
    bool autoFit = true;
    bool maintainAspectRatio = true;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    // Red, green, blue, alpha.
    std::array<uint8_t, 4> backgroundColour{0, 0, 0, 255};
    bool transparent = true;
    int targetWidth = 0;
    int targetHeight = 0;

    // From the defaults, each field whose value the item holds replaced; a
    // missing size or colour reads as 0.
    void load(const ValueInterface& item);
    // All ten values.
    void save(ValueInterface& item) const;
    // The rescaled copy, targetWidth x targetHeight with an alpha channel.
    // zarn::Exception for an invalid source, an empty target or a scale that
    // is not a positive finite number: such a record cannot make a picture.
    zarn::image::RgbaImage apply(const zarn::image::RgbaImage& source) const;
};
