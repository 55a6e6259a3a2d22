#pragma once
// Glyphs of an installed face drawn one by one into 8-bit grey cells, with
// the metrics a bitmap font of the display needs: the face that fontconfig
// matches to a family, weight and slant, scaled so that ascent plus descent
// is the requested cell height (as a positive logical font height asks).

#include "zarn/base/String.h"

#include <cstdint>
#include <memory>

namespace zarn {

class GlyphRasteriser {
public:
    struct Request {
        String family;
        int height = 0;     // ascent plus descent in pixels
        int weight = 400;   // 700 bold
        bool italic = false;
        bool underline = false;
        bool antialiased = false; // else 1-bit glyphs
    };

    // The widths of one character in whole pixels.
    struct CharMetrics {
        bool found = false;  // the face has a glyph for it
        int advance = 0;     // the width of the one-character text
        int a = 0;           // space before the black box
        uint32_t b = 0;      // the black box
        int c = 0;           // space after it
    };

    // An 8-bit grey target; pixels outside the clip are never written.
    struct GreyTarget {
        uint8_t* pixels = nullptr;
        int stride = 0;
        int clipX = 0;
        int clipY = 0;
        int clipWidth = 0;
        int clipHeight = 0;
    };

    // zarn::Exception through FreeTypeFace::throwError when the face cannot
    // be loaded, or "No font face for %0" when fontconfig finds none.
    explicit GlyphRasteriser(const Request& request);
    ~GlyphRasteriser();
    GlyphRasteriser(const GlyphRasteriser&) = delete;
    GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;

    int ascent() const noexcept;
    // Ascent plus descent: the character height of the font.
    int height() const noexcept;
    // The file and face the family was matched to.
    const std::string& faceFile() const noexcept;

    CharMetrics measure(uint32_t codePoint);
    // Draws the character with its pen at x and the top of its line at y;
    // the brightest value wins where glyphs meet.
    void draw(uint32_t codePoint, int x, int y, const GreyTarget& target);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zarn
