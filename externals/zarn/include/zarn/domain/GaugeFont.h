#pragma once
// zarn::GaugeFont: the font a text-drawing gauge asks the display for. A plain
// value: compared to find changes and to merge equal fonts, and saved with the
// gauge as named child elements of which only the non-default ones are written.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

class Archive;

struct GaugeFont {
    // Bits of style.
    static constexpr uint32_t kBold = 0x1;
    static constexpr uint32_t kItalic = 0x2;
    static constexpr uint32_t kUnderline = 0x4;

    String faceName;
    uint16_t size = 0;
    uint32_t style = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t cropX = 0;
    int16_t cropY = 0;
    uint8_t grayThreshold = 0;
    bool useLogfont = true;
    bool useCleartype = false;
    bool embedded = false;
    String embeddedDisplayName;
    uint16_t embeddedRefIndex = 0;
    uint32_t freetypeFaceIndex = 0;

    GaugeFont() = default;
    // Plain style, no offsets or crops, from a logical font, not embedded.
    GaugeFont(const String& face, uint16_t fontSize) : faceName(face), size(fontSize) {}

    // Structured archives: "name" and "size" always, every other key only
    // when it differs from its default; reading takes every key that is there
    // and leaves the others alone. Flat archives carry every field in order.
    void serialize(Archive& archive);

    // Everything but the ClearType choice, texts compared exactly.
    friend bool operator==(const GaugeFont& a, const GaugeFont& b) noexcept;
};

} // namespace zarn
