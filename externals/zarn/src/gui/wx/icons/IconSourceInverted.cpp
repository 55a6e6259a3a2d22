#include "zarn/gui/wx/icons/IconSourceInverted.h"

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

wxBitmap invertBitmap(const wxBitmap& bitmap)
{
    return mapPixelColours(bitmap, [](unsigned char* rgb, void*) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<unsigned char>(255 - rgb[c]);
    });
}

IconSourceInverted::IconSourceInverted(IconSourcePtr source, String name)
    : source_(std::move(source)), name_(std::move(name))
{
}

wxBitmap IconSourceInverted::bitmap(int scale) const
{
    if (scale != cachedScale_) {
        cached_ = source_ ? invertBitmap(source_->bitmap(scale)) : wxBitmap();
        cachedScale_ = scale;
    }
    return cached_;
}

wxBitmap IconSourceInverted::scaledInside(const wxSize&) const
{
    throw Exception(String(u"IconSourceInverted::scaledInside not implemented"));
}

bool IconSourceInverted::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceInverted*>(&other);
    return o != nullptr && o->name_ == name_ && sameSource(o->source_, source_);
}

} // namespace zarn::gui::wx
