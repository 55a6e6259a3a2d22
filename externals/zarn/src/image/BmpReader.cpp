// Windows bitmaps: the file header, a core or info header of any later
// version, a palette or bit-field masks and uncompressed rows, bottom-up or
// top-down. Every offset is checked against the data before it is read.
// Run-length encoded rows (RLE4, RLE8) are decoded by gdk-pixbuf's BMP
// loader once the header has been checked here.
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <array>
#include <bit>
#include <limits>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace zarn::image {

namespace {

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpCoreHeaderSize = 12;
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpLargestHeaderSize = 124;
constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;
constexpr uint32_t kBmpBitFields = 3;
constexpr uint32_t kBmpAlphaBitFields = 6;

[[noreturn]] void bmpReaderFail(const char16_t* reason)
{
    throw Exception(translate(u"BMP image could not be read: %0").arg(translate(reason).str()));
}

// The read methods do no checking, so has must cover a range before it is read. Values are put
// together byte by byte, lowest first, so neither alignment nor the host's byte order matters.
class BmpReaderBytes {
public:
    explicit BmpReaderBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool has(uint64_t offset, uint64_t count) const
    {
        // Subtracting after the offset test avoids an overflow that offset + count could have.
        // With 100 bytes, offset 90 and count 20, 20 is compared with the 10 that remain and
        // refused.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    uint32_t u8(size_t offset) const { return bytes_[offset]; }
    uint32_t u16(size_t offset) const { return u8(offset) | u8(offset + 1) << 8; }
    uint32_t u32(size_t offset) const { return u16(offset) | u16(offset + 2) << 16; }
    const uint8_t* at(size_t offset) const { return bytes_.data() + offset; }

private:
    std::span<const uint8_t> bytes_;
};

// One colour channel held in a bit-field mask.
struct BmpReaderChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;

    explicit BmpReaderChannel(uint32_t m) : mask(m)
    {
        if (mask) {
            shift = std::countr_zero(mask);
            // Mask 0x03E0 gives shift 5 and, with five bits set, max 31. The 64-bit one is needed
            // for a full 32-bit mask, where the shift count is 32.
            max = (uint64_t(1) << std::popcount(mask >> shift)) - 1;
        }
    }
    uint8_t value(uint32_t pixel, uint8_t absent) const
    {
        // An empty mask means the file has no such channel; the caller passes 0 for a colour and
        // 255, opaque, for alpha. It also avoids a division by zero below.
        if (!max)
            return absent;
        // Scales the channel to 0 to 255, rounding down: 16 of 31 becomes 4080 / 31 = 131. The
        // product can exceed 32 bits for wide masks.
        return uint8_t(uint64_t((pixel & mask) >> shift) * 255 / max);
    }
};

// Owns a loader; a loader that was fed is closed before it goes, as
// gdk-pixbuf asks, whatever became of the data.
struct BmpReaderLoader {
    GdkPixbufLoader* loader = nullptr;
    bool closed = false;
    ~BmpReaderLoader()
    {
        if (!loader)
            return;
        if (!closed)
            gdk_pixbuf_loader_close(loader, nullptr);
        g_object_unref(loader);
    }
};

struct BmpReaderError {
    GError* error = nullptr;
    ~BmpReaderError() { g_clear_error(&error); }
    // Prefers the message that gdk-pixbuf gave and uses the fallback only when there is none.
    [[noreturn]] void fail(const char16_t* fallback)
    {
        if (error && error->message)
            throw Exception(translate(u"BMP image could not be read: %0").arg(fromUtf8(error->message)));
        bmpReaderFail(fallback);
    }
};

// The size was checked against the image limits before the loader allocates.
RgbaImage bmpReaderRunLengths(std::span<const uint8_t> bytes, int64_t width, int64_t height)
{
    BmpReaderError error;
    BmpReaderLoader owner{gdk_pixbuf_loader_new_with_type("bmp", &error.error)};
    if (!owner.loader)
        error.fail(u"no BMP loader is installed for run-length encoded bitmaps");
    if (!gdk_pixbuf_loader_write(owner.loader, bytes.data(), bytes.size(), &error.error))
        error.fail(u"the run-length encoded rows are damaged");
    // Set before the call, so that when closing fails and throws, the destructor does not close
    // the loader a second time.
    owner.closed = true;
    if (!gdk_pixbuf_loader_close(owner.loader, &error.error))
        error.fail(u"the run-length encoded rows are damaged");
    // The pixbuf belongs to the loader, so its pixels must be copied out before owner is
    // destroyed.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(owner.loader);
    // The copy below runs over the size from our own header check, so a pixbuf of another size or
    // sample layout would be read out of bounds or wrongly.
    if (!pixbuf || gdk_pixbuf_get_width(pixbuf) != width || gdk_pixbuf_get_height(pixbuf) != height ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB)
        bmpReaderFail(u"the run-length encoded rows are damaged");
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool withAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (channels != (withAlpha ? 4 : 3))
        bmpReaderFail(u"the run-length encoded rows are damaged");
    // Rows may be padded, so each one is found by the stride and not by width times channels.
    const size_t stride = size_t(gdk_pixbuf_get_rowstride(pixbuf));
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Pixels that the runs skip are left transparent; a picture without them is opaque.
    bool transparent = false;
    RgbaImage image(int(width), int(height), false);
    for (int y = 0; y < image.height(); ++y) {
        const guchar* in = pixels + size_t(y) * stride;
        uint8_t* out = image.row(y);
        for (int x = 0; x < image.width(); ++x, in += channels, out += RgbaImage::kBytesPerPixel) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = withAlpha ? in[3] : 255;
            transparent = transparent || out[3] != 255;
        }
    }
    image.setHasAlpha(transparent);
    return image;
}

} // namespace

