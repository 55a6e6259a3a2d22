#include "zarn/gui/wx/icons/IconSourceInverted.h"

namespace zarn::gui::wx {

wxBitmap invertBitmap(const wxBitmap& bitmap)
{
    return mapPixelColours(bitmap, [](unsigned char* rgb) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<unsigned char>(255 - rgb[c]);
    });
}

IconSourceInverted::IconSourceInverted(IconSourcePtr source, std::string name)
    : source_(std::move(source)), name_(std::move(name))
{
}

wxBitmap IconSourceInverted::bitmap(int scale) const { return invertBitmap(source_->bitmap(scale)); }

wxBitmap IconSourceInverted::scaledInside(const wxSize& size) const
{
    return invertBitmap(source_->scaledInside(size));
}

bool IconSourceInverted::isEqual(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceInverted*>(&other);
    return o != nullptr && o->source_->isEqual(*source_);
}

} // namespace zarn::gui::wx
