/*
 * Guards and fills images of four bytes per pixel: the sized constructor lets checkImageSize throw
 * before it stores a size or allocates the zeroed buffer, and the pixel methods then write red,
 * green, blue and alpha straight into such a buffer.
 */
#include "zarn/image/RgbaImage.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>

namespace zarn::image {

void checkImageSize(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        throw Exception(translate(u"Image of %0 x %1 pixels has no pixels").arg(width).arg(height));
    // The sides are tested first, so the product is formed only from sides within kMaxImageSide.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        throw Exception(translate(u"Image of %0 x %1 pixels is too large").arg(width).arg(height));
}

RgbaImage::RgbaImage(int width, int height, bool hasAlpha)
{
    checkImageSize(width, height);
    width_ = width;
    height_ = height;
    hasAlpha_ = hasAlpha;
    pixels_.assign(size_t(width) * size_t(height) * kBytesPerPixel, 0);
}

void RgbaImage::fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    for (size_t i = 0; i + 3 < pixels_.size(); i += kBytesPerPixel) {
        pixels_[i] = red;
        pixels_[i + 1] = green;
        pixels_[i + 2] = blue;
        pixels_[i + 3] = alpha;
    }
}

void RgbaImage::setPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) noexcept
{
    uint8_t* p = pixel(x, y);
    p[0] = red;
    p[1] = green;
    p[2] = blue;
    p[3] = alpha;
}

// Colours stay as stored and nothing is blended: a pixel of 10, 20, 30, 0 becomes 10, 20, 30, 255.
RgbaImage RgbaImage::opaqueCopy() const
{
    RgbaImage copy = *this;
    copy.hasAlpha_ = false;
    for (size_t i = 3; i < copy.pixels_.size(); i += kBytesPerPixel)
        copy.pixels_[i] = 255;
    return copy;
}

} // namespace zarn::image
