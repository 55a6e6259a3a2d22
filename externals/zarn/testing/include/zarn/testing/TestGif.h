#pragma once
// Small GIF animations written with giflib for tests: each frame a rectangle
// of colour indices over one four-colour table (red, green, blue, grey), with
// its delay, disposal and transparent index. Targets that use it link GIF::GIF.

#include <cstdint>
#include <vector>

#include <gif_lib.h>

namespace zarn::test {

struct TestGifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Row by row, width x height.
    std::vector<uint8_t> indices;
    int delay = 0;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

inline int testGifOutput(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// Table entries 0 red, 1 green, 2 blue, 3 grey (9, 9, 9).
inline std::vector<uint8_t> testGif(int width, int height, const std::vector<TestGifFrame>& frames,
                                    int background = 0)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, testGifOutput, &error);
    if (!gif)
        return out;
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, background, map);
    for (const TestGifFrame& frame : frames) {
        GraphicsControlBlock control{};
        control.DisposalMode = frame.disposal;
        control.DelayTime = frame.delay;
        control.TransparentColor = frame.transparentIndex;
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr);
        std::vector<GifPixelType> line(size_t(frame.width), 0);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x)
                line[size_t(x)] = frame.indices[size_t(y * frame.width + x)];
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// One frame covering the screen in one colour index.
inline TestGifFrame testGifFill(int width, int height, uint8_t index, int delay = 0)
{
    TestGifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(size_t(width * height), index);
    frame.delay = delay;
    return frame;
}

} // namespace zarn::test
