/*
 * Supplies the helpers icon sources share: choosing a scale for a window, recolouring and resizing
 * bitmaps, hashing pixels, and painting rectangles into images with alpha. Scales are percentages,
 * with 100 standing for 96 DPI, and a bitmap's scale factor is that percentage over 100. Pixel
 * work goes through wxImage and ends in a new bitmap, so the scale factor has to be copied over
 * explicitly. sameSource and the digest functions let sources be compared by content instead of by
 * address.
 */
#include "zarn/gui/wx/icons/IconSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/window.h>

#include "zarn/crypto/Digest.h"

namespace zarn::gui::wx {

IconSource::~IconSource() = default;

wxBitmap IconSource::bitmapForWindow(const IconSource& source, const wxWindow* window)
{
    return source.bitmap(scaleForWindow(window));
}

// Pointer equality comes first, which also makes two null sources equal; a null and a non-null
// source differ. Otherwise the virtual equals decides, so separately built sources with the same
// content can match.
bool sameSource(const IconSourcePtr& a, const IconSourcePtr& b)
{
    if (a == b)
        return true;
    return a && b && a->equals(*b);
}

int scaleForWindow(const wxWindow* window)
{
    if (window == nullptr && wxTheApp != nullptr)
        window = wxTheApp->GetTopWindow();
    // Integer division truncates: 120 DPI gives 12000 / 96 = 125, and 144 DPI gives 150.
    return getDpi(window) * 100 / 96;
}

namespace {

wxImage imageWithAlpha(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    // A mask becomes coverage, so recolouring cannot hit the mask colour.
    if (!image.HasAlpha())
        image.InitAlpha();
    return image;
}

wxBitmap withScaleFactor(wxBitmap bitmap, double factor)
{
    if (bitmap.IsOk())
        bitmap.SetScaleFactor(factor);
    return bitmap;
}

} // namespace

wxBitmap tintBitmap(const wxBitmap& bitmap, const wxColour& colour)
{
    if (!bitmap.IsOk() || !colour.IsOk())
        return bitmap;
    wxImage image = imageWithAlpha(bitmap);
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i) {
        rgb[3 * i] = colour.Red();
        rgb[3 * i + 1] = colour.Green();
        rgb[3 * i + 2] = colour.Blue();
        // The colour's alpha multiplies the existing coverage: 200 with a colour alpha of 128
        // becomes 25600 / 255 = 100, so soft edges stay soft and clear pixels stay clear.
        alpha[i] = static_cast<unsigned char>(alpha[i] * colour.Alpha() / 255);
    }
    return withScaleFactor(wxBitmap(image), bitmap.GetScaleFactor());
}

wxBitmap mapPixelColours(const wxBitmap& bitmap, void (*fn)(unsigned char* rgb, void* context), void* context)
{
    if (!bitmap.IsOk())
        return bitmap;
    wxImage image = bitmap.ConvertToImage();
    // InitAlpha turns the mask into alpha and drops it; otherwise fn could change the mask colour
    // or turn a visible pixel into it.
    if (image.HasMask())
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i)
        fn(rgb + 3 * i, context);
    return withScaleFactor(wxBitmap(image), bitmap.GetScaleFactor());
}

wxBitmap scaleBitmapInside(const wxBitmap& bitmap, const wxSize& size)
{
    if (!bitmap.IsOk() || bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        return bitmap;
    // The smaller ratio keeps the proportions: 32x16 into 24x24 gives min(0.75, 1.5), so 24x12.
    // Small pictures are enlarged too.
    const double factor = std::min(double(size.x) / bitmap.GetWidth(), double(size.y) / bitmap.GetHeight());
    const int w = std::max(1, int(std::lround(bitmap.GetWidth() * factor)));
    const int h = std::max(1, int(std::lround(bitmap.GetHeight() * factor)));
    if (w == bitmap.GetWidth() && h == bitmap.GetHeight())
        return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH));
}

