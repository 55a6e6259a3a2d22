/*
 * Lets the font table preview show device fonts: the registered maker builds an adapter that owns
 * one DeviceFont and forwards the preview's calls to it. rasterise() fills that font, and the
 * size, ink, glyph and drawing queries then read from the same object.
 */
#include <export/fonts/DeviceFontPreview.h>

#include <export/fonts/DeviceFont.h>
#include <screens/fonts/FontTablePreview.h>

#include <memory>

namespace Export {

namespace {

class DeviceFontPreview final : public FontTablePreview {
public:
    void rasterise(const zarn::GaugeFont& font, const CustomCodePage& codePage, FontManagerWx& fonts) override
    {
        font_.rasterise(font, codePage, fonts);
    }
    int cellWidth() const override { return font_.cellWidth(); }
    int cellHeight() const override { return font_.cellHeight(); }
    int sheetWidth() const override { return font_.sheetWidth(); }
    int sheetHeight() const override { return font_.sheetHeight(); }
    bool ink(int x, int y) const override { return font_.ink(x, y); }
    GaugeRect inkBounds() const override { return font_.inkBounds(); }
    Glyph glyph(uint32_t codePoint, const CustomCodePage& codePage) const override
    {
        // The cell is repacked into the preview's own Glyph. The cast on abc.b is explicit because
        // brace initialisation rejects implicit narrowing.
        const FontCell cell = font_.glyphCell(codePoint, codePage);
        return Glyph{cell.rect, cell.abc.a, static_cast<int32_t>(cell.abc.b), cell.abc.c};
    }
    void drawText(zarn::raster::AggCanvas& image, GaugePoint at, const zarn::String& text,
                  const CustomCodePage& codePage, const zarn::Rgba& colour) const override
    {
        font_.drawText(image, at, text, codePage, colour);
    }
    uint64_t uncompressedSize() const override { return font_.uncompressedSize(); }
    // Measured on the table itself, the same one the device font table builder stores.
    uint64_t compressedSize() const override { return font_.compressedTable().size(); }

private:
    DeviceFont font_;
};

} // namespace

void installDeviceFontPreview()
{
    setFontTablePreviewMaker([] { return std::make_unique<DeviceFontPreview>(); });
}

} // namespace Export
