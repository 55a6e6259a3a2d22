// PNG through libpng. Files are read with the full reader and its own
// interlace handling: the simplified reader of the libpng we build against
// scrambles interlaced 16-bit images. The full reader reports errors by
// longjmp, so each stage runs in a function whose frame holds nothing with a
// destructor; the pixels live in the caller's image. Samples are converted
// to sRGB as the simplified reader, and so the program's earlier releases,
// converted them: the file's gAMA (or sRGB) chunk gives its gamma; without
// one an 8-bit file is taken as sRGB already and a 16-bit one as linear.
// Files are written through the simplified writer, which reports errors in
// the image record.
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

namespace zarn::image {

namespace {

[[noreturn]] void pngCodecFail(const char16_t* what, const char* reason)
{
    throw Exception(translate(what).arg(fromUtf8(reason)));
}

struct PngReaderState {
    const uint8_t* data;
    size_t size;
    size_t at;
    char message[256];
};

void pngReaderError(png_structp png, png_const_charp text)
{
    auto* state = static_cast<PngReaderState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text ? text : "unknown error");
    png_longjmp(png, 1);
}

// Damaged ancillary chunks are passed over, as libpng itself does by default.
void pngReaderWarning(png_structp, png_const_charp) {}

void pngReaderRead(png_structp png, png_bytep out, size_t need)
{
    auto* state = static_cast<PngReaderState*>(png_get_io_ptr(png));
    if (need > state->size - state->at)
        png_error(png, "read beyond end of data");
    std::memcpy(out, state->data + state->at, need);
    state->at += need;
}

struct PngReaderHeader {
    png_uint_32 width;
    png_uint_32 height;
    bool alpha;
};

enum class PngStage { Failed, Header, Done };

// First call (rows null): reads the chunks before the pixels into the header.
// Second call: decodes every pass into the rows, each 8-bit RGBA.
PngStage pngReaderRun(png_structp png, png_infop info, PngReaderState* state, PngReaderHeader* header,
                      png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return PngStage::Failed;
    if (!rows) {
        png_set_read_fn(png, state, pngReaderRead);
        png_set_benign_errors(png, 1);
        // Only the chunks that make the pixels are read, and the two of fixed
        // size that say how bright they are; libpng sizes a text or profile
        // chunk's buffer from the length it declares, and past its own limit
        // only warns, so a file of a few bytes could claim a gigabyte.
        static constexpr png_byte kGammaChunks[] = {'g', 'A', 'M', 'A', '\0', 's', 'R', 'G', 'B', '\0'};
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kGammaChunks, 2);
        png_read_info(png, info);
        header->width = png_get_image_width(png, info);
        header->height = png_get_image_height(png, info);
        header->alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                        png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        return PngStage::Header;
    }
    // The simplified reader's transformations for 8-bit RGBA: the default
    // gamma of the file first, then the screen's (sRGB).
    const bool sixteen = png_get_bit_depth(png, info) == 16;
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, sixteen ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (sixteen)
        png_set_scale_16(png);
    if (!header->alpha)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(header->width) * RgbaImage::kBytesPerPixel) {
        std::snprintf(state->message, sizeof state->message, "unexpected row layout");
        return PngStage::Failed;
    }
    png_read_image(png, rows);
    return PngStage::Done;
}

struct PngReaderGuard {
    png_structp png;
    png_infop info;
    ~PngReaderGuard() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct PngImageFreer {
    png_image* image;
    ~PngImageFreer() { png_image_free(image); }
};

} // namespace

RgbaImage readPng(std::span<const uint8_t> bytes)
{
    PngReaderState state{bytes.data(), bytes.size(), 0, {}};
    PngReaderGuard guard{png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngReaderError, pngReaderWarning),
                         nullptr};
    if (guard.png)
        guard.info = png_create_info_struct(guard.png);
    if (!guard.info)
        pngCodecFail(u"PNG image could not be read: %0", "out of memory");
    PngReaderHeader header{};
    if (pngReaderRun(guard.png, guard.info, &state, &header, nullptr) != PngStage::Header)
        pngCodecFail(u"PNG image could not be read: %0", state.message);
    checkImageSize(header.width, header.height);
    RgbaImage image(int(header.width), int(header.height), header.alpha);
    std::vector<png_bytep> rows(header.height);
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = image.row(y);
    if (pngReaderRun(guard.png, guard.info, &state, &header, rows.data()) != PngStage::Done)
        pngCodecFail(u"PNG image could not be read: %0", state.message);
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
        pngCodecFail(u"PNG image could not be written: %0", png.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, source, stride, nullptr))
        pngCodecFail(u"PNG image could not be written: %0", png.message);
    out.resize(size);
    return out;
}

} // namespace zarn::image
