// PNG through libpng's simplified interface: it reports errors in the image
// record rather than through longjmp, and reads the header before we allocate.
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <png.h>

namespace zarn::image {

namespace {

[[noreturn]] void pngCodecFail(const char16_t* what, const png_image& png)
{
    throw Exception(translate(what).arg(fromUtf8(png.message)));
}

struct PngImageFreer {
    png_image* image;
    ~PngImageFreer() { png_image_free(image); }
};

} // namespace

RgbaImage readPng(std::span<const uint8_t> bytes)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    PngImageFreer freer{&png};
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        pngCodecFail(u"PNG image could not be read: %0", png);
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    checkImageSize(png.width, png.height);
    RgbaImage image(int(png.width), int(png.height), alpha);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&png, nullptr, image.bytes().data(), png_int_32(image.stride()), nullptr))
        pngCodecFail(u"PNG image could not be read: %0", png);
    return image;
}

std::vector<uint8_t> writePng(const RgbaImage& image)
{
    if (!image.isValid())
        throw Exception(translate(u"An empty image cannot be written as PNG"));
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    PngImageFreer freer{&png};
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = image.hasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb;
    const void* source = image.bytes().data();
    png_int_32 stride = png_int_32(image.stride());
    if (!image.hasAlpha()) {
        // The simplified writer takes the pixels in the format it writes.
        rgb.resize(size_t(image.width()) * size_t(image.height()) * 3);
        const auto all = image.bytes();
        for (size_t i = 0, o = 0; i < all.size(); i += RgbaImage::kBytesPerPixel, o += 3) {
            rgb[o] = all[i];
            rgb[o + 1] = all[i + 1];
            rgb[o + 2] = all[i + 2];
        }
        source = rgb.data();
        stride = png_int_32(size_t(image.width()) * 3);
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, source, stride, nullptr))
        pngCodecFail(u"PNG image could not be written: %0", png);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, source, stride, nullptr))
        pngCodecFail(u"PNG image could not be written: %0", png);
    out.resize(size);
    return out;
}

} // namespace zarn::image
