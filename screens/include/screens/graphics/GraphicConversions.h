#pragma once
// Pixel forms of stored graphics: image files, raw 16-bit device pixels
// (RGB565, red in the top 5 bits, stored little-endian) and the dithered
// reduction to them. None touches anything but its arguments, so the export
// may call them on any thread.

#include "zarn/base/String.h"
#include "zarn/image/RgbaImage.h"

#include <cstdint>
#include <span>
#include <vector>

// Floyd-Steinberg error diffusion to 5, 6 and 5 bits; width x height words,
// row by row. An invalid image gives no words. Output whose first bytes would
// read as a PNG signature has its first byte raised by one.
std::vector<uint16_t> ditherToRgb565(const zarn::image::RgbaImage& image);

// Raw pixel words (little-endian bytes) to an opaque image; an invalid image
// when fewer than width x height x 2 bytes are given.
zarn::image::RgbaImage rgb565ToImage(std::span<const uint8_t> bytes, int width, int height);
zarn::image::RgbaImage rgb565ToImage(const std::vector<uint16_t>& words, int width, int height);

// The words as the device reads them: little-endian bytes.
std::vector<uint8_t> rgb565Bytes(const std::vector<uint16_t>& words);

// At least 8 bytes starting with 89 50 4E 47 0D 0A 1A 0A.
bool isPngData(std::span<const uint8_t> bytes) noexcept;

int clampToByte(int value) noexcept;

// Any image file the program reads (PNG, JPEG, GIF, BMP). zarn::Exception
// "Failed to load image from file: %0" with the path on any failure, and on
// a line of its own what is wrong (the system's reason, an empty or too
// large file, the decoder's text).
zarn::image::RgbaImage readImageFile(const zarn::String& path);

// The bytes of a stored data block by their signature, else as BMP; an
// invalid image when neither reads.
zarn::image::RgbaImage decodeImageData(std::span<const uint8_t> bytes);
