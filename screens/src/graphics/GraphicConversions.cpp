/*
 * Converts pictures between files, encoded blocks, 8-bit RGBA pixels and raw 16-bit RGB565 pixels.
 * Raw pixels are words in memory and little-endian bytes in storage, and rgb565Bytes() turns the
 * first form into the second. readImageFile() reports failure by an exception with a text for the
 * user, while decodeImageData() and rgb565ToImage() answer unusable input with an invalid image.
 */
#include <screens/graphics/GraphicConversions.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/image/ImageReaders.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

using zarn::image::RgbaImage;

namespace {

// A graphic file larger than this is not an image the program can show.
constexpr std::streamoff kGraphicFileMaxBytes = std::streamoff(1) << 28;

constexpr std::array<uint8_t, 8> kGraphicPngSignature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

} // namespace

// Floyd-Steinberg error diffusion: the error of a pixel goes 7/16 to the right and 3/16, 5/16 and
// 1/16 to the row below. current and next hold sixteenths and are divided only on use, so small
// errors add up instead of being lost. If the first four words spell the PNG signature, the low
// byte of the first is raised by one, 0x5089 becoming 0x508A.
std::vector<uint16_t> ditherToRgb565(const RgbaImage& image)
{
    if (!image.isValid())
        return {};
    const int width = image.width();
    const int height = image.height();
    std::vector<uint16_t> out(size_t(width) * size_t(height));
    static constexpr int kBits[3] = {5, 6, 5};
    // Entry x + 1 belongs to column x: one spare entry on each side.
    std::array<std::vector<int>, 3> current;
    std::array<std::vector<int>, 3> next;
    for (int c = 0; c < 3; ++c) {
        current[c].assign(size_t(width) + 2, 0);
        next[c].assign(size_t(width) + 2, 0);
    }
    size_t o = 0;
    for (int y = 0; y < height; ++y) {
        int carry[3] = {0, 0, 0};
        const uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += RgbaImage::kBytesPerPixel) {
            int q[3];
            for (int c = 0; c < 3; ++c) {
                const int n = kBits[c];
                const int v = p[c] + (current[c][size_t(x) + 1] + carry[c]) / 16;
                // Diffused error can push v outside a byte: 260 >> 3 would be 32 and spill out of
                // five bits, while the clamped 255 gives 31.
                q[c] = clampToByte(v) >> (8 - n);
                // The quantised level is scaled back to 0..255 to measure the error: for v = 100
                // in five bits, q is 12, which stands for 98, so e is 2.
                const int e = v - q[c] * 255 / ((1 << n) - 1);
                carry[c] = 7 * e;
                next[c][size_t(x)] += 3 * e;
                next[c][size_t(x) + 1] += 5 * e;
                // Assigned, not added: column x is the first in this row to reach that entry, and
                // the following columns add to it.
                next[c][size_t(x) + 2] = e;
            }
            out[o++] = uint16_t(q[0] * 2048 + q[1] * 32 + q[2]);
        }
        for (int c = 0; c < 3; ++c) {
            std::swap(current[c], next[c]);
            std::fill(next[c].begin(), next[c].end(), 0);
        }
    }
    // Raw pixels must never be taken for a PNG file by a reader that tests the signature.
    if (out.size() >= 8 && isPngData(rgb565Bytes({out.begin(), out.begin() + 4})))
        out[0] = uint16_t((out[0] & 0xFF00) | ((out[0] + 1) & 0x00FF));
    return out;
}

RgbaImage rgb565ToImage(std::span<const uint8_t> bytes, int width, int height)
{
    // Dividing the byte count avoids an overflow in width * height * 2. For 10 x 4 pixels, 79
    // bytes give 79 / 2 / 10 = 3 rows and are refused, while 80 pass; surplus bytes are ignored.
    if (width <= 0 || height <= 0 || bytes.size() / 2 / size_t(width) < size_t(height))
        return {};
    RgbaImage image(width, height, false);
    const uint8_t* in = bytes.data();
    for (int y = 0; y < height; ++y) {
        uint8_t* out = image.row(y);
        for (int x = 0; x < width; ++x, in += 2, out += RgbaImage::kBytesPerPixel) {
            const uint32_t d = uint32_t(in[0]) | uint32_t(in[1]) << 8;
            // The low bits are left zero, so a white word 0xFFFF becomes 248, 252, 248 rather than
            // full 255.
            out[0] = uint8_t((d >> 8) & 0xF8);
            out[1] = uint8_t((d >> 3) & 0xFC);
            out[2] = uint8_t((d << 3) & 0xFF);
            out[3] = 255;
        }
    }
    return image;
}

RgbaImage rgb565ToImage(const std::vector<uint16_t>& words, int width, int height)
{
    const std::vector<uint8_t> bytes = rgb565Bytes(words);
    return rgb565ToImage(std::span<const uint8_t>(bytes), width, height);
}

std::vector<uint8_t> rgb565Bytes(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        bytes[i * 2] = uint8_t(words[i]);
        bytes[i * 2 + 1] = uint8_t(words[i] >> 8);
    }
    return bytes;
}

bool isPngData(std::span<const uint8_t> bytes) noexcept
{
    return bytes.size() >= kGraphicPngSignature.size() &&
           std::equal(kGraphicPngSignature.begin(), kGraphicPngSignature.end(), bytes.begin());
}

int clampToByte(int value) noexcept
{
    return std::clamp(value, 0, 255);
}

RgbaImage readImageFile(const zarn::String& path)
{
    // The text every caller knows, then on its own line what is wrong.
    const auto fail = [&path](const zarn::String& why) {
        zarn::logging::warning(path, ": ", why);
        throw zarn::Exception(zarn::translate(u"Failed to load image from file: %0").arg(path).str() + u"\n" + why);
    };
    const auto systemReason = [](int err) { return zarn::systemErrorText(err) + u"."; };
    const std::filesystem::path file(zarn::toUtf8(path));
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error)
        fail(systemReason(error.value()));
    if (std::filesystem::is_directory(status))
        fail(systemReason(EISDIR));
    // Opened at the end so that tellg() gives the size; the seekg(0) below is needed before
    // reading.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        fail(systemReason(errno));
    const std::streamoff size = in.tellg();
    if (size == 0)
        fail(zarn::translate(u"The file is empty."));
    if (size < 0 || size > kGraphicFileMaxBytes)
        fail(zarn::translate(u"The file holds %0 bytes, more than an image may (%1).")
                 .arg(static_cast<int64_t>(size))
                 .arg(static_cast<int64_t>(kGraphicFileMaxBytes))
                 .str());
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        fail(zarn::translate(u"The file cannot be read: %0").arg(systemReason(errno)).str());
    try {
        return zarn::image::readImage(bytes);
    } catch (const zarn::Exception& e) {
        fail(e.message());
    }
    // Not reached, since fail() always throws.
    return {};
}

// Falls back to readBmp() for data that readImage() refuses. Only zarn::Exception is swallowed;
// other exceptions pass through to the caller.
RgbaImage decodeImageData(std::span<const uint8_t> bytes)
{
    try {
        return zarn::image::readImage(bytes);
    } catch (const zarn::Exception&) {
    }
    try {
        return zarn::image::readBmp(bytes);
    } catch (const zarn::Exception&) {
    }
    return {};
}
