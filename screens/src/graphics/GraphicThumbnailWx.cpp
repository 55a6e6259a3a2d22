#include <screens/graphics/GraphicThumbnailWx.h>

#include <screens/graphics/Graphic.h>

#include "zarn/gui/wx/cache/CacheContext.h"

#include <cstring>

wxImage graphicImageToWx(const zarn::image::RgbaImage& image)
{
    if (!image.isValid())
        return {};
    wxImage result(image.width(), image.height(), false);
    if (image.hasAlpha())
        result.InitAlpha();
    unsigned char* rgb = result.GetData();
    unsigned char* alpha = image.hasAlpha() ? result.GetAlpha() : nullptr;
    const auto bytes = image.bytes();
    const size_t count = size_t(image.width()) * size_t(image.height());
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(rgb + i * 3, bytes.data() + i * zarn::image::RgbaImage::kBytesPerPixel, 3);
        if (alpha)
            alpha[i] = bytes[i * zarn::image::RgbaImage::kBytesPerPixel + 3];
    }
    return result;
}

wxBitmap graphicThumbnail(const Graphic& graphic, int requestedWidth, int requestedHeight)
{
    const zarn::image::RgbaImage& bitmap = graphic.bitmap();
    if (!bitmap.isValid())
        return {};
    const auto [width, height] =
        Graphic::thumbnailSize(bitmap.width(), bitmap.height(), requestedWidth, requestedHeight);
    if (width == bitmap.width() && height == bitmap.height())
        return wxBitmap(graphicImageToWx(bitmap));
    const std::string key = graphic.thumbnailKey(width, height);
    auto* cache = zarn::gui::wx::CacheContext::instance();
    if (cache) {
        const wxBitmap cached = cache->memoryBitmap(key);
        if (cached.IsOk())
            return cached;
    }
    const wxBitmap thumbnail(graphicImageToWx(bitmap).Scale(width, height, wxIMAGE_QUALITY_HIGH));
    if (cache)
        cache->setMemoryBitmap(key, thumbnail);
    return thumbnail;
}
