#pragma once
// Image files in memory to pixels, each format through its Debian library
// (libpng, libjpeg-turbo, giflib) except BMP, which is simple enough to read
// here but for its run-length encoded rows (gdk-pixbuf's loader). Every reader checks the declared size before it allocates and throws
// zarn::Exception with the format's name and the reason on any fault:
// truncated data, a corrupt stream, a size over the limits of RgbaImage.

#include "zarn/image/RgbaImage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zarn::image {

enum class ImageType { Unknown, Png, Jpeg, Gif, Bmp };

// By the file's signature.
ImageType detectImageType(std::span<const uint8_t> bytes) noexcept;

RgbaImage readPng(std::span<const uint8_t> bytes);
RgbaImage readJpeg(std::span<const uint8_t> bytes);
// The first frame, on the logical screen; pixels it leaves uncovered are transparent.
RgbaImage readGif(std::span<const uint8_t> bytes);
// Uncompressed and bit-field BMPs of 1, 4, 8, 16, 24 and 32 bits per pixel,
// and RLE4 and RLE8 ones.
RgbaImage readBmp(std::span<const uint8_t> bytes);
// The reader of the detected type; "Unknown image format" for anything else.
RgbaImage readImage(std::span<const uint8_t> bytes);

// A complete PNG file; with an alpha channel when the image has one.
std::vector<uint8_t> writePng(const RgbaImage& image);
// A complete baseline JPEG file at the library's default settings (quality
// 75); alpha is dropped. Throws zarn::Exception for an invalid image.
std::vector<uint8_t> writeJpeg(const RgbaImage& image);

} // namespace zarn::image
