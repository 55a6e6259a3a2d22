#pragma once
// What the font dialog needs of the display's font table: the table is built
// by the export, which comes after this library, so the export hands in a
// maker of tables at start-up.

#include <screens/gauges/GaugeGeometry.h>

#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/text/ColourText.h"

#include <cstdint>
#include <functional>
#include <memory>

class CustomCodePage;
class FontManagerWx;

namespace zarn::raster {
class AggCanvas;
}

class FontTablePreview {
public:
    struct Glyph {
        GaugeRect rect;  // on the sheet
        int32_t before = 0;
        int32_t width = 0;
        int32_t after = 0;
    };

    virtual ~FontTablePreview() = default;
    // zarn::Exception (or another std::exception) when the font gives no table.
    virtual void rasterise(const zarn::GaugeFont& font, const CustomCodePage& codePage, FontManagerWx& fonts) = 0;
    virtual int cellWidth() const = 0;
    virtual int cellHeight() const = 0;
    virtual int sheetWidth() const = 0;
    virtual int sheetHeight() const = 0;
    virtual bool ink(int x, int y) const = 0;
    // In cell coordinates: the ink of every cell together.
    virtual GaugeRect inkBounds() const = 0;
    virtual Glyph glyph(uint32_t codePoint, const CustomCodePage& codePage) const = 0;
    // The text as the display draws it from the table.
    virtual void drawText(zarn::raster::AggCanvas& image, GaugePoint at, const zarn::String& text,
                          const CustomCodePage& codePage, const zarn::Rgba& colour) const = 0;
    virtual uint64_t uncompressedSize() const = 0;
    virtual uint64_t compressedSize() const = 0;
};

using FontTablePreviewMaker = std::function<std::unique_ptr<FontTablePreview>()>;
// Replaces the maker; without one the dialog shows no table and no sizes.
void setFontTablePreviewMaker(FontTablePreviewMaker maker);
// Null without a maker.
std::unique_ptr<FontTablePreview> makeFontTablePreview();
