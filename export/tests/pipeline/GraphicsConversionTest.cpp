// The graphics step on bitmaps of a working copy: PNG kept, re-encoded or
// turned into device pixels, and the image size it counts.

#include <export/pipeline/GraphicsConversion.h>

#include <export/texts/ExportItems.h>

#include "../writer/SetupBinaryFixture.h"

#include <screens/graphics/GraphicConversions.h>

#include <opalite/ValueAccessors.h>

#include "zarn/image/ImageReaders.h"

#include <gif_lib.h>

#include <algorithm>

#include <gtest/gtest.h>

using namespace SetupBinaryFixture;

namespace {

// At 100 by 50, red passes 255 and starts again, as x = 52 gives 260 and is stored as 4, while
// green climbs to 147 at y = 49. Many of these shades do not fit 16 bit device pixels exactly,
// which gives the dithering something to do.
std::vector<uint8_t> gradientPng(int width, int height)
{
    zarn::image::RgbaImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 3), 77);
    return zarn::image::writePng(image);
}

// The item returned is the bitmap in either case, since the step is expected to leave its result
// there even when the bytes came from a stream below it.
OP5_ITEM bitmapWith(TestSetup& setup, const std::vector<uint8_t>& bytes, bool inStream)
{
    OP5_ITEM bitmap = add(setup.display, TID_BITMAP);
    Opalite5::insertData(inStream ? add(bitmap, TID_GRAPHIC_STREAM) : bitmap, static_cast<uint32_t>(bytes.size()),
                         bytes.data());
    return bitmap;
}

} // namespace

TEST(GraphicsConversionTest, FormsByOption)
{
    const std::vector<uint8_t> png = gradientPng(100, 50);
    struct Case {
        const char* name;
        bool keepPng;
        bool modelSmooths;
        bool inStream;
    };
    const Case cases[] = {
        {"png kept byte for byte", true, false, false},
        {"png from its stream", true, false, true},
        {"png smoothed", true, true, false},
        {"device pixels", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSetup setup;
        OP5_ITEM bitmap = bitmapWith(setup, png, c.inStream);
        std::vector<std::string> lines;
        GraphicsConversionOptions options{c.keepPng, c.modelSmooths,
                                          [&](const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); }};
        const GraphicsConversionResult result = convertGraphics(setup.display, options);
        // Counted at four bytes a pixel, 100 * 50 * 4, whatever form is stored; the device pixels
        // further down take two, 10000 bytes.
        EXPECT_EQ(result.imageSize, 20000u);
        EXPECT_EQ(ExportItems::firstChild(bitmap, TID_GRAPHIC_STREAM), nullptr);
        const std::vector<uint8_t> stored = Opalite5::getData(bitmap, VID_DATA);
        const zarn::image::RgbaImage original = zarn::image::readPng(png);
        if (!c.keepPng) {
            EXPECT_EQ(stored.size(), 10000u);
            EXPECT_EQ(stored, rgb565Bytes(ditherToRgb565(original)));
        } else if (c.modelSmooths) {
            // Compared as pixels, since two PNG files can hold the same picture in different
            // bytes. The new PNG carries the colours after dithering, not the original ones.
            EXPECT_EQ(zarn::image::readPng(stored).opaqueCopy(),
                      rgb565ToImage(ditherToRgb565(original), 100, 50).opaqueCopy());
        } else {
            EXPECT_EQ(stored, png);
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "Converting / checking graphics...");
        EXPECT_EQ(lines.back().rfind("Uncompressed image size: ", 0), 0u);
    }
}

TEST(GraphicsConversionTest, UndecodableImagesCountNothing)
{
    for (bool keepPng : {true, false}) {
        TestSetup setup;
        OP5_ITEM bitmap = bitmapWith(setup, {1, 2, 3, 4, 5}, false);
        EXPECT_EQ(convertGraphics(setup.display, {keepPng, false, {}}).imageSize, 0u);
        // Bytes that are no image are removed in both modes and not passed on, so the bitmap ends
        // up with no data.
        EXPECT_TRUE(Opalite5::getData(bitmap, VID_DATA).empty()) << keepPng;
    }
}

namespace {

// A GIF of the size with the number of frames, each of one colour.
std::vector<uint8_t> animatedGif(int width, int height, int frames)
{
    std::vector<uint8_t> bytes;
    int error = 0;
    // The library writes through this function and finds the vector again in UserData. The lambda
    // captures nothing, as it has to convert to a plain function pointer, and returning length
    // reports that the bytes were taken.
    GifFileType* file = EGifOpen(&bytes,
                                 [](GifFileType* gif, const GifByteType* data, int length) {
                                     auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
                                     out->insert(out->end(), data, data + length);
                                     return length;
                                 },
                                 &error);
    GifColorType colours[2] = {{0, 0, 0}, {255, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, width, height, 1, 0, map);
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int frame = 0; frame < frames; ++frame) {
        EGifPutImageDesc(file, 0, 0, width, height, false, nullptr);
        // Frames alternate between the two map entries: black for even numbers, red for odd ones.
        std::fill(line.begin(), line.end(), static_cast<GifPixelType>(frame & 1));
        for (int y = 0; y < height; ++y)
            EGifPutLine(file, line.data(), width);
    }
    // Closing writes the end of the file, so bytes is complete only after this. The screen
    // descriptor took a copy of the map, which is why the map is freed separately.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return bytes;
}

} // namespace

TEST(GraphicsConversionTest, AnimatedGifsAreMeasured)
{
    TestSetup setup;
    OP5_ITEM animation = setup.gauge(0, "Flag");
    set<uint16_t>(animation, VID_GAUGE, 35);
    const std::vector<uint8_t> gif = animatedGif(64, 64, 10);
    Opalite5::insertData(animation, static_cast<uint32_t>(gif.size()), gif.data());
    OP5_ITEM mismatched = setup.gauge(0, "Short");
    set<uint16_t>(mismatched, VID_GAUGE, 35);
    Opalite5::insertData(mismatched, static_cast<uint32_t>(gif.size()), gif.data());
    // One byte more than is stored: a gauge whose recorded size disagrees with its data is left
    // out of the count.
    set<uint32_t>(mismatched, VID_DATA_SIZE, static_cast<uint32_t>(gif.size() + 1));

    std::vector<std::string> lines;
    const GraphicsConversionResult result = convertGraphics(
        setup.display, {false, false, [&](const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); }});
    // 64 * 64 pixels * 10 frames * 4 bytes = 163840, or 160 units of 1024. That is one GIF, and
    // the animated part is included in the whole.
    EXPECT_EQ(result.imageSize, 163840u);
    EXPECT_EQ(result.gifSize, 163840u);
    ASSERT_EQ(lines.size(), 3u);
    // The font tables' size text: units of 1024, two decimals.
    EXPECT_EQ(lines[1], "Uncompressed image size: 160.00 KiB");
    EXPECT_EQ(lines[2], "Of which animated GIF: 160.00 KiB");
}
