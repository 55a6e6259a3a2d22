#pragma once
// One gauge font rasterised for the display: 16 × 14 cells of the character
// codes 32 to 255 of the setup's code page, their ABC widths, the sheet's ink
// at 1 bit per pixel and the compressed table. Drawn with FreeType, so it
// runs on the export's thread.

#include <export/fonts/DeviceFontTable.h>
#include <screens/gauges/GaugeGeometry.h>

#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/text/ColourText.h"

#include <array>
#include <cstdint>
#include <vector>

class CustomCodePage;
class FontManagerWx;

namespace zarn::raster {
class AggCanvas;
}

namespace Export {

// A character's rectangle on the sheet and its widths.
struct FontCell {
    GaugeRect rect;
    AbcWidth abc;
    friend bool operator==(const FontCell&, const FontCell&) = default;
};

class DeviceFont {
public:
    // Grey level from which a pixel is ink when the font gives none.
    static constexpr uint8_t kDefaultThreshold = 170;
    // A display is far smaller: stored crops and sizes past these would only
    // make sheets of gigabytes.
    static constexpr int kMaxCellSize = 1024;
    static constexpr int kMaxFontSize = 999;

    // Builds the whole font from the face that the manager (device purpose)
    // makes of it; zarn::Exception when no face can be opened or the cells
    // would be larger than kMaxCellSize.
    void rasterise(const zarn::GaugeFont& font, const CustomCodePage& codePage, FontManagerWx& fonts);

    // Cell and ABC record of a character; all zero when its byte is below
    // 32 (characters the code page lacks become spaces).
    FontCell glyphCell(uint32_t codePoint, const CustomCodePage& codePage) const;
    // The smallest rectangle, in cell coordinates, holding every ink pixel
    // of every cell; all zero without ink.
    GaugeRect inkBounds() const;
    // Draws a text as the display does, from the font's own cells: a line
    // feed starts the next line one cell lower at the start x, a carriage
    // return is skipped, and only ink pixels are written, in the colour.
    void drawText(zarn::raster::AggCanvas& image, GaugePoint at, const zarn::String& text,
                  const CustomCodePage& codePage, const zarn::Rgba& colour) const;
    bool ink(int x, int y) const noexcept;

    int cellWidth() const noexcept { return cellWidth_; }
    int cellHeight() const noexcept { return cellHeight_; }
    int sheetWidth() const noexcept { return cellWidth_ * kFontColumns; }
    int sheetHeight() const noexcept { return cellHeight_ * kFontRows; }
    const std::array<AbcWidth, kFontChars>& abcWidths() const noexcept { return abc_; }
    const std::vector<uint8_t>& inkBits() const noexcept { return inkBits_; }
    uint32_t uncompressedSize() const noexcept { return uncompressedSize_; }
    const std::vector<uint8_t>& compressedTable() const noexcept { return compressed_; }

    // The grey level of a sheet pixel, limited to 255.
    static uint8_t greyLevel(uint8_t red, uint8_t green, uint8_t blue) noexcept;
    // Strictly above the threshold; 0 stands for kDefaultThreshold.
    static bool isInk(uint8_t grey, uint8_t threshold) noexcept;
    // Cell width: the crop when there is one, else the widest character,
    // rounded up to a multiple of 16.
    static int roundCellWidth(int width) noexcept { return (width + 15) / 16 * 16; }

private:
    void serialise();

    int cellWidth_ = 0;
    int cellHeight_ = 0;
    std::array<AbcWidth, kFontChars> abc_{};
    std::vector<uint8_t> inkBits_;
    std::vector<uint8_t> table_;
    uint32_t uncompressedSize_ = 0;
    std::vector<uint8_t> compressed_;
};

// One code point as text, through its UTF-8 form.
zarn::String codePointText(uint32_t codePoint);

} // namespace Export