RgbaImage readBmp(std::span<const uint8_t> bytes)
{
    const BmpReaderBytes in(bytes);
    // The four extra bytes are the header size field at offset 14, which is read before the rest
    // of the header can be checked.
    if (!in.has(0, kBmpFileHeaderSize + 4) || bytes[0] != 'B' || bytes[1] != 'M')
        bmpReaderFail(u"not a BMP file");
    const uint32_t pixelOffset = in.u32(10);
    const uint32_t headerSize = in.u32(14);
    const bool core = headerSize == kBmpCoreHeaderSize;
    if (!core && (headerSize < kBmpInfoHeaderSize || headerSize > kBmpLargestHeaderSize))
        bmpReaderFail(u"unknown header");
    if (!in.has(kBmpFileHeaderSize, headerSize))
        bmpReaderFail(u"the file is truncated");

    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitCount = 0;
    uint32_t compression = kBmpRgb;
    uint32_t coloursUsed = 0;
    if (core) {
        width = in.u16(18);
        height = in.u16(20);
        bitCount = in.u16(24);
    } else {
        // The casts restore the sign, since a negative height marks top-down rows. Holding it in
        // 64 bits lets even the lowest 32-bit value be negated without overflow.
        width = int32_t(in.u32(18));
        height = int32_t(in.u32(22));
        bitCount = in.u16(28);
        compression = in.u32(30);
        coloursUsed = in.u32(46);
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    // This has to come before the size is used to work out the stride or to allocate the picture.
    checkImageSize(width, height);

    const bool runLengths = compression == kBmpRle8 || compression == kBmpRle4;
    if (runLengths) {
        if (bitCount != (compression == kBmpRle8 ? 8u : 4u))
            bmpReaderFail(u"run-length encoding does not fit the number of bits per pixel");
        if (topDown)
            bmpReaderFail(u"run-length encoded rows cannot run top-down");
    } else if (compression != kBmpRgb && compression != kBmpBitFields && compression != kBmpAlphaBitFields) {
        bmpReaderFail(u"compressed bitmaps are not supported");
    }
    const bool bitFields = compression == kBmpBitFields || compression == kBmpAlphaBitFields;
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (bitFields)
            bmpReaderFail(u"bit fields need 16 or 32 bits per pixel");
        break;
    case 16:
    case 32:
        break;
    default:
        bmpReaderFail(u"unsupported number of bits per pixel");
    }

    // Masks: inside a version 2 or later header, else right after the info header.
    size_t tableOffset = kBmpFileHeaderSize + headerSize;
    std::array<uint32_t, 4> masks{};
    if (bitCount == 16)
        masks = {0x7C00, 0x03E0, 0x001F, 0};
    else if (bitCount == 32)
        masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (bitFields) {
        const size_t maskCount = compression == kBmpAlphaBitFields ? 4 : 3;
        size_t maskOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
        // The masks start at byte 54 in either layout. With a 40-byte header and three masks, 40
        // is below 52, so they follow the header and the table offset moves on by 12; a header of
        // 52 bytes or more already contains them.
        if (headerSize < kBmpInfoHeaderSize + maskCount * 4)
            tableOffset += maskCount * 4;
        if (!in.has(maskOffset, maskCount * 4))
            bmpReaderFail(u"the file is truncated");
        masks = {};
        for (size_t i = 0; i < maskCount; ++i)
            masks[i] = in.u32(maskOffset + i * 4);
        // A header of 56 bytes or more has room for a fourth mask, so alpha is taken from it even
        // when the compression value promises only three. The check of the whole header already
        // covers these bytes.
        if (headerSize >= kBmpInfoHeaderSize + 16)
            masks[3] = in.u32(maskOffset + 12);
    }

    std::array<std::array<uint8_t, 3>, 256> palette{};
    uint32_t paletteSize = 0;
    if (bitCount <= 8) {
        const uint32_t most = 1u << bitCount;
        // A count of zero stands for the full table, for example 256 entries at 8 bits.
        paletteSize = coloursUsed == 0 ? most : coloursUsed;
        if (paletteSize > most)
            bmpReaderFail(u"the colour table is too large");
        // Core headers use three bytes per entry and the others four, the last of which is
        // ignored. The file stores blue first, so the order is turned round below.
        const size_t entry = core ? 3 : 4;
        if (!in.has(tableOffset, uint64_t(paletteSize) * entry))
            bmpReaderFail(u"the file is truncated");
        for (uint32_t i = 0; i < paletteSize; ++i) {
            const uint8_t* p = in.at(tableOffset + i * entry);
            palette[i] = {p[2], p[1], p[0]};
        }
    }

    // The colour table is checked above, so the loader sizes none from a
    // count the file cannot hold. It paints what it gets and leaves the rest
    // empty; the size the header gives for the runs tells a file cut short.
    if (runLengths) {
        const uint32_t encodedSize = in.u32(34);
        // An encoded size of zero gives nothing to compare with, so only the presence of one byte
        // at the pixel offset is required.
        if (!in.has(pixelOffset, encodedSize == 0 ? 1 : encodedSize))
            bmpReaderFail(u"the file is truncated");
        return bmpReaderRunLengths(bytes, width, height);
    }

    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, and 151 / 32
    // * 4 gives 16 bytes.
    const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    // This one check covers every row with its padding, so the loops below read without further
    // tests.
    if (!in.has(pixelOffset, stride * uint64_t(height)))
        bmpReaderFail(u"the file is truncated");

    const BmpReaderChannel red(masks[0]);
    const BmpReaderChannel green(masks[1]);
    const BmpReaderChannel blue(masks[2]);
    BmpReaderChannel alpha(masks[3]);
    // Plain 32-bit rows leave the fourth byte to the writer: it is alpha only
    // when some pixel uses it, else every pixel would vanish.
    bool plainAlpha = false;
    if (bitCount == 32 && !bitFields) {
        for (int64_t y = 0; y < height && !plainAlpha; ++y) {
            const uint8_t* row = in.at(pixelOffset + size_t(y) * stride);
            for (int64_t x = 0; x < width; ++x)
                if (row[x * 4 + 3]) {
                    plainAlpha = true;
                    break;
                }
        }
        if (plainAlpha)
            alpha = BmpReaderChannel(0xFF000000u);
    }

    RgbaImage image(int(width), int(height), alpha.max != 0);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = in.at(pixelOffset + size_t(y) * stride);
        // Bottom-up files store the lowest row first: with height 3, stored row 0 goes to picture
        // row 2.
        uint8_t* out = image.row(int(topDown ? y : height - 1 - y));
        for (int64_t x = 0; x < width; ++x, out += RgbaImage::kBytesPerPixel) {
            if (bitCount <= 8) {
                const uint32_t perByte = 8 / bitCount;
                const uint32_t byte = row[x / perByte];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and
                // x = 1 gives shift 0.
                const uint32_t shift = 8 - bitCount * (1 + uint32_t(x % perByte));
                const uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
                // An index beyond a short colour table is not an error; the pixel keeps the colour
                // the new image started with and is made opaque.
                if (index < paletteSize) {
                    out[0] = palette[index][0];
                    out[1] = palette[index][1];
                    out[2] = palette[index][2];
                }
                out[3] = 255;
                continue;
            }
            if (bitCount == 24) {
                const uint8_t* p = row + x * 3;
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = 255;
                continue;
            }
            const uint8_t* p = row + x * (bitCount / 8);
            // The fourth byte is widened to unsigned before its shift, because shifting it by 24
            // as an int could reach the sign bit.
            const uint32_t pixel = bitCount == 16 ? uint32_t(p[0] | p[1] << 8)
                                                  : uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
            out[0] = red.value(pixel, 0);
            out[1] = green.value(pixel, 0);
            out[2] = blue.value(pixel, 0);
            out[3] = alpha.value(pixel, 255);
        }
    }
    return image;
}

} // namespace zarn::image
