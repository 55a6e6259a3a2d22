// JPEG through libjpeg-turbo. Its errors arrive by longjmp, so the decoding
// runs in one function whose frame holds nothing with a destructor; the
// pixels live in the caller's image.
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <csetjmp>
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
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (int(info->output_width) != image->width() || int(info->output_height) != image->height()) {
        std::snprintf(error->message, sizeof error->message, "size changed while decoding");
        return JpegStage::Failed;
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->row(int(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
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
