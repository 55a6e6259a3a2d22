#include "zarn/gui/wx/icons/IconSource.h"

#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/window.h>

namespace zarn::gui::wx {

IconSource::~IconSource() = default;

wxBitmap IconSource::bitmapForWindow(const IconSource& source, const wxWindow* window)
{
    return source.bitmap(scaleForWindow(window));
}

int scaleForWindow(const wxWindow* window)
{
    if (window == nullptr && wxTheApp != nullptr)
        window = wxTheApp->GetTopWindow();
    return getDpi(window) * 100 / 96;
}

namespace {

wxImage imageWithAlpha(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    return image;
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
        alpha[i] = static_cast<unsigned char>(alpha[i] * colour.Alpha() / 255);
    }
    return wxBitmap(image);
}

wxBitmap mapPixelColours(const wxBitmap& bitmap, void (*fn)(unsigned char* rgb))
{
    if (!bitmap.IsOk())
        return bitmap;
    wxImage image = bitmap.ConvertToImage();
    unsigned char* rgb = image.GetData();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i)
        fn(rgb + 3 * i);
    return wxBitmap(image);
}

wxBitmap scaleBitmapInside(const wxBitmap& bitmap, const wxSize& size)
{
    if (!bitmap.IsOk() || bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        return bitmap;
    const double factor = std::min(double(size.x) / bitmap.GetWidth(), double(size.y) / bitmap.GetHeight());
    const int w = std::max(1, int(std::lround(bitmap.GetWidth() * factor)));
    const int h = std::max(1, int(std::lround(bitmap.GetHeight() * factor)));
    if (w == bitmap.GetWidth() && h == bitmap.GetHeight())
        return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH));
}

wxBitmap rescaleBitmap(const wxBitmap& bitmap, int scale, int fromScale)
{
    if (!bitmap.IsOk() || scale == fromScale || fromScale <= 0)
        return bitmap;
    const int w = std::max(1, (bitmap.GetWidth() * scale + fromScale / 2) / fromScale);
    const int h = std::max(1, (bitmap.GetHeight() * scale + fromScale / 2) / fromScale);
    return wxBitmap(bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH));
}

} // namespace zarn::gui::wx
