#pragma once
// Anti-aliased text for drawn pictures: FreeType faces found through fontconfig,
// rasterised by AGG's font engine and kept in its glyph cache. Used on the GUI
// thread only; one belongs to each AggCanvas that draws text.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"

namespace zarn::raster {

class AggCanvas;

class AggTextRenderer {
public:
    struct FontSpec {
        // Pixels: the em height, or with cellHeight the cell height.
        double height = 12.0;
        // Set: height (and width) are the cell height, ascent plus descent,
        // as a positive logical font height asks: the glyphs are scaled to
        // fit in it, and a line paints nothing outside its cell, as a
        // display's font cells hold their glyphs. Else the em height.
        bool cellHeight = false;
        // Distance between base lines.
        double lineSpacing = 12.0;
        // Equal to the height: the face's own proportions.
        double width = 12.0;
        // 100 (thin) to 900 (black), 400 regular, 700 bold; 0: the face's default.
        double weight = 0;
        bool italic = false;
        bool hinting = true;
        bool kerning = false;
        bool wrap = false;
        // Base line to the bottom of a line; the face's own once it is made.
        double descent = 0;
        // A family name, or a generic one ("sans-serif", "serif", "monospace");
        // empty: the desktop's default face.
        String typeface;
        // AGG's glyph rendering: 0 native mono, 1 native grey, 2 outline,
        // 3 AGG mono, 4 AGG 8-bit grey (the one that paints).
        int glyphMode = 4;
        // Set: the face is read from these bytes (a font file held in memory)
        // instead of being looked up by typeface. The renderer keeps the bytes
        // for as long as it lives, since FreeType reads them while the face
        // stays loaded.
        std::shared_ptr<const std::vector<uint8_t>> faceBytes;
        // Of faceBytes: named instance in the upper 16 bits, face in the lower.
        uint32_t faceIndex = 0;
        // False: characters the face has no glyph for measure and draw
        // nothing instead of the face's missing-glyph box.
        bool missingGlyphBox = true;
        // The glyphs' affine transform: sx, shy, shx, sy, tx, ty.
        std::array<double, 6> transform{1, 0, 0, 1, 0, 0};

        // Everything but the descent, which the font decides.
        bool sameFont(const FontSpec& other) const noexcept;
    };

    struct Extent {
        int width = 0;
        int height = 0;
        friend bool operator==(const Extent&, const Extent&) = default;
    };

    // Where draw puts the next glyph. y is a base line; a new line goes back
    // to lineStartX and down by the line spacing times lineScale.
    struct Pen {
        double lineStartX = 0;
        double x = 0;
        double y = 0;
        double wrapWidth = -1;
        bool wrap = false;
        double lineScale = 1.0;
    };

    // Pixels lent by their owner: 24-bit blue, green, red rows.
    struct BgrView {
        uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;
    };

    // The pixels a drawing may have touched, x2 and y2 excluded; all zero
    // when nothing was drawn.
    struct Box {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        bool empty() const noexcept { return x2 <= x1 || y2 <= y1; }
        friend bool operator==(const Box&, const Box&) = default;
    };

    AggTextRenderer();
    ~AggTextRenderer();
    AggTextRenderer(const AggTextRenderer&) = delete;
    AggTextRenderer& operator=(const AggTextRenderer&) = delete;

    // Makes the font; false when no installed face has the typeface's name
    // (or the face cannot be read), and the previous font is then gone. The
    // font settings are kept only when the font was made; the same settings
    // again do nothing.
    [[nodiscard]] bool setFont(const FontSpec& spec);
    bool hasFont() const noexcept;
    // The font made last, with its face's descent.
    const FontSpec& font() const noexcept;
    // Fonts made so far: repeated settings make none.
    int fontsMade() const noexcept;

    // The box the text fills from (0, 0), in whole pixels. With the font's
    // wrap flag and a wrap width of 0 or more, a line breaks before the
    // character that starts at the width less one font width. Without a
    // font, an empty extent.
    Extent measure(const String& text, double wrapWidth);

    // Paints the text in the colour, blended over the canvas, from the pen's
    // position; the pen ends after the last glyph. Nothing without a font.
    void draw(const String& text, AggCanvas& canvas, Pen& pen, const Rgba& colour);

    // One run of glyphs on one base line: line feeds and carriage returns are
    // characters like any other (a face rarely has glyphs for them), kerning
    // always applies. runWidth is the pen's travel, exactly as drawRun moves
    // it; 0 without a font.
    double runWidth(const String& text);
    // Draws the run with its pen starting at x on the base line y, blended
    // over the pixels; the union of the glyphs' boxes inside the pixels.
    Box drawRun(const String& text, const BgrView& target, double x, double baseline, const Rgba& colour);
    // The same, painting only the pixels inside the clip box (target
    // pixels): there it paints exactly what the whole run paints.
    Box drawRun(const String& text, const BgrView& target, const Box& clip, double x, double baseline,
                const Rgba& colour);
    // The face's descender in pixels, negative below the base line; 0 without a font.
    double descender() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zarn::raster
