// libpng's own reading and writing interfaces over PNGs held in memory: what
// any program gets from the library, the peers of our image conversion.

#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vantic::bench {

// Read position in a PNG the caller owns. The offset never passes the vector's size, which keeps
// the subtraction in libpngRead from wrapping.
struct LibpngSource {
    const std::vector<uint8_t>* bytes;
    size_t offset;
};

inline void libpngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<LibpngSource*>(png_get_io_ptr(png));
    // With 100 bytes and offset 96, a request for 8 fails here. png_error does not return: it
    // jumps to the setjmp in libpngDecode, so the copy is not reached.
    if (count > source->bytes->size() - source->offset)
        png_error(png, "read past the end");
    std::memcpy(out, source->bytes->data() + source->offset, count);
    source->offset += count;
}

// False when libpng refuses the file.
inline bool libpngDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels, png_uint_32& width,
                         png_uint_32& height)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    LibpngSource source{&file, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, libpngRead);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Together these turn palette, gray, 16-bit and alpha-less images into 8-bit RGBA, the filler
    // adding opaque alpha where there is none. They must come before png_read_update_info, and the
    // 4 bytes per pixel below depend on them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    pixels.resize(size_t(width) * height * 4);
    rows.resize(height);
    // The pointers are taken after the resize, which may move the buffer. At width 3, row 2 starts
    // at byte 24.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still returns false, with
    // pixels already filled.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

inline void libpngWrite(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Nothing is buffered, yet the function is needed: given a null flush, libpng falls back to its
// stdio one, which would take the vector for a FILE.
inline void libpngFlush(png_structp) {}

// libpng's own writing interface encoding RGBA rows to a PNG in memory, with
// the library's default compression; false when libpng refuses.
inline bool libpngEncode(const std::vector<uint8_t>& rgba, png_uint_32 width, png_uint_32 height,
                         std::vector<uint8_t>& file)
{
    file.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(height);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, libpngWrite, libpngFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // rgba must hold width * height * 4 bytes. The cast only meets libpng's pointer type; the rows
    // are read, not changed.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + size_t(y) * width * 4);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace vantic::bench
