// Raw RGB565 blocks as older setups store them: the first four bytes give the
// width and height the item would name, the rest are the pixel words. A block
// too short gives an invalid image; a valid one holds each word's colour and
// dithers to one word per pixel.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"

#include <screens/graphics/GraphicConversions.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int width = data[0] | data[1] << 8;
    const int height = data[2] | data[3] << 8;
    const std::span<const uint8_t> block(data + 4, size - 4);
    fuzz::attempt<zarn::Exception>([&] {
        const zarn::image::RgbaImage image = rgb565ToImage(block, width, height);
        const bool fits = width > 0 && height > 0 && block.size() >= size_t(width) * size_t(height) * 2;
        if (image.isValid() != fits)
            fuzz::fail("raw block decoded although it is too short, or refused although it fits");
        if (!image.isValid())
            return;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 2;
                const uint32_t d = uint32_t(block[at]) | uint32_t(block[at + 1]) << 8;
                const uint8_t* p = image.pixel(x, y);
                if (p[0] != ((d >> 8) & 0xF8) || p[1] != ((d >> 3) & 0xFC) || p[2] != ((d << 3) & 0xFF) || p[3] != 255)
                    fuzz::fail("a pixel does not hold its word's colour");
            }
        if (ditherToRgb565(image).size() != size_t(width) * size_t(height))
            fuzz::fail("dithering changed the pixel count");
    });
    return 0;
}
