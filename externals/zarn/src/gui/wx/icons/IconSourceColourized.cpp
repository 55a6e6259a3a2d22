#include "zarn/gui/wx/icons/IconSourceColourized.h"

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

wxBitmap colourizeBitmap(const wxBitmap& bitmap, const wxColour& colour)
{
    if (!bitmap.IsOk())
        return wxBitmap();
    if (!bitmap.HasAlpha() && bitmap.GetMask() == nullptr)
        return bitmap;
    unsigned char rgb[3] = {colour.Red(), colour.Green(), colour.Blue()};
    return mapPixelColours(
        bitmap,
        [](unsigned char* pixel, void* context) {
            const auto* c = static_cast<const unsigned char*>(context);
            pixel[0] = c[0];
            pixel[1] = c[1];
            pixel[2] = c[2];
        },
        rgb);
}

IconSourceColourized::IconSourceColourized(IconSourcePtr source, wxColour colour, String name)
    : source_(std::move(source)), colour_(colour), name_(std::move(name))
{
}

Icon IconSourceColourized::create(const Icon& icon, const wxColour& colour)
{
    return Icon(std::make_shared<IconSourceColourized>(icon.source(), colour));
}

wxBitmap IconSourceColourized::bitmap(int scale) const
{
    if (scale != cachedScale_) {
        cached_ = source_ ? colourizeBitmap(source_->bitmap(scale), colour_) : wxBitmap();
        cachedScale_ = scale;
    }
    return cached_;
}

wxBitmap IconSourceColourized::scaledInside(const wxSize&) const
{
    throw Exception(String(u"IconSourceColourized::scaledInside not implemented"));
}

bool IconSourceColourized::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceColourized*>(&other);
    return o != nullptr && o->colour_.GetRGBA() == colour_.GetRGBA() && o->colour_.IsOk() == colour_.IsOk() &&
           o->name_ == name_ && sameSource(o->source_, source_);
}

} // namespace zarn::gui::wx