wxBitmap rescaleBitmap(const wxBitmap& bitmap, int fromScale, int toScale)
{
    if (!bitmap.IsOk() || fromScale <= 0 || toScale <= 0)
        return wxBitmap();
    // The 64-bit product cannot overflow before the division. 16 pixels going from scale 100 to
    // 150 become 24, and the floor of 1 keeps a tiny picture valid for Scale.
    const int w = std::max(1, int(int64_t(toScale) * bitmap.GetWidth() / fromScale));
    const int h = std::max(1, int(int64_t(toScale) * bitmap.GetHeight() / fromScale));
    return withScaleFactor(wxBitmap(bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH)), toScale / 100.0);
}

void hashBitmapPixels(Sha1& hash, const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    const wxImage image = bitmap.ConvertToImage();
    const size_t width = size_t(image.GetWidth());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int y = 0; y < image.GetHeight(); ++y) {
        // A row's colours are followed by its alpha when there is any, so the same colours with
        // different coverage hash differently.
        hash.update(rgb + size_t(y) * width * 3, width * 3);
        if (alpha != nullptr)
            hash.update(alpha + size_t(y) * width, width);
    }
}

std::string finishDigest(Sha1& hash)
{
    uint8_t digest[Sha1::kDigestSize];
    hash.finish(digest);
    std::string text(2 * Sha1::kDigestSize, '0');
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < Sha1::kDigestSize; ++i) {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return text;
}

std::string bitmapDigest(const wxBitmap& bitmap, const void* prefix, size_t prefixSize)
{
    Sha1 hash;
    hash.init();
    // The prefix goes in ahead of the pixels, so a caller can mix in a value such as a scale; an
    // invalid bitmap adds nothing after it.
    if (prefix != nullptr && prefixSize > 0)
        hash.update(prefix, prefixSize);
    hashBitmapPixels(hash, bitmap);
    return finishDigest(hash);
}

wxBitmap transparentBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return wxBitmap();
    return wxBitmap(transparentImage(width, height), 32);
}

wxImage transparentImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return wxImage();
    wxImage image(width, height, true);
    image.InitAlpha();
    // InitAlpha starts out opaque, so the alpha has to be zeroed explicitly.
    std::fill_n(image.GetAlpha(), size_t(width) * size_t(height), static_cast<unsigned char>(0));
    return image;
}

namespace {

// Overwrites the pixel, alpha included, without blending or a bounds check; callers must clip
// first and make sure the image has alpha.
void setImagePixel(wxImage& image, int x, int y, const wxColour& colour)
{
    const size_t at = size_t(y) * size_t(image.GetWidth()) + size_t(x);
    unsigned char* rgb = image.GetData() + 3 * at;
    rgb[0] = colour.Red();
    rgb[1] = colour.Green();
    rgb[2] = colour.Blue();
    image.GetAlpha()[at] = colour.Alpha();
}

} // namespace

void fillImageRect(wxImage& image, const wxRect& rect, const wxColour& colour)
{
    if (!image.IsOk() || !image.HasAlpha())
        return;
    const wxRect cut = rect.Intersect(wxRect(image.GetSize()));
    for (int y = cut.y; y < cut.y + cut.height; ++y)
        for (int x = cut.x; x < cut.x + cut.width; ++x)
            setImagePixel(image, x, y, colour);
}

void outlineImageRect(wxImage& image, const wxRect& rect, const wxColour& colour)
{
    if (!image.IsOk() || !image.HasAlpha() || rect.width <= 0 || rect.height <= 0)
        return;
    const int width = image.GetWidth(), height = image.GetHeight();
    const int left = rect.x, right = rect.x + rect.width - 1;
    const int top = rect.y, bottom = rect.y + rect.height - 1;
    // Line ends are clamped to the image, while a line whose own row or column lies outside is
    // skipped: with x -2 and width 6 the left column is dropped and the rows run from 0 to 3.
    const int cl = std::clamp(left, 0, width - 1), cr = std::clamp(right, 0, width - 1);
    const int ct = std::clamp(top, 0, height - 1), cb = std::clamp(bottom, 0, height - 1);
    for (int y : {top, bottom})
        if (y >= 0 && y < height)
            for (int x = cl; x <= cr; ++x)
                setImagePixel(image, x, y, colour);
    for (int x : {left, right})
        if (x >= 0 && x < width)
            for (int y = ct; y <= cb; ++y)
                setImagePixel(image, x, y, colour);
}

} // namespace zarn::gui::wx
