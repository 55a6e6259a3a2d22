#include "zarn/gui/wx/icons/IconSourceInverted.h"

namespace zarn::gui::wx {

wxBitmap invertBitmap(const wxBitmap& bitmap)
{
    return mapPixelColours(bitmap, [](unsigned char* rgb, void*) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<unsigned char>(255 - rgb[c]);
    });
}

wxBitmap IconSourceInverted::filter(const wxBitmap& picture) const
{
    // Only pictures with coverage are inverted; others are shown as they are.
    if (!picture.HasAlpha() && picture.GetMask() == nullptr)
        return picture;
    return invertBitmap(picture);
}

} // namespace zarn::gui::wx
