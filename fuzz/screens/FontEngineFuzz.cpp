// Embedded font files as a setup hands them to the vector font engine: any
// bytes registered, selected in two sizes and two faces, measured and drawn
// on a small page. The first byte picks the face index's low bits.

#include <cstdint>
#include <string_view>
#include <vector>

#include "screens/fonts/VectorFontEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (size_t(4) << 20))
        return 0;
    const uint32_t face = data[0] & 0x3;
    VectorFontEngine engine;
    const int32_t font = engine.addFont("fuzz", data + 1, int32_t(size - 1));
    std::vector<uint8_t> page(size_t(64) * 32 * 3);
    engine.setTarget(page.data(), 64, 32, 64 * 3);
    const std::string_view text("Lap 1:23.4 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    for (const double pixels : {9.0, 40.0}) {
        for (const uint32_t index : {face, face | 0x10000u}) {
            if (engine.selectFont(font, pixels, index)) {
                (void)engine.textWidth(text);
                (void)engine.descender();
            }
            (void)engine.drawText(font, text, pixels, -3, 2, 0xFFFFFF, index);
        }
    }
    return 0;
}
