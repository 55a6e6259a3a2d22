// GIF through giflib, record by record: readGif decodes only the first frame,
// the frame reader one frame at a time, so a file of many frames never
// allocates more than one picture.
#include "zarn/image/ImageReaders.h"

#include "zarn/image/GifFrames.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/String.h"

#include <algorithm>
#include <cstddef>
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
    // An empty span may have no data pointer at all.
    if (count != 0)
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

// Rows in file order: the four passes of an interlaced frame, else top-down.
template <class Row>
void gifReaderRows(int height, bool interlaced, Row&& row)
{
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            row(y);
        return;
    }
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            row(y);
}

// Reads one extension record to its end; a graphic control block fills control.
void gifReaderExtension(GifFileType* gif, GraphicsControlBlock& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        gifReaderFail(gif->Error);
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock read{};
        if (DGifExtensionToGCB(block[0], block + 1, &read) == GIF_OK)
            control = read;
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            gifReaderFail(gif->Error);
    }
}

// giflib takes an LZW code size above 8 for a failed read; the image
// description starts at `descriptor` and its colour table, if any, stands
// between it and that size. A file whose size is the fault says so.
[[noreturn]] void gifReaderImageFail(GifFileType* gif, size_t descriptor)
{
    const auto* source = static_cast<const GifReaderSource*>(gif->UserData);
    const std::span<const uint8_t> bytes = source->bytes;
    if (gif->Error == D_GIF_ERR_READ_FAILED && descriptor + 9 <= bytes.size()) {
        const uint8_t flags = bytes[descriptor + 8];
        const size_t table = (flags & 0x80) != 0 ? size_t(3) << ((flags & 7) + 1) : 0;
        const size_t at = descriptor + 9 + table;
        if (at < bytes.size() && bytes[at] > 8)
            throw Exception(translate(u"GIF image could not be read: %0")
                                .arg(translate(u"its picture data declares an LZW code size of %0 bits, more than the "
                                               u"8 that GIF allows for its 256 colours")
                                         .arg(int(bytes[at]))
                                         .str()));
    }
    gifReaderFail(gif->Error);
}

// Reads records up to and with the next image description, the control
// blocks before it into control; false at the end of the file.
bool gifReaderNextImage(GifFileType* gif, GraphicsControlBlock& control)
{
    control = GraphicsControlBlock{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            gifReaderFail(gif->Error);
        if (record == TERMINATE_RECORD_TYPE)
            return false;
        if (record == EXTENSION_RECORD_TYPE)
            gifReaderExtension(gif, control);
        else if (record == IMAGE_DESC_RECORD_TYPE)
            break;
    }
    const size_t descriptor = static_cast<const GifReaderSource*>(gif->UserData)->offset;
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        gifReaderImageFail(gif, descriptor);
    return true;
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

    GraphicsControlBlock control{};
    if (!gifReaderNextImage(gif, control))
        throw Exception(translate(u"GIF image could not be read: %0").arg(u"no image in the file"));
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours)
        throw Exception(translate(u"GIF image could not be read: %0").arg(u"no colour table"));
    checkImageSize(frame.Width, frame.Height);
    const int64_t width = std::max<int64_t>(gif->SWidth, int64_t(frame.Left) + frame.Width);
    const int64_t height = std::max<int64_t>(gif->SHeight, int64_t(frame.Top) + frame.Height);
    checkImageSize(width, height);
    const bool covers = frame.Left == 0 && frame.Top == 0 && frame.Width == width && frame.Height == height;
    const int transparentIndex = control.TransparentColor;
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
    gifReaderRows(frame.Height, frame.Interlace, readRow);
    return image;
}

struct GifFrameReader::File {
    GifReaderSource source;
    GifReaderCloser closer{nullptr};
};

GifFrameReader::GifFrameReader(std::span<const uint8_t> bytes) : file_(std::make_unique<File>())
{
    file_->source.bytes = bytes;
    int error = 0;
    file_->closer.gif = DGifOpen(&file_->source, gifReaderInput, &error);
    GifFileType* gif = file_->closer.gif;
    if (!gif)
        gifReaderFail(error);
    // Every frame buffer is cut to this, so it bounds them all.
    checkImageSize(gif->SWidth, gif->SHeight);
    width_ = gif->SWidth;
    height_ = gif->SHeight;
    backgroundIndex_ = gif->SBackGroundColor;
}

GifFrameReader::~GifFrameReader() = default;

bool GifFrameReader::next(GifFrame& frame, bool pixels)
{
    GifFileType* gif = file_->closer.gif;
    frame = GifFrame{};
    GraphicsControlBlock control{};
    if (!gifReaderNextImage(gif, control))
        return false;
    frame.delay = uint16_t(std::max(control.DelayTime, 0));
    frame.disposal = GifDisposal(std::clamp(control.DisposalMode, 0, 3));
    frame.transparentIndex = control.TransparentColor;
    const GifImageDesc& desc = gif->Image;
    if (const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap)
        for (int i = 0; i < map->ColorCount; ++i)
            frame.colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    const int right = std::min(int(desc.Left) + int(desc.Width), width_);
    const int bottom = std::min(int(desc.Top) + int(desc.Height), height_);
    frame.left = std::min(int(desc.Left), width_);
    frame.top = std::min(int(desc.Top), height_);
    frame.width = std::max(right - frame.left, 0);
    frame.height = std::max(bottom - frame.top, 0);
    if (!pixels) {
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
            gifReaderFail(gif->Error);
        while (block) {
            if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                gifReaderFail(gif->Error);
        }
        return true;
    }
    // Rows are decoded in place; a stored line wider than the screen, or a
    // row below it, goes through a line of its own and only the cut part is kept.
    std::vector<GifPixelType> line;
    frame.indices.assign(size_t(frame.width) * size_t(frame.height), 0);
    gifReaderRows(desc.Height, desc.Interlace, [&](int y) {
        const int row = desc.Top + y - frame.top;
        const bool kept = row >= 0 && row < frame.height && frame.width > 0;
        const bool inPlace = kept && desc.Width == frame.width;
        if (!inPlace)
            line.resize(size_t(desc.Width));
        GifPixelType* into = inPlace ? frame.indices.data() + ptrdiff_t(row) * frame.width : line.data();
        if (DGifGetLine(gif, into, desc.Width) == GIF_ERROR)
            gifReaderFail(gif->Error);
        if (kept && !inPlace)
            std::copy_n(line.begin(), frame.width, frame.indices.begin() + ptrdiff_t(row) * frame.width);
    });
    return true;
}

GifTimeline readGifTimeline(std::span<const uint8_t> bytes)
{
    GifFrameReader reader(bytes);
    GifTimeline timeline{reader.width(), reader.height(), {}};
    GifFrame frame;
    while (reader.next(frame, false))
        timeline.delays.push_back(frame.delay);
    return timeline;
}

} // namespace zarn::image
