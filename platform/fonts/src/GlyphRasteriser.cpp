/*
 * Renders single characters of a matched face with FreeType, either to measure them or to blend
 * them into a grey target. The constructor matches, opens and scales the face once. After that
 * measure() and draw() both go through Impl::render(), which leaves its result in the face's one
 * glyph slot. Each call overwrites that slot, so one object must not be used from two threads at
 * once.
 */
#include "platform/fonts/GlyphRasteriser.h"

#include "platform/fonts/FreeTypeFace.h"

#include "FaceMatch.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <string>

namespace zarn {

struct GlyphRasteriser::Impl {
    Request request;
    fonts::FaceMatch match;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;

    ~Impl()
    {
        // The face goes first, since FT_Done_FreeType also frees the faces still open in the
        // library. The null checks matter when the constructor throws halfway: impl_ is complete
        // by then and this destructor still runs.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // The rendered glyph in the slot; false when the face cannot load it.
    bool render(uint32_t codePoint)
    {
        // The load target picks the hinting, so it has to agree with the render mode below;
        // otherwise 1-bit glyphs would be hinted for grey output.
        const FT_Int32 target = request.antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
        if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT | target))
            return false;
        FT_GlyphSlot slot = face->glyph;
        // Slant and weight can be imitated only while the glyph is still an outline, so this comes
        // before rendering. Emboldening also widens the slot's advance, which measure() and the
        // underline then pick up.
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (match.slantMissing)
                FT_GlyphSlot_Oblique(slot);
            if (match.emboldenMissing)
                FT_GlyphSlot_Embolden(slot);
        }
        return FT_Render_Glyph(slot, request.antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    }
};

GlyphRasteriser::GlyphRasteriser(const Request& request) : impl_(std::make_unique<Impl>())
{
    impl_->request = request;
    if (!fonts::findFace(toUtf8(request.family), request.weight, request.italic, impl_->match))
        throw Exception(translate(u"No font face for %0").arg(request.family));
    if (const FT_Error error = FT_Init_FreeType(&impl_->library))
        FreeTypeFace::throwError(error);
    if (const FT_Error error = FT_New_Face(impl_->library, impl_->match.file.c_str(), impl_->match.index, &impl_->face))
        FreeTypeFace::throwError(error);
    // A positive logical font height is the cell height: ascent plus descent.
    FT_Size_RequestRec size{};
    // A cell request scales the face so that ascender minus descender fills the height. The zeroed
    // width follows the height, and zeroed resolutions mean the size is in pixels. Sizes are in
    // 1/64 pixel, so 16 becomes 1024, and a height of 0 or less is taken as 1.
    size.type = FT_SIZE_REQUEST_TYPE_CELL;
    size.height = FT_Long(std::max(request.height, 1)) * 64;
    if (const FT_Error error = FT_Request_Size(impl_->face, &size))
        FreeTypeFace::throwError(error);
    // Rounds 1/64 pixels to the nearest whole one: 992 (15.5 pixels) plus 32 is 1024, which gives
    // 16.
    impl_->ascent = static_cast<int>((impl_->face->size->metrics.ascender + 32) >> 6);
}

GlyphRasteriser::~GlyphRasteriser() = default;

int GlyphRasteriser::ascent() const noexcept
{
    return impl_->ascent;
}

int GlyphRasteriser::height() const noexcept
{
    return impl_->request.height;
}

const std::string& GlyphRasteriser::faceFile() const noexcept
{
    return impl_->match.file;
}

GlyphRasteriser::CharMetrics GlyphRasteriser::measure(uint32_t codePoint)
{
    CharMetrics metrics;
    if (!impl_->render(codePoint))
        return metrics;
    const FT_GlyphSlot slot = impl_->face->glyph;
    // A character without a glyph still renders as the face's glyph 0, so the widths below are
    // filled in even when found is false.
    metrics.found = FT_Get_Char_Index(impl_->face, codePoint) != 0;
    metrics.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // A blank glyph such as a space has no black box, so a is 0 and the whole advance lands in c.
    metrics.a = slot->bitmap.width ? slot->bitmap_left : 0;
    metrics.b = slot->bitmap.width;
    // c is the remainder, which keeps a + b + c equal to advance: 10 with a = 1 and b = 7 leaves
    // 2. It turns negative when the glyph overhangs its advance.
    metrics.c = metrics.advance - metrics.a - static_cast<int>(metrics.b);
    return metrics;
}

void GlyphRasteriser::draw(uint32_t codePoint, int x, int y, const GreyTarget& target)
{
    if (!impl_->render(codePoint))
        return;
    const FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int clipRight = target.clipX + target.clipWidth;
    const int clipBottom = target.clipY + target.clipHeight;
    auto plot = [&](int px, int py, uint8_t value) {
        if (px < target.clipX || px >= clipRight || py < target.clipY || py >= clipBottom)
            return;
        uint8_t& pixel = target.pixels[std::ptrdiff_t(py) * target.stride + px];
        pixel = std::max(pixel, value);
    };
    const int left = x + slot->bitmap_left;
    // bitmap_top counts upwards from the baseline while rows count downwards. With y = 0, ascent
    // 15 and bitmap_top 11 the first row is 4.
    const int top = y + impl_->ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const uint8_t* line = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            // The bitmap's own mode decides, not the request. In 1-bit rows the leftmost pixel is
            // the highest bit: column 10 is bit 5 of byte 1, and a set bit becomes 255.
            const uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                      ? ((line[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0)
                                      : line[column];
            if (value)
                plot(left + int(column), top + int(row), value);
        }
    }
    if (impl_->request.underline) {
        const FT_Face face = impl_->face;
        const FT_Fixed scale = face->size->metrics.y_scale;
        // Font units are scaled to 1/64 pixel and then rounded to pixels. A position below the
        // baseline is negative, so subtracting it further down moves the line downwards: -96/64
        // rounds to -2, two rows under the baseline.
        const int position = static_cast<int>(std::lround(FT_MulFix(face->underline_position, scale) / 64.0));
        const int thickness =
            std::max(1, static_cast<int>(std::lround(FT_MulFix(face->underline_thickness, scale) / 64.0)));
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // The line spans the whole advance, not just the black box, so it runs unbroken under
        // neighbouring characters and under spaces.
        for (int row = 0; row < thickness; ++row)
            for (int column = 0; column < advance; ++column)
                plot(x + column, y + impl_->ascent - position + row, 255);
    }
}

} // namespace zarn
