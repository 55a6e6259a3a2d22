// JPEG encoding through libjpeg-turbo at the library's default settings.
// Errors arrive by longjmp, so the encoding runs in one function whose frame
// holds nothing with a destructor; the output buffer is the library's own
// until it is copied.
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace zarn::image {

namespace {

struct JpegWriterError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegWriterErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegWriterError*>(info->err);
    info->err->format_message(info, error->message);
    longjmp(error->jump, 1);
}

void jpegWriterOutputMessage(j_common_ptr) {}

// The buffer and size are the caller's, so that they survive a longjmp.
bool jpegWriterRun(jpeg_compress_struct* info, JpegWriterError* error, const RgbaImage& image,
                   unsigned char** buffer, unsigned long* size)
{
    if (setjmp(error->jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, buffer, size);
    info->image_width = JDIMENSION(image.width());
    info->image_height = JDIMENSION(image.height());
    info->input_components = RgbaImage::kBytesPerPixel;
    info->in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(info);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        // libjpeg's row type is not const; it only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(image.row(int(info->next_scanline)));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

struct JpegWriterGuard {
    jpeg_compress_struct* info;
    unsigned char** buffer;
    ~JpegWriterGuard()
    {
        jpeg_destroy_compress(info);
        std::free(*buffer);
    }
};

} // namespace

std::vector<uint8_t> writeJpeg(const RgbaImage& image)
{
    if (!image.isValid())
        throw Exception(translate(u"JPEG image could not be written: %0").arg(u"no pixels"));
    jpeg_compress_struct info{};
    JpegWriterError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegWriterErrorExit;
    error.manager.output_message = jpegWriterOutputMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    JpegWriterGuard guard{&info, &buffer};
    if (!jpegWriterRun(&info, &error, image, &buffer, &size))
        throw Exception(translate(u"JPEG image could not be written: %0").arg(fromUtf8(error.message)));
    return std::vector<uint8_t>(buffer, buffer + size);
}

} // namespace zarn::image
