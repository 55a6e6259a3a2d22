#include "zarn/gui/wx/icons/IconSourceBackground.h"

#include <algorithm>

#include <wx/image.h>

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

namespace {

// Pixel writes without blending, on an image with alpha.
void setPixel(wxImage& image, int x, int y, const wxColour& colour)
{
    image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
    image.SetAlpha(x, y, colour.Alpha());
}

void fillRect(wxImage& image, int left, int top, int right, int bottom, const wxColour& colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.GetWidth());
    bottom = std::min(bottom, image.GetHeight());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            setPixel(image, x, y, colour);
}

// Corners inclusive; edges outside the image are left out.
void outlineRect(wxImage& image, int left, int top, int right, int bottom, const wxColour& colour)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const int x0 = std::clamp(left, 0, w - 1), x1 = std::clamp(right, 0, w - 1);
    const int y0 = std::clamp(top, 0, h - 1), y1 = std::clamp(bottom, 0, h - 1);
    for (int x = x0; x <= x1; ++x) {
        if (top >= 0 && top < h)
            setPixel(image, x, top, colour);
        if (bottom >= 0 && bottom < h)
            setPixel(image, x, bottom, colour);
    }
    for (int y = y0; y <= y1; ++y) {
        if (left >= 0 && left < w)
            setPixel(image, left, y, colour);
        if (right >= 0 && right < w)
            setPixel(image, right, y, colour);
    }
}

// Straight-alpha source-over of picture onto image at (0, 0).
void drawOver(wxImage& image, const wxImage& picture)
{
    const int w = std::min(image.GetWidth(), picture.GetWidth());
    const int h = std::min(image.GetHeight(), picture.GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sa = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
            if (sa == 0)
                continue;
            const int da = image.GetAlpha(x, y);
            const int oa = sa * 255 + da * (255 - sa);  // alpha x 255
            auto mix = [&](int s, int d) { return static_cast<unsigned char>((s * sa * 255 + d * da * (255 - sa) + oa / 2) / oa); };
            image.SetRGB(x, y, mix(picture.GetRed(x, y), image.GetRed(x, y)),
                         mix(picture.GetGreen(x, y), image.GetGreen(x, y)),
                         mix(picture.GetBlue(x, y), image.GetBlue(x, y)));
            image.SetAlpha(x, y, static_cast<unsigned char>((oa + 127) / 255));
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
        int e = int(scale / 100.0 * borderWidth_);
        if (borderWidth_ > 0)
            e = std::max(e, 1);
        wxImage image(w, h, true);
        image.InitAlpha();
        std::fill_n(image.GetAlpha(), size_t(w) * size_t(h), static_cast<unsigned char>(0));
        const int inset = e > 0 ? e / 2 : 0;
        fillRect(image, inset, inset, w - inset, h - inset, background_.colour());
        if (e > 0)
            outlineRect(image, inset, inset, w - inset - 1, h - inset - 1, border_.colour());
        drawOver(image, picture.ConvertToImage());
        result = wxBitmap(image, 32);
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

bool IconSourceBackground::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceBackground*>(&other);
    return o != nullptr && o->borderWidth_ == borderWidth_ && o->background_ == background_ &&
           o->border_ == border_ && sameSource(o->source_, source_);
}

} // namespace zarn::gui::wx
