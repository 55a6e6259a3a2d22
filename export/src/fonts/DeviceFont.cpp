/*
 * Turns a gauge font into a one-bit glyph sheet for a display and can draw text from that sheet.
 * Rasterising measures every character, settles one cell size for all, draws the glyphs cell by
 * cell and keeps only the ink bits, then packs size, widths and bits into a table and compresses
 * it. The lookup, bounds and text drawing methods read the same ink bits and widths, so they show
 * what the table holds and need a rasterised font first. Unusable sizes are refused with an
 * exception.
 */
#include <export/fonts/DeviceFont.h>

#include <platform/fonts/GlyphRasteriser.h>
#include <platform/raster/AggCanvas.h>
#include <screens/fonts/CustomCodePage.h>
#include <screens/fonts/FontManagerWx.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Export {

namespace {

// Writes the lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12. The
// caller must have sized the vector to at least at + 4 bytes.
void deviceFontPut32(std::vector<uint8_t>& out, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

[[noreturn]] void deviceFontTooLarge(int width, int height)
{
    throw zarn::Exception(zarn::translate(u"The font's cells of %0 × %1 pixels are larger than a display's %2 × %2")
                              .arg(width)
                              .arg(height)
                              .arg(DeviceFont::kMaxCellSize));
}

} // namespace

uint8_t DeviceFont::greyLevel(uint8_t red, uint8_t green, uint8_t blue) noexcept
{
    // The weights add up to 257, so equal channels come out unchanged: for 100, 25700 >> 8 is 100,
    // and for 255, 65535 >> 8 is 255.
    const int grey = (55 * red + 184 * green + 18 * blue) >> 8;
    return static_cast<uint8_t>(std::min(grey, 255));
}

bool DeviceFont::isInk(uint8_t grey, uint8_t threshold) noexcept
{
    // A threshold of 0 means the default one. The comparison is strict, so a pixel exactly at the
    // threshold is not ink.
    return grey > (threshold ? threshold : kDefaultThreshold);
}

void DeviceFont::rasterise(const zarn::GaugeFont& font, const CustomCodePage& codePage, FontManagerWx& fonts)
{
    // Stored values are outside input: refuse before anything is drawn.
    if (font.size > kMaxFontSize)
        throw zarn::Exception(
            zarn::translate(u"The font size %0 is larger than %1").arg(font.size).arg(kMaxFontSize));
    // A crop of 0 is allowed and means that the cell size is taken from the glyphs further down.
    if (font.cropX < 0 || font.cropY < 0 || font.cropX > kMaxCellSize || font.cropY > kMaxCellSize)
        deviceFontTooLarge(font.cropX, font.cropY);
    const DeviceFontPtr made = fonts.font(font);
    if (!made)
        throw zarn::Exception(zarn::translate(u"The font has no face or no size"));

    zarn::GlyphRasteriser::Request request;
    // Empty when the system lacks the face: its default face stands in.
    request.family = made->spec.typeface;
    request.height = made->height;
    request.weight = made->weight;
    request.italic = made->italic;
    request.underline = made->underline;
    // The leading colons pick the global DeviceFont, a different class from the one in this
    // namespace.
    request.antialiased = made->quality != ::DeviceFont::kQualityNonAntialiased;
    zarn::GlyphRasteriser glyphs(request);

    std::array<uint32_t, kFontChars> codePoints{};
    int widest = 0;
    for (int k = kFirstFontChar; k < kFirstFontChar + kFontChars; ++k) {
        // Bytes below 128 stand for themselves and the rest go through the code page. A code point
        // of 0 marks an unused byte, which keeps zero widths and a blank cell.
        const uint32_t codePoint = k < 128 ? uint32_t(k) : codePage.codePointForByte(static_cast<uint8_t>(k));
        AbcWidth& abc = abc_[k - kFirstFontChar];
        abc = {};
        codePoints[k - kFirstFontChar] = codePoint;
        if (codePoint == 0)
            continue;
        const zarn::GlyphRasteriser::CharMetrics metrics = glyphs.measure(codePoint);
        const int w = metrics.advance;
        // The three widths are kept only if they can account for the advance. An advance of 8 with
        // 1, 6 and 1 is kept; an advance of 10 with the same widths becomes 0, 10, 0, as does a
        // character the face lacks.
        if (!metrics.found || int64_t(w) > int64_t(std::abs(metrics.a)) + metrics.b + std::abs(metrics.c))
            abc = {0, static_cast<uint32_t>(std::max(w, 0)), 0};
        else
            abc = {metrics.a, metrics.b, metrics.c};
        widest = std::max(widest, w);
    }
    cellHeight_ = font.cropY ? font.cropY : glyphs.height();
    // A sheet is always a whole number of 16-pixel cells wide.
    cellWidth_ = std::max(16, roundCellWidth(font.cropX ? font.cropX : widest));
    // Checked after rounding and before the buffers are allocated, so the limit also bounds the
    // memory used.
    if (cellWidth_ > kMaxCellSize || cellHeight_ > kMaxCellSize || cellHeight_ <= 0)
        deviceFontTooLarge(cellWidth_, cellHeight_);

    // One cell at a time: the sheet as grey pixels would be the bulk of the
    // memory, and only its ink is kept.
    const std::size_t rowBytes = std::size_t(sheetWidth()) / 8;
    inkBits_.assign(rowBytes * std::size_t(sheetHeight()), 0);
    std::vector<uint8_t> cell(std::size_t(cellWidth_) * std::size_t(cellHeight_));
    const zarn::GlyphRasteriser::GreyTarget target{cell.data(), cellWidth_, 0, 0, cellWidth_, cellHeight_};
    for (int index = 0; index < kFontChars; ++index) {
        const uint32_t codePoint = codePoints[index];
        if (codePoint == 0)
            continue;
        std::fill(cell.begin(), cell.end(), uint8_t(0));
        // Shifting left by the first width puts the glyph's box at the cell's left edge; drawText
        // adds that width back to the pen.
        glyphs.draw(codePoint, font.offsetX - abc_[index].a, font.offsetY, target);
        const int left = cellWidth_ * (index % kFontColumns);
        const int top = cellHeight_ * (index / kFontColumns);
        for (int y = 0; y < cellHeight_; ++y)
            for (int x = 0; x < cellWidth_; ++x) {
                const uint8_t value = cell[std::size_t(y) * std::size_t(cellWidth_) + std::size_t(x)];
                // White glyphs on black: every channel holds the coverage.
                if (value && isInk(greyLevel(value, value, value), font.grayThreshold)) {
                    const int px = left + x;
                    // The leftmost pixel is the highest bit: pixel 10 is in byte 1 with mask 0x80
                    // >> 2, or 0x20. ink() must unpack in the same way.
                    inkBits_[std::size_t(top + y) * rowBytes + std::size_t(px / 8)] |= uint8_t(0x80 >> (px % 8));
                }
            }
    }
    // Needs the final cell size, widths and ink bits, and has to come before the compression,
    // which works on the table it builds.
    serialise();
    compressed_ = compressFontTable(table_);
}

// Layout: sheet width and height in 4 bytes each, then 12 bytes of widths per character, then the
// ink bits. The character at index 2 has its widths at 8 + 24 = 32.
void DeviceFont::serialise()
{
    table_.assign(8 + kAbcTableSize + inkBits_.size(), 0);
    deviceFontPut32(table_, 0, static_cast<uint32_t>(sheetWidth()));
    deviceFontPut32(table_, 4, static_cast<uint32_t>(sheetHeight()));
    for (int k = 0; k < kFontChars; ++k) {
        const std::size_t at = 8 + std::size_t(k) * 12;
        deviceFontPut32(table_, at, static_cast<uint32_t>(abc_[k].a));
        deviceFontPut32(table_, at + 4, abc_[k].b);
        deviceFontPut32(table_, at + 8, static_cast<uint32_t>(abc_[k].c));
    }
    std::copy(inkBits_.begin(), inkBits_.end(), table_.begin() + 8 + kAbcTableSize);
    uncompressedSize_ = static_cast<uint32_t>(table_.size());
}

bool DeviceFont::ink(int x, int y) const noexcept
{
    // Positions outside the sheet count as blank, so callers need not clip.
    if (x < 0 || y < 0 || x >= sheetWidth() || y >= sheetHeight())
        return false;
    return (inkBits_[std::size_t(y) * std::size_t(sheetWidth() / 8) + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
}

FontCell DeviceFont::glyphCell(uint32_t codePoint, const CustomCodePage& codePage) const
{
    const uint8_t byte = codePage.byteFor(codePoint);
    // Bytes below the first font character have no cell, and a cell width of 0 means there is no
    // sheet yet; both give an empty cell.
    if (byte < kFirstFontChar || cellWidth_ == 0)
        return {};
    const int index = byte - kFirstFontChar;
    return {GaugeRect(cellWidth_ * (byte % kFontColumns), cellHeight_ * (index / kFontColumns), cellWidth_,
                      cellHeight_),
            abc_[index]};
}

// Lays all cells over each other and returns the smallest rectangle, relative to a cell, that
// covers the ink of every glyph. A sheet without ink gives an empty rectangle.
GaugeRect DeviceFont::inkBounds() const
{
    int left = cellWidth_, top = cellHeight_, right = -1, bottom = -1;
    for (int y = 0; y < sheetHeight(); ++y)
        for (int x = 0; x < sheetWidth(); ++x)
            if (ink(x, y)) {
                const int cx = x % cellWidth_;
                const int cy = y % cellHeight_;
                left = std::min(left, cx);
                right = std::max(right, cx);
                top = std::min(top, cy);
                bottom = std::max(bottom, cy);
            }
    if (right < 0)
        return {};
    // Both edges are inclusive, hence the + 1: ink from column 2 to column 9 is 8 wide.
    return GaugeRect(left, top, right - left + 1, bottom - top + 1);
}

void DeviceFont::drawText(zarn::raster::AggCanvas& image, GaugePoint at, const zarn::String& text,
                          const CustomCodePage& codePage, const zarn::Rgba& colour) const
{
    if (cellWidth_ == 0)
        return;
    // The pen is 64-bit so that long text or far-off positions don't overflow; pixels are narrowed
    // to int only after they are known to lie in the image.
    int64_t x = at.x;
    int64_t y = at.y;
    for (const char16_t unit : text) {
        // Ignored so that a carriage return and line feed pair breaks the line once.
        if (unit == u'\r')
            continue;
        if (unit == u'\n') {
            x = at.x;
            y += cellHeight_;
            continue;
        }
        const FontCell cell = glyphCell(unit, codePage);
        x += cell.abc.a;
        if (unit != u' ') {
            // Never wider than the cell: a crop narrower than the glyph
            // would otherwise show the next cell's ink.
            const int width = int(std::min<uint32_t>(cell.abc.b, uint32_t(cell.rect.width)));
            for (int cy = 0; cy < cell.rect.height; ++cy) {
                const int64_t py = y + cy;
                if (py < 0 || py >= image.height())
                    continue;
                for (int cx = 0; cx < width; ++cx) {
                    const int64_t px = x + cx;
                    if (px >= 0 && px < image.width() && ink(cell.rect.x + cx, cell.rect.y + cy))
                        image.fillRect(int(px), int(py), int(px) + 1, int(py) + 1, colour);
                }
            }
        }
        // Together with the first width added above, the pen moves by the sum of all three: 1, 6
        // and 1 advance it by 8. Spaces skip the drawing but still advance.
        x += int64_t(cell.abc.b) + cell.abc.c;
    }
}

zarn::String codePointText(uint32_t codePoint)
{
    std::string utf8;
    utf8Append(codePoint, utf8);
    return zarn::fromUtf8(utf8);
}

} // namespace Export
