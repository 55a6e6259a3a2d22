// JPEG through libjpeg-turbo. Its errors arrive by longjmp, so the decoding
// runs in one function whose frame holds nothing with a destructor; the
// pixels live in the caller's image.
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace zarn::image {

namespace {

// Progressive files may repeat scans without end; real ones have a few dozen.
constexpr int kJpegMaxScans = 1000;

struct JpegReaderError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegReaderProgress {
    jpeg_progress_mgr manager;
    JpegReaderError* error;
};

void jpegReaderErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegReaderError*>(info->err);
    info->err->format_message(info, error->message);
    longjmp(error->jump, 1);
}

void jpegReaderOutputMessage(j_common_ptr) {}

// A file cut short decodes with grey filling by default; that is a truncated
// file, refused like any other fault. Other warnings are harmless.
void jpegReaderEmitMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        jpegReaderErrorExit(info);
}

void jpegReaderProgress(j_common_ptr info)
{
    auto* progress = reinterpret_cast<JpegReaderProgress*>(info->progress);
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kJpegMaxScans) {
        std::snprintf(progress->error->message, sizeof progress->error->message, "too many scans");
        longjmp(progress->error->jump, 1);
    }
}

enum class JpegStage { Failed, Header, Done };

// a x b / 255, rounded, in integers.
uint32_t jpegReaderMulDiv255(uint32_t a, uint32_t b)
{
    const uint32_t t = a * b + 128;
    return ((t >> 8) + t) >> 8;
}

// One row of CMYK samples, as libjpeg gives them, to RGBA in place: ink
// takes light away from white and black from all three. Adobe's files (those
// with its marker, as print tools write them) store every sample inverted.
void jpegReaderCmykRow(uint8_t* row, size_t pixels, bool inverted)
{
    for (size_t i = 0; i < pixels; ++i, row += RgbaImage::kBytesPerPixel) {
        const auto ink = [inverted](uint8_t sample) { return inverted ? 255u - sample : uint32_t(sample); };
        const uint32_t light = 255u - ink(row[3]);
        for (int c = 0; c < 3; ++c)
            row[c] = uint8_t(light - jpegReaderMulDiv255(ink(row[c]), light));
        row[3] = 255;
    }
}

// First call (image null): reads the header into width and height. Second
// call: decodes into the image. On failure the error's message says why.
JpegStage jpegReaderRun(jpeg_decompress_struct* info, JpegReaderError* error, const uint8_t* bytes,
                        size_t size, RgbaImage* image, int* width, int* height)
{
    if (setjmp(error->jump))
        return JpegStage::Failed;
    if (!image) {
        jpeg_create_decompress(info);
        jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
        jpeg_read_header(info, TRUE);
        *width = int(info->image_width);
        *height = int(info->image_height);
        return JpegStage::Header;
    }
    // libjpeg turns CMYK and YCCK into CMYK only; the colours are made here.
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (int(info->output_width) != image->width() || int(info->output_height) != image->height() ||
        info->output_components != RgbaImage::kBytesPerPixel) {
        std::snprintf(error->message, sizeof error->message, "size changed while decoding");
        return JpegStage::Failed;
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->row(int(info->output_scanline));
        if (jpeg_read_scanlines(info, &row, 1) == 1 && cmyk)
            jpegReaderCmykRow(row, size_t(image->width()), info->saw_Adobe_marker);
    }
    jpeg_finish_decompress(info);
    return JpegStage::Done;
}

struct JpegReaderGuard {
    jpeg_decompress_struct* info;
    ~JpegReaderGuard() { jpeg_destroy_decompress(info); }
};

} // namespace

RgbaImage readJpeg(std::span<const uint8_t> bytes)
{
    jpeg_decompress_struct info{};
    JpegReaderError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegReaderErrorExit;
    error.manager.output_message = jpegReaderOutputMessage;
    error.manager.emit_message = jpegReaderEmitMessage;
    JpegReaderProgress progress{};
    progress.manager.progress_monitor = jpegReaderProgress;
    progress.error = &error;
    int width = 0;
    int height = 0;
    const auto fail = [&error]() -> Exception {
        return Exception(translate(u"JPEG image could not be read: %0").arg(fromUtf8(error.message)));
    };
    if (bytes.empty()) {
        std::snprintf(error.message, sizeof error.message, "no data");
        throw fail();
    }
    JpegReaderGuard guard{&info};
    if (jpegReaderRun(&info, &error, bytes.data(), bytes.size(), nullptr, &width, &height) != JpegStage::Header)
        throw fail();
    info.progress = &progress.manager;
    RgbaImage image(width, height, false);
    if (jpegReaderRun(&info, &error, bytes.data(), bytes.size(), &image, &width, &height) != JpegStage::Done)
        throw fail();
    return image;
}

} // namespace zarn::image
