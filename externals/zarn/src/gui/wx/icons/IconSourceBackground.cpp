/*
 * Draws a source's picture on top of a filled, outlined rectangle of the same pixel size. A
 * request fetches the picture at the wanted scale, paints fill and border into a transparent
 * image, then blends the picture over them, so the border can be covered by the picture. The last
 * result is kept with its scale, including an invalid one when the source has no picture.
 */
#include "zarn/gui/wx/icons/IconSourceBackground.h"

#include <algorithm>
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

namespace {

// Straight-alpha source-over of the picture onto the image at (0, 0).
void drawOver(wxImage& image, const wxImage& picture)
{
    const int w = std::min(image.GetWidth(), picture.GetWidth());
    const int h = std::min(image.GetHeight(), picture.GetHeight());
    const unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.HasAlpha() ? picture.GetAlpha() : nullptr;
    unsigned char* to = image.GetData();
    unsigned char* toAlpha = image.GetAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t from = size_t(y) * size_t(picture.GetWidth()) + size_t(x);
            const int sa = alpha != nullptr ? alpha[from] : 255;
            // Skipping clear source pixels also guarantees oa > 0 for the division below.
            if (sa == 0)
                continue;
            const size_t at = size_t(y) * size_t(image.GetWidth()) + size_t(x);
            unsigned char* p = to + 3 * at;
            const int da = toAlpha[at];
            // Both alphas stay scaled by 255 to delay rounding. With sa 128 over an opaque pixel,
            // oa is 32640 + 32385 = 65025; a channel of 200 over 0 then gives (6528000 + 32512) /
            // 65025 = 100, and the alpha returns to 255.
            const int oa = sa * 255 + da * (255 - sa);  // alpha x 255
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((rgb[3 * from + c] * sa * 255 + p[c] * da * (255 - sa) + oa / 2) / oa);
            toAlpha[at] = static_cast<uint8_t>((oa + 127) / 255);
        }
}

} // namespace

IconSourceBackground::IconSourceBackground(IconSourcePtr source, const SmartColour& background,
                                           const SmartColour& border, int borderWidth)
    : source_(std::move(source)), background_(background), border_(border), borderWidth_(borderWidth)
{
}

IconSourceBackground::~IconSourceBackground() = default;

std::shared_ptr<IconSourceBackground> IconSourceBackground::create(IconSourcePtr source, const wxColour& fill,
                                                                   const wxColour& outline, int borderWidth)
{
    return std::make_shared<IconSourceBackground>(std::move(source), SmartColour(fill), SmartColour(outline),
                                                  borderWidth);
}

wxBitmap IconSourceBackground::bitmap(int scale) const
{
    if (cachedScale_ == scale)
        return cached_;
    const wxBitmap picture = source_ ? source_->bitmap(scale) : wxBitmap();
    wxBitmap result;
    if (picture.IsOk()) {
        const int w = picture.GetWidth(), h = picture.GetHeight();
        // The border width follows the scale and is truncated: width 3 at scale 150 gives 4, hence
        // an inset of 2. A positive width counts as at least one pixel, however small the scale.
        int e = int(scale / 100.0 * borderWidth_);
        if (borderWidth_ > 0)
            e = std::max(e, 1);
        wxImage image = transparentImage(w, h);
        const int inset = e > 0 ? e / 2 : 0;
        // A border wider than the picture leaves no rectangle.
        fillImageRect(image, wxRect(inset, inset, std::max(w - 2 * inset, 0), std::max(h - 2 * inset, 0)),
                      background_.colour());
        // A wxRect built from two points includes both corners. With w 24 and inset 2 it spans
        // columns 2 to 21, the same 20 columns as the fill. The test rejects insets that would
        // make the corners cross.
        if (e > 0 && w - inset - 1 >= inset && h - inset - 1 >= inset)
            outlineImageRect(image, wxRect(wxPoint(inset, inset), wxPoint(w - inset - 1, h - inset - 1)),
                             border_.colour());
        drawOver(image, picture.ConvertToImage());
        result = wxBitmap(image, 32);
        // The composed bitmap is new and would otherwise lose the scale factor the source had set.
        result.SetScaleFactor(picture.GetScaleFactor());
    }
    cached_ = result;
    cachedScale_ = scale;
    return cached_;
}

wxBitmap IconSourceBackground::scaledInside(const wxSize&) const
{
    throw Exception(String(u"IconSourceBackground::scaledInside not implemented"));
}

// The sources are compared last, since that step may have to hash pixels.
bool IconSourceBackground::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceBackground*>(&other);
    return o != nullptr && o->borderWidth_ == borderWidth_ && o->background_ == background_ &&
           o->border_ == border_ && sameSource(o->source_, source_);
}

} // namespace zarn::gui::wx
