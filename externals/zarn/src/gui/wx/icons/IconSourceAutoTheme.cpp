#include "zarn/gui/wx/icons/IconSourceAutoTheme.h"

#include <algorithm>

#include "zarn/resource/AppObject.h"

namespace zarn::gui::wx {

wxBitmap darkThemeBitmap(const wxBitmap& bitmap)
{
    return mapPixelColours(bitmap, [](unsigned char* p) {
        const int high = std::max({p[0], p[1], p[2]});
        const int low = std::min({p[0], p[1], p[2]});
        // Only nearly grey pixels are ink; colours carry meaning and stay.
        if (high - low > 48)
            return;
        // Mirroring the lightness (high + low) keeps the small tint a grey has.
        const int shift = 255 - (high + low);
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>(std::clamp(p[c] + shift, 0, 255));
    });
}

IconSourceAutoTheme::IconSourceAutoTheme(IconSourcePtr source) : source_(std::move(source)) {}

wxBitmap IconSourceAutoTheme::bitmap(int scale) const
{
    const wxBitmap picture = source_->bitmap(scale);
    return darkThemeFlag() != 0 ? darkThemeBitmap(picture) : picture;
}

wxBitmap IconSourceAutoTheme::scaledInside(const wxSize& size) const
{
    const wxBitmap picture = source_->scaledInside(size);
    return darkThemeFlag() != 0 ? darkThemeBitmap(picture) : picture;
}

bool IconSourceAutoTheme::isEqual(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceAutoTheme*>(&other);
    return o != nullptr && o->source_->isEqual(*source_);
}

} // namespace zarn::gui::wx
