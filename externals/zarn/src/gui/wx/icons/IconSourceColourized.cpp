/*
 * Replaces the colour of every pixel with one fixed colour and leaves the coverage alone, so the
 * shape survives as a silhouette. Pictures with neither alpha nor mask are returned unchanged,
 * because they would turn into a solid block.
 */
#include "zarn/gui/wx/icons/IconSourceColourized.h"


namespace zarn::gui::wx {

wxBitmap colourizeBitmap(const wxBitmap& bitmap, const wxColour& colour)
{
    if (!bitmap.IsOk())
        return wxBitmap();
    if (!bitmap.HasAlpha() && bitmap.GetMask() == nullptr)
        return bitmap;
    // mapPixelColours takes a plain function pointer, so the lambda cannot capture and gets the
    // colour through the context. The local array lives long enough because the pixels are
    // processed before the call returns.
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
    : IconSourceFiltered(std::move(source), std::move(name), u"IconSourceColourized"), colour_(colour)
{
}

Icon IconSourceColourized::create(const Icon& icon, const wxColour& colour)
{
    return Icon(std::make_shared<IconSourceColourized>(icon.source(), colour));
}

wxBitmap IconSourceColourized::filter(const wxBitmap& picture) const { return colourizeBitmap(picture, colour_); }

bool IconSourceColourized::equals(const IconSource& other) const
{
    if (!sameFilteredSource(other))
        return false;
    // The cast is valid because sameFilteredSource has already required identical dynamic types.
    const wxColour& c = static_cast<const IconSourceColourized&>(other).colour_;
    return c.IsOk() == colour_.IsOk() && c.GetRGBA() == colour_.GetRGBA();
}

} // namespace zarn::gui::wx
