/*
 * Checks how text is measured and drawn, either through a renderer directly or through a canvas
 * that takes the font with each call. A renderer needs a successful setFont() first; measure(),
 * runWidth(), draw() and drawRun() then work with that font, and a failed setFont() leaves none.
 * As the default face depends on the machine, most expectations are relations, such as wider,
 * taller or inside the box, and not fixed pixels. Drawings are judged by scanning the pixels for
 * ink, or by comparing two drawings byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/raster/AggCanvas.h"
#include "platform/raster/AggTextRenderer.h"

using namespace zarn;
using namespace zarn::raster;

namespace {

using FontSpec = AggTextRenderer::FontSpec;

// The desktop's default face: whichever is installed, the tests hold.
FontSpec defaultFont(double height = 16)
{
    // The typeface stays empty, which asks for the default face. Line spacing is the height plus
    // 2, so the usual 16-unit font advances 18 per line, the figure the line tests count on.
    FontSpec spec;
    spec.height = height;
    spec.width = height;
    spec.lineSpacing = height + 2;
    return spec;
}

FontSpec missingFont()
{
    // Only the name differs from the default font, so a failure can come from nothing else.
    FontSpec spec = defaultFont();
    spec.typeface = u"No Such Face Zarn";
    return spec;
}

TEST(AggTextRenderer, MakesTheDefaultFaceWithItsDescent)
{
    AggTextRenderer renderer;
    ASSERT_TRUE(renderer.setFont(defaultFont()));
    EXPECT_TRUE(renderer.hasFont());
    // The spec passed in sets no descent. The renderer fills it in from the face, as a positive
    // distance smaller than the font height.
    EXPECT_GT(renderer.font().descent, 0);
    EXPECT_LT(renderer.font().descent, 16);
}

TEST(AggTextRenderer, MissingFaceFails)
{
    AggTextRenderer renderer;
    EXPECT_FALSE(renderer.setFont(missingFont()));
    EXPECT_FALSE(renderer.hasFont());
    // Measuring without a font is allowed and gives an empty extent.
    EXPECT_EQ(renderer.measure(u"abc", -1), AggTextRenderer::Extent{});
}

TEST(AggTextRenderer, GenericFamiliesAreFound)
{
    AggTextRenderer renderer;
    // One name is capitalised, so matching generic names by their exact lower-case spelling would
    // fail here.
    for (const char16_t* name : {u"sans-serif", u"Serif", u"monospace"}) {
        FontSpec spec = defaultFont();
        spec.typeface = name;
        EXPECT_TRUE(renderer.setFont(spec)) << toUtf8(String(name));
    }
}

TEST(AggTextRenderer, SameSettingsMakeTheFontOnce)
{
    AggTextRenderer renderer;
    ASSERT_TRUE(renderer.setFont(defaultFont()));
    FontSpec again = defaultFont();
    again.descent = 99; // decided by the font, not compared
    ASSERT_TRUE(renderer.setFont(again));
    // The counter tells a reused font from one made again: the second request differs only in
    // descent and leaves it at 1, while a new height raises it to 2.
    EXPECT_EQ(renderer.fontsMade(), 1);
    ASSERT_TRUE(renderer.setFont(defaultFont(20)));
    EXPECT_EQ(renderer.fontsMade(), 2);
}

// Failed font settings are not kept: asking for them again fails again
// instead of answering true with no font behind it.
TEST(AggTextRenderer, FailedSettingsAreNotKept)
{
    AggTextRenderer renderer;
    EXPECT_FALSE(renderer.setFont(missingFont()));
    EXPECT_FALSE(renderer.setFont(missingFont()));
    EXPECT_FALSE(renderer.hasFont());

    // A failure after a success drops the working font as well. The final count is 2, one for each
    // time the default font was made; the failed attempts add nothing.
    ASSERT_TRUE(renderer.setFont(defaultFont()));
    EXPECT_FALSE(renderer.setFont(missingFont()));
    EXPECT_EQ(renderer.font().typeface, String());
    // The earlier font is made again rather than taken as still there.
    EXPECT_TRUE(renderer.setFont(defaultFont()));
    EXPECT_EQ(renderer.fontsMade(), 2);
    EXPECT_GT(renderer.measure(u"x", -1).width, 0);
}

TEST(AggTextRenderer, RefusesUnusableSettings)
{
    AggTextRenderer renderer;
    FontSpec badMode = defaultFont();
    badMode.glyphMode = 7;
    FontSpec noHeight = defaultFont();
    noHeight.height = 0;
    FontSpec notANumber = defaultFont();
    // Comparisons with NaN are false, so a test such as height <= 0 would let this value through.
    // It needs a check of its own.
    notANumber.height = std::nan("");
    for (const FontSpec& spec : {badMode, noHeight, notANumber})
        EXPECT_FALSE(renderer.setFont(spec));
}

TEST(AggTextRenderer, EmptyTextIsOneFontHeightTall)
{
    AggTextRenderer renderer;
    ASSERT_TRUE(renderer.setFont(defaultFont(15.5)));
    // Empty text still has a height, here 15.5 brought to the whole number 16, so an empty line
    // keeps its room in a layout. The -1 sets no width limit.
    EXPECT_EQ(renderer.measure(u"", -1), (AggTextRenderer::Extent{0, 16}));
}

TEST(AggTextRenderer, MeasureGrowsWithText)
{
    AggTextRenderer renderer;
    ASSERT_TRUE(renderer.setFont(defaultFont()));
    const auto one = renderer.measure(u"W", -1);
    const auto three = renderer.measure(u"WWW", -1);
    EXPECT_GT(one.width, 0);
    // Greater than twice one glyph, not equal to three times, because widths may be rounded.
    EXPECT_GT(three.width, 2 * one.width);
    EXPECT_EQ(three.height, one.height);
    // Carriage returns take no room.
    EXPECT_EQ(renderer.measure(u"W\rW\rW", -1), three);
}

TEST(AggTextRenderer, LineFeedAddsOneLineSpacing)
{
    AggTextRenderer renderer;
    ASSERT_TRUE(renderer.setFont(defaultFont()));
    const auto one = renderer.measure(u"abc", -1);
    const auto two = renderer.measure(u"abc\nab", -1);
    // The second line adds the line spacing, 16 + 2 = 18, and not the font height. The width is
    // that of the longest line, so the shorter "ab" does not change it.
    EXPECT_EQ(two.height, one.height + 18);
    EXPECT_EQ(two.width, one.width);
}

TEST(AggTextRenderer, WrapSplitsLinesOnlyWhenAsked)
{
    AggTextRenderer renderer;
    FontSpec spec = defaultFont();
    ASSERT_TRUE(renderer.setFont(spec));
    // A width limit alone does not wrap. The next measurement shows the other half: with wrap set
    // but no limit, the text also stays on one line.
    const auto line = renderer.measure(u"wrapping text here", 60);
    spec.wrap = true;
    ASSERT_TRUE(renderer.setFont(spec));
    EXPECT_EQ(renderer.measure(u"wrapping text here", -1), line);
    const auto wrapped = renderer.measure(u"wrapping text here", 60);
    EXPECT_LT(wrapped.width, line.width);
    EXPECT_LE(wrapped.width, 60);
    // Two extra line spacings mean at least three lines, one for each word.
    EXPECT_GE(wrapped.height, line.height + 2 * 18);
}

TEST(AggTextRenderer, KerningNeverWidensAPairMuch)
{
    AggTextRenderer renderer;
    FontSpec spec = defaultFont();
    ASSERT_TRUE(renderer.setFont(spec));
    const auto plain = renderer.measure(u"AVAV", -1);
    spec.kerning = true;
    ASSERT_TRUE(renderer.setFont(spec));
    // Less or equal, because the default face may have no kerning for this pair, and the widths
    // then match.
    EXPECT_LE(renderer.measure(u"AVAV", -1).width, plain.width);
}

TEST(AggTextRenderer, BoldIsWiderThanRegular)
{
    AggTextRenderer renderer;
    FontSpec spec = defaultFont();
    ASSERT_TRUE(renderer.setFont(spec));
    const auto regular = renderer.measure(u"mmmmmmmm", -1);
    spec.weight = 700;
    ASSERT_TRUE(renderer.setFont(spec));
    EXPECT_GT(renderer.measure(u"mmmmmmmm", -1).width, regular.width);
}

TEST(AggTextRenderer, DrawingStaysInsideTheMeasuredBox)
{
    const Rgba background{255, 255, 255, 255};
    AggCanvas canvas(120, 60, background);
    // The text has a descender and a second line, so ink can leave the box at the bottom as well
    // as at the sides.
    const String text = u"Ag 12\nxy";
    const auto box = canvas.measureText(text, defaultFont());
    ASSERT_TRUE(box);
    const int left = 20, top = 10;
    // Here left and top name the corner of the measured box. The pen used with the renderer itself
    // gives a baseline for y.
    ASSERT_TRUE(canvas.drawText(text, left, top, defaultFont(), Rgba{0, 0, 160, 255}));

    int inside = 0, outside = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) != background) {
                const bool in = x >= left && x < left + box->width && y >= top && y < top + box->height;
                ++(in ? inside : outside);
            }
    // Without this check a call that painted nothing would pass, since it also leaves no ink
    // outside.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST(AggTextRenderer, DrawsOnAPageInItsOwnByteOrder)
{
    AggCanvas page(60, 30, Rgba{0, 0, 0, 255}, AggCanvas::Format::Bgr24);
    ASSERT_TRUE(page.drawText(u"Os", 2, 2, defaultFont(20), Rgba{255, 0, 0, 255}));
    bool red = false, partial = false;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const Rgba p = page.pixel(x, y);
            // Pure red on black must leave green and blue at 0. Bytes written in the wrong order
            // would turn up as blue.
            EXPECT_EQ(p.green, 0);
            EXPECT_EQ(p.blue, 0);
            red = red || p.red == 255;
            partial = partial || (p.red > 0 && p.red < 255);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(partial);
}

TEST(AggTextRenderer, DrawBlendsAntiAliasedEdges)
{
    // Canvas and text are both black, so only alpha can show the ink: partial alpha at the glyph
    // edges and 255 inside the strokes.
    AggCanvas canvas(60, 30, Rgba{0, 0, 0, 0});
    ASSERT_TRUE(canvas.drawText(u"Os", 2, 2, defaultFont(20), Rgba{0, 0, 0, 255}));
    bool partial = false, solid = false;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgba p = canvas.pixel(x, y);
            partial = partial || (p.alpha > 0 && p.alpha < 255);
            solid = solid || p.alpha == 255;
        }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(solid);
}

TEST(AggTextRenderer, MissingFaceDrawsNothing)
{
    AggCanvas canvas(40, 20);
    // Both calls report failure through their result, and the canvas keeps its zero alpha
    // everywhere.
    EXPECT_FALSE(canvas.measureText(u"abc", missingFont()));
    EXPECT_FALSE(canvas.drawText(u"abc", 0, 0, missingFont(), Rgba{0, 0, 0, 255}));
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(canvas.pixel(x, y).alpha, 0);
}

TEST(AggTextRenderer, PenEndsAfterTheLastGlyph)
{
    AggTextRenderer renderer;
    ASSERT_TRUE(renderer.setFont(defaultFont()));
    AggCanvas canvas(100, 40);
    AggTextRenderer::Pen pen;
    // The pen's y is the baseline. lineStartX is kept apart from x, which moves along as glyphs
    // are drawn.
    pen.lineStartX = 5;
    pen.x = 5;
    pen.y = 20;
    renderer.draw(u"abc", canvas, pen, Rgba{0, 0, 0, 255});
    // draw() moves the caller's pen, so text can go on where it ended. The tolerance of 1 covers
    // rounding in the measured width.
    EXPECT_NEAR(pen.x - 5, renderer.measure(u"abc", -1).width, 1.0);
    EXPECT_EQ(pen.y, 20);
    // lineScale multiplies the line spacing: one line feed moves the pen from 20 to 20 + 2 * 18 =
    // 56.
    pen.lineScale = 2;
    renderer.draw(u"\nd", canvas, pen, Rgba{0, 0, 0, 255});
    EXPECT_EQ(pen.y, 20 + 2 * 18);
}

// DejaVu Sans as a font file held in memory (fonts-dejavu-core is a build dependency).
FontSpec memoryFont(double height, int glyphMode = 4)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    FontSpec spec = defaultFont(height);
    // The iterators read the raw bytes through to the end of the file. If it cannot be opened the
    // vector is simply empty, with no error here. The bytes are shared and constant, so copies of
    // the spec do not copy the font.
    spec.faceBytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                  std::istreambuf_iterator<char>());
    spec.glyphMode = glyphMode;
    spec.kerning = true;
    return spec;
}

TEST(AggTextRenderer, FacesLoadFromBytesInMemory)
{
    AggTextRenderer renderer;
    FontSpec spec = memoryFont(20);
    // Stops here if the font file could not be read, before the missing bytes show up as a
    // confusing setFont() failure.
    ASSERT_GT(spec.faceBytes->size(), 100000u);
    ASSERT_TRUE(renderer.setFont(spec));
    // descender() is negative, below the baseline, while the descent in the font settings is a
    // positive distance.
    EXPECT_LT(renderer.descender(), 0);
    EXPECT_GT(renderer.runWidth(u"Lap"), 20);
    // Only the first face exists; garbage is no face.
    spec.faceIndex = 3;
    EXPECT_FALSE(renderer.setFont(spec));
    EXPECT_EQ(renderer.runWidth(u"Lap"), 0);
    // The index goes back to 0 so that the next failure can only come from the bytes.
    spec.faceIndex = 0;
    spec.faceBytes = std::make_shared<const std::vector<uint8_t>>(64, uint8_t(7));
    EXPECT_FALSE(renderer.setFont(spec));
}

TEST(AggTextRenderer, MissingGlyphsCanBeLeftOut)
{
    AggTextRenderer renderer;
    FontSpec spec = memoryFont(20);
    ASSERT_TRUE(renderer.setFont(spec));
    // U+4E00 is a Chinese character that DejaVu Sans lacks, so at first a box with a width of its
    // own stands in for it.
    EXPECT_GT(renderer.runWidth(u"\u4e00"), 0);
    spec.missingGlyphBox = false;
    ASSERT_TRUE(renderer.setFont(spec));
    EXPECT_EQ(renderer.runWidth(u"\u4e00"), 0);
    // A glyph left out takes no room between its neighbours either.
    EXPECT_EQ(renderer.runWidth(u"a\u4e00b"), renderer.runWidth(u"ab"));
}

// A run is measured as it is drawn; one-bit glyphs paint only whole colour.
TEST(AggTextRenderer, RunsDrawWhereTheyMeasureInGreyAndOneBitGlyphs)
{
    for (const int mode : {4, 0}) {
        SCOPED_TRACE(mode);
        AggTextRenderer renderer;
        ASSERT_TRUE(renderer.setFont(memoryFont(18, mode)));
        std::vector<uint8_t> pixels(size_t(120) * 30 * 3, 0);
        // The view only points at the pixels, so the vector must stay alive and keep its size
        // while the view is in use. Its last number is the bytes per row, 120 * 3 with no padding.
        const AggTextRenderer::BgrView view{pixels.data(), 120, 30, 120 * 3};
        const double width = renderer.runWidth(u"AVA 12");
        const auto box = renderer.drawRun(u"AVA 12", view, 4, 20, Rgba{255, 255, 255, 255});
        ASSERT_FALSE(box.empty());
        // The right and bottom sides of the box are exclusive. With the baseline at 20 and no
        // descenders in the text, y2 may reach 21. One column beyond the rounded-up width is
        // allowed for anti-aliased edges.
        EXPECT_GE(box.x1, 4);
        EXPECT_LE(box.x2, 4 + int(std::ceil(width)) + 1);
        EXPECT_LE(box.y2, 21);
        const bool partial = std::any_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b != 0 && b != 255; });
        EXPECT_EQ(partial, mode == 4);
        std::vector<uint8_t> pieces(pixels.size(), 0);
        const AggTextRenderer::BgrView other{pieces.data(), 120, 30, 120 * 3};
        // The run is drawn again in two pieces, the second starting where runWidth() says the
        // first ends. The bytes match only if that width keeps its fraction, because a rounded
        // start could shift the digits.
        const double head = renderer.runWidth(u"AVA ");
        renderer.drawRun(u"AVA ", other, 4, 20, Rgba{255, 255, 255, 255});
        renderer.drawRun(u"12", other, 4 + head, 20, Rgba{255, 255, 255, 255});
        EXPECT_EQ(pieces, pixels);
    }
}

// A cell-height font's height is ascent plus descent: its lines, accents
// above capitals and descenders included, paint only inside the rows they
// measure, drawn with a pen or as runs, from a file or from bytes.
TEST(AggTextRenderer, CellHeightFontsPaintInsideTheirCells)
{
    // Accented capitals reach high and gjpq, the bar and the cedilla reach low, so both ends of
    // the cell are tried, on the first line and on the second.
    const String text = u"\u00c5\u00c9\u00ce gjpq_|\n\u00d6\u00dc y\u00e7";
    for (const bool inMemory : {false, true}) {
        for (const double height : {9.0, 16.0, 17.0, 31.0, 50.0}) {
            SCOPED_TRACE(testing::Message() << (inMemory ? "bytes " : "file ") << height);
            FontSpec spec = inMemory ? memoryFont(height) : defaultFont(height);
            if (!inMemory)
                spec.typeface = u"DejaVu Sans";
            // With the spacing equal to the cell height the two lines touch, so the text measures
            // exactly twice the height: 18 for 9, 100 for 50.
            spec.lineSpacing = height;
            spec.cellHeight = true;
            AggTextRenderer renderer;
            ASSERT_TRUE(renderer.setFont(spec));
            EXPECT_EQ(renderer.measure(text, -1).height, int(2 * height));
            // The em font of the same height reaches past its line.
            FontSpec em = spec;
            em.cellHeight = false;
            AggTextRenderer emRenderer;
            ASSERT_TRUE(emRenderer.setFont(em));
            // An em font takes the height as the em size, which here is smaller than ascent plus
            // descent. Its glyphs therefore come out larger and its run wider.
            EXPECT_LT(renderer.runWidth(u"gjpq"), emRenderer.runWidth(u"gjpq"));

            const int top = 10;
            AggCanvas page(400, 140, Rgba{0, 0, 0, 255}, AggCanvas::Format::Bgr24);
            AggTextRenderer::Pen pen;
            pen.lineStartX = pen.x = 5;
            // Ascent and descent add up to the cell height, so the cell's top plus height minus
            // descent is the baseline. This holds only for cell-height fonts.
            pen.y = top + height - renderer.font().descent;
            renderer.draw(text, page, pen, Rgba{255, 255, 255, 255});
            std::vector<uint8_t> runs(size_t(400) * 140 * 3, 0);
            const AggTextRenderer::BgrView view{runs.data(), 400, 140, 400 * 3};
            const double baseline = top + height - renderer.font().descent;
            // Each line is drawn as a run of its own, the second one cell height lower. Both ways
            // of drawing must stay within the same rows.
            renderer.drawRun(u"\u00c5\u00c9\u00ce gjpq_|", view, 5, baseline, Rgba{255, 255, 255, 255});
            renderer.drawRun(u"\u00d6\u00dc y\u00e7", view, 5, baseline + height, Rgba{255, 255, 255, 255});
            // The starting values lie outside the page in the wrong order. If nothing is painted
            // they remain, and the checks on the bottom row and the ink height do not both pass by
            // accident.
            int penTop = 140, penBottom = -1, runTop = 140, runBottom = -1;
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 400; ++x) {
                    if (page.pixel(x, y) != Rgba{0, 0, 0, 255}) {
                        penTop = std::min(penTop, y);
                        penBottom = std::max(penBottom, y);
                    }
                    // White ink on black changes the three bytes of a pixel alike, so looking at
                    // the first is enough.
                    if (runs[(size_t(y) * 400 + size_t(x)) * 3] != 0) {
                        runTop = std::min(runTop, y);
                        runBottom = std::max(runBottom, y);
                    }
                }
            EXPECT_GE(penTop, top);
            // The limit is exclusive: at height 16 the two cells fill rows 10 to 41, and ink in
            // row 42 fails.
            EXPECT_LT(penBottom, top + int(2 * height));
            EXPECT_GE(runTop, top);
            EXPECT_LT(runBottom, top + int(2 * height));
            // Most of the cell holds ink: the glyphs are not shrunk away.
            EXPECT_GE(penBottom - penTop + 1, int(1.6 * height));
        }
    }
}

// A clipped run paints inside its clip box what the whole run paints there,
// and nothing outside; the box it answers holds what it painted.
TEST(AggTextRenderer, ClippedRunsPaintInsideWhatTheWholeRunPaints)
{
    for (const bool cells : {false, true}) {
        SCOPED_TRACE(cells);
        FontSpec spec = defaultFont(17);
        spec.cellHeight = cells;
        AggTextRenderer renderer;
        ASSERT_TRUE(renderer.setFont(spec));
        std::vector<uint8_t> whole(size_t(90) * 40 * 3, 0);
        const AggTextRenderer::BgrView view{whole.data(), 90, 40, 90 * 3};
        // The run starts at 3.5, between two pixels. A clipped drawing must keep that fraction, or
        // its edge pixels would differ from the whole run's.
        renderer.drawRun(u"Wgjy\u00c5 fj", view, 3.5, 26, Rgba{255, 200, 100, 255});
        // A box gives two corners, not a corner and a size. The last one ends left of where it
        // starts and has no rows, so no pixel is inside it and nothing may be painted.
        const AggTextRenderer::Box clips[] = {{20, 10, 41, 23}, {-4, -4, 12, 60}, {0, 0, 90, 40}, {50, 30, 40, 30}};
        for (const auto& clip : clips) {
            std::vector<uint8_t> cut(whole.size(), 0);
            const AggTextRenderer::BgrView other{cut.data(), 90, 40, 90 * 3};
            const auto box = renderer.drawRun(u"Wgjy\u00c5 fj", other, clip, 3.5, 26, Rgba{255, 200, 100, 255});
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 90; ++x) {
                    const bool inside = x >= clip.x1 && x < clip.x2 && y >= clip.y1 && y < clip.y2;
                    for (int c = 0; c < 3; ++c) {
                        const size_t at = (size_t(y) * 90 + size_t(x)) * 3 + size_t(c);
                        // Each byte is compared exactly: the clip may hide pixels but not change
                        // the shade of those it keeps.
                        ASSERT_EQ(cut[at], inside ? whole[at] : 0) << x << ", " << y;
                        if (cut[at] != 0) {
                            ASSERT_TRUE(x >= box.x1 && x < box.x2 && y >= box.y1 && y < box.y2);
                        }
                    }
                }
        }
    }
}

} // namespace

// More fonts in turn than AGG's font cache holds: the renderer makes its cache
// afresh rather than let AGG drop its oldest font (an overlapping copy), and a
// font met again draws as it did the first time.
TEST(AggTextRenderer, MoreFontsThanTheCacheHoldsDrawAsTheFirstTime)
{
    // Returns the pixels of one short run at the given height, always on a new black buffer, so
    // two results differ only if the glyphs do.
    const auto drawn = [](AggTextRenderer& renderer, double height) {
        EXPECT_TRUE(renderer.setFont(defaultFont(height)));
        std::vector<uint8_t> pixels(size_t(200) * 80 * 3, 0);
        const AggTextRenderer::BgrView view{pixels.data(), 200, 80, 200 * 3};
        renderer.drawRun(u"Agj", view, 4, 60, Rgba{255, 255, 255, 255});
        return pixels;
    };
    AggTextRenderer renderer;
    const std::vector<uint8_t> first = drawn(renderer, 12.0);
    // Heights 13 to 92 make 80 more fonts, all different, so the first has long been followed by
    // others when height 12 is asked for again.
    for (int height = 13; height < 13 + 80; ++height)
        drawn(renderer, height);
    EXPECT_EQ(drawn(renderer, 12.0), first);
    // A renderer that has made no other font gives an independent reference, so the match does not
    // rest on one renderer's cache alone.
    AggTextRenderer fresh;
    EXPECT_EQ(drawn(fresh, 12.0), first);
}
