#pragma once
// The text engine of vector fonts: font files that a setup embeds, registered
// from memory and drawn anti-aliased through the raster layer's AGG FreeType
// engine, so that there is one glyph pipeline for all text. Each engine
// belongs to its owner's thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/AggTextRenderer.h"
#include "zarn/base/String.h"

class VectorFontEngine {
public:
    using FontBytes = std::vector<uint8_t>;
    using Box = zarn::raster::AggTextRenderer::Box;

    VectorFontEngine();
    ~VectorFontEngine();
    VectorFontEngine(const VectorFontEngine&) = delete;
    VectorFontEngine& operator=(const VectorFontEngine&) = delete;

    // The index of the first font registered under exactly that name; -1 when none.
    int32_t findFont(std::string_view name) const;
    // Registers a font file; the new index (no look-up for duplicates). The
    // bytes are copied: the setup may drop or replace its own (undo, reopen)
    // while the engine still draws with them.
    int32_t addFont(std::string name, const void* bytes, int32_t count);
    // Shares bytes already held, so that engines need not copy a file each.
    int32_t addFont(std::string name, std::shared_ptr<const FontBytes> bytes);
    int32_t fontCount() const noexcept { return int32_t(fonts_.size()); }

    // Makes a registered file current with the pixel size and FreeType face
    // index; false (no font current) for an index outside the registry or a
    // file FreeType cannot open.
    bool selectFont(int32_t index, double pixelSize, uint32_t faceIndex);
    bool hasFont() const noexcept { return selected_; }
    // The pixel size last selected.
    double height() const noexcept { return height_; }
    // Of the current face, in pixels, negative below the base line; 0 without one.
    double descender() const noexcept;

    // Advance width of the text in the current font, kerning included;
    // characters the face lacks add nothing, decoding stops at a NUL. 0
    // without a font.
    double textWidth(std::string_view utf8);
    double textWidthUtf16(const zarn::String& text);
    // Truncated toward zero.
    int32_t textWidthInt(std::string_view utf8) { return int32_t(textWidth(utf8)); }

    // The glyph transform (identity to begin with).
    void setTransform(double sx, double shy, double shx, double sy, double tx, double ty);
    // Lends 24-bit blue, green, red pixels to draw on, all of them to paint;
    // all zero takes them back.
    void setTarget(uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
    // Only the target's pixels inside the box are painted, as the whole text paints them.
    void setClip(const Box& clip) noexcept { clip_ = clip; }

    // Selects the font, then draws the text with the pen at x and the base
    // line at y plus the pixel size, colour 0xRRGGBB blended by coverage. The
    // box of the drawn glyphs inside the target; empty when nothing was drawn.
    Box drawText(int32_t index, std::string_view utf8, double pixelSize, int32_t x, int32_t y, uint32_t colour,
                 uint32_t faceIndex);

private:
    struct Font {
        std::string name;
        std::shared_ptr<const FontBytes> bytes;
    };

    zarn::String decode(std::string_view utf8) const;

    std::vector<Font> fonts_;
    zarn::raster::AggTextRenderer renderer_;
    zarn::raster::AggTextRenderer::BgrView target_;
    Box clip_;
    std::array<double, 6> transform_{1, 0, 0, 1, 0, 0};
    double height_ = 0;
    bool selected_ = false;
};
