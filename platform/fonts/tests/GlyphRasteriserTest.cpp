/*
 * Checks GlyphRasteriser with text measured and drawn from real system fonts. Each test builds a
 * request of family, height and antialiasing, makes a rasteriser from it, then looks at metrics,
 * drawn pixels or the chosen font file. Expected values are mostly ranges and sums, so the tests
 * don't depend on exact glyph shapes.
 */
#include "platform/fonts/GlyphRasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

zarn::GlyphRasteriser::Request glyphRequest(const char16_t* family, int height, bool antialiased)
{
    zarn::GlyphRasteriser::Request request;
    request.family = family;
    request.height = height;
    request.antialiased = antialiased;
    return request;
}

} // namespace

TEST(GlyphRasteriserTest, WidthsAddUpToTheAdvance)
{
    zarn::GlyphRasteriser glyphs(glyphRequest(u"DejaVu Sans", 14, false));
    EXPECT_EQ(glyphs.height(), 14);
    EXPECT_GT(glyphs.ascent(), 7);
    EXPECT_LT(glyphs.ascent(), 14);
    for (const char32_t c : {U'A', U'i', U'W', U'\u20AC'}) {
        const zarn::GlyphRasteriser::CharMetrics m = glyphs.measure(c);
        EXPECT_TRUE(m.found);
        EXPECT_GT(m.b, 0u);
        EXPECT_EQ(m.a + int(m.b) + m.c, m.advance);
    }
    // A space may have no ink, so b is not checked here, but its three widths must still add up.
    const zarn::GlyphRasteriser::CharMetrics space = glyphs.measure(U' ');
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.a + int(space.b) + space.c, space.advance);
}

TEST(GlyphRasteriserTest, OneBitGlyphsAreFullyOnOrOffAndStayInTheClip)
{
    for (const bool antialiased : {false, true}) {
        zarn::GlyphRasteriser glyphs(glyphRequest(u"DejaVu Sans", 20, antialiased));
        std::vector<uint8_t> pixels(40 * 30, 0);
        // Only the middle 10 × 10 may be written.
        const zarn::GlyphRasteriser::GreyTarget target{pixels.data(), 40, 15, 10, 10, 10};
        // The pen starts at 12, 5, left of and above the clip at 15, 10, so part of the glyph's
        // cell must be cut off.
        glyphs.draw(U'W', 12, 5, target);
        bool grey = false;
        int inked = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint8_t value = pixels[std::size_t(y * 40 + x)];
                if (value == 0)
                    continue;
                ++inked;
                // One value between 0 and 255 is enough to count as grey.
                grey |= value != 255;
                EXPECT_TRUE(x >= 15 && x < 25 && y >= 10 && y < 20) << x << "," << y;
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(grey, antialiased);
    }
}

TEST(GlyphRasteriserTest, AFamilyTheSystemLacksGetsTheDefaultFace)
{
    const zarn::GlyphRasteriser glyphs(glyphRequest(u"No Such Family Anywhere", 12, false));
    EXPECT_FALSE(glyphs.faceFile().empty());
}
