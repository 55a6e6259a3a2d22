// The pictures' PNG writer. wxWidgets' PNG handler asks libpng to shift every
// sample by the significant bits it records, a no-op for 8-bit samples that
// libpng still does byte by byte: it took a third of the writing time.
#include "zarn/testing/SaveControlPng.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

namespace zarn::test {

namespace {

// Kept apart from the caller so that nothing lives across setjmp but what
// libpng is handed; false when libpng reports an error.
bool writeRows(png_structp png, png_infop info, std::FILE* file, png_uint_32 width, png_uint_32 height,
               int colourType, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Fast compression (zlib level 1) takes 2.5 times less time than the
    // defaults for files about a quarter larger. Rows stay unfiltered: the
    // flat colours of windows compress as well without a filter.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

bool writePicturePng(const wxImage& image, const wxString& path)
{
    // A mask is written as wxWidgets writes it.
    if (image.HasMask())
        return image.SaveFile(path, wxBITMAP_TYPE_PNG);
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool alpha = image.HasAlpha();
    const int channels = alpha ? 4 : 3;
    std::vector<unsigned char> rgba;
    unsigned char* pixels = image.GetData();
    if (alpha) {
        rgba.resize(size_t(width) * size_t(height) * 4);
        const unsigned char* a = image.GetAlpha();
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
            rgba[4 * i] = pixels[3 * i];
            rgba[4 * i + 1] = pixels[3 * i + 1];
            rgba[4 * i + 2] = pixels[3 * i + 2];
            rgba[4 * i + 3] = a[i];
        }
        pixels = rgba.data();
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = pixels + size_t(y) * size_t(width) * size_t(channels);

    std::FILE* file = std::fopen(path.utf8_string().c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written = info != nullptr && writeRows(png, info, file, png_uint_32(width), png_uint_32(height),
                                                       alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                                                       rows.data());
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

} // namespace zarn::test
