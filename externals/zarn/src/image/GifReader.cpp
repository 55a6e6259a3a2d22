// GIF through giflib, record by record: only the first frame is decoded, so a
// file of many frames never allocates more than one picture.
#include "zarn/image/ImageReaders.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

namespace zarn::image {

namespace {

struct GifReaderSource {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

int gifReaderInput(GifFileType* gif, GifByteType* buffer, int wanted)
{
    auto* source = static_cast<GifReaderSource*>(gif->UserData);
    const size_t count = std::min(size_t(std::max(wanted, 0)), source->bytes.size() - source->offset);
    std::memcpy(buffer, source->bytes.data() + source->offset, count);
    source->offset += count;
    return int(count);
}

struct GifReaderCloser {
    GifFileType* gif;
    ~GifReaderCloser()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

[[noreturn]] void gifReaderFail(int error)
{
    const char* text = GifErrorString(error);
    throw Exception(translate(u"GIF image could not be read: %0").arg(fromUtf8(text ? text : "unknown error")));
}

} // namespace

RgbaImage readGif(std::span<const uint8_t> bytes)
{
    GifReaderSource source{bytes};
    int error = 0;
    GifReaderCloser closer{DGifOpen(&source, gifReaderInput, &error)};
    GifFileType* gif = closer.gif;
    if (!gif)
        gifReaderFail(error);

    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            gifReaderFail(gif->Error);
        if (record == TERMINATE_RECORD_TYPE)
            throw Exception(translate(u"GIF image could not be read: %0").arg(u"no image in the file"));
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                gifReaderFail(gif->Error);
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock control{};
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparentIndex = control.TransparentColor;
            }
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    gifReaderFail(gif->Error);
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            gifReaderFail(gif->Error);
        const GifImageDesc& frame = gif->Image;
        const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!colours)
            throw Exception(translate(u"GIF image could not be read: %0").arg(u"no colour table"));
        checkImageSize(frame.Width, frame.Height);
        const int64_t width = std::max<int64_t>(gif->SWidth, int64_t(frame.Left) + frame.Width);
        const int64_t height = std::max<int64_t>(gif->SHeight, int64_t(frame.Top) + frame.Height);
        checkImageSize(width, height);
        const bool covers = frame.Left == 0 && frame.Top == 0 && frame.Width == width && frame.Height == height;
        RgbaImage image(int(width), int(height), !covers || transparentIndex != NO_TRANSPARENT_COLOR);

        std::vector<GifPixelType> line(size_t(frame.Width));
        const auto readRow = [&](int y) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                gifReaderFail(gif->Error);
            uint8_t* out = image.pixel(frame.Left, frame.Top + y);
            for (int x = 0; x < frame.Width; ++x, out += RgbaImage::kBytesPerPixel) {
                const int index = line[size_t(x)];
                if (index == transparentIndex || index >= colours->ColorCount)
                    continue;
                const GifColorType& c = colours->Colors[index];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
                out[3] = 255;
            }
        };
        if (frame.Interlace) {
            static constexpr int kStart[] = {0, 4, 2, 1};
            static constexpr int kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < frame.Height; y += kStep[pass])
                    readRow(y);
        } else {
            for (int y = 0; y < frame.Height; ++y)
                readRow(y);
        }
        return image;
    }
}

} // namespace zarn::image
