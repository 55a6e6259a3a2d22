// The renderer on 24-bit pages, headless: GDI pixel rules (end pixels,
// invisible tools, clip and origin, shapes, even-odd polygons, XOR,
// gradients, masked bitmaps), the anti-aliased back end, both arc bands,
// anti-aliased sections and text in both font kinds.

#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeRenderer.h>

#include "zarn/testing/SaveControlPng.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using zarn::Rgba;
using zarn::raster::AggCanvas;

namespace {

// Every colour here is opaque on purpose: pixel() results are compared with these constants as
// whole Rgba values, alpha included, and a pixel read from the 24-bit page has to equal kBlack to
// count as untouched.
const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// Holds one black page and one renderer attached to it. A test draws through the renderer, then
// reads the page directly; a fresh start within a test goes through reset(), which also drops the
// colours, font, clip, origin and counters the old renderer held.
class GaugeRendererTest : public ::testing::Test {
protected:
    GaugeRendererTest() { reset(false); }

    void reset(bool antiAliasing, int width = 40, int height = 40)
    {
        // The old renderer goes first because it is attached to the page that the next line
        // replaces. The new one is attached last, once the page has its final size and pixels.
        renderer.reset();
        page = AggCanvas(width, height, kBlack, AggCanvas::Format::Bgr24);
        renderer = std::make_unique<GaugeRenderer>(fonts, antiAliasing);
        renderer->attachBitmap(page);
    }
    // Pixels of the page that are not black.
    int painted() const
    {
        // Counts by comparing with kBlack, so something painted in black would go unnoticed; the
        // tests therefore draw in other colours.
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                count += page.pixel(x, y) == kBlack ? 0 : 1;
        return count;
    }
    // Sum of one channel over the page: the ink an anti-aliased shape laid down.
    long ink() const
    {
        // Adds up red alone, so it measures only colours that have red in them. In kRed on black a
        // fully covered pixel adds 255 and a half covered one about 128, which makes the sum grow
        // with the covered area rather than with the number of pixels touched.
        long sum = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                sum += page.pixel(x, y).red;
        return sum;
    }

    // Declared before the renderer, which is built from it: members are destroyed in reverse
    // order, so the renderer goes before both the fonts and the page.
    FontManagerWx fonts{nullptr, FontManagerWx::kPurposeScreen};
    AggCanvas page;
    std::unique_ptr<GaugeRenderer> renderer;
};

} // namespace

TEST_F(GaugeRendererTest, StraightLinesIncludeTheirEndPixel)
{
    // The ink list names pixels that must be red, and count is the exact total, so a stray pixel
    // beside the line fails as well as a missing one.
    struct Case {
        GaugePoint from, to;
        std::vector<GaugePoint> ink;
        int count;
    };
    // A line covers its longer distance plus one: 0 to 10 gives 11 pixels, and 9 up to 2 gives 8.
    // The second case runs upwards to show that the end pixel belongs to the line in that
    // direction too.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {{0, 0}, {10, 0}}, 11},
        {{3, 9}, {3, 2}, {{3, 9}, {3, 2}}, 8},
        // Without anti-aliasing slanted lines are GDI lines too.
        {{0, 0}, {4, 4}, {{0, 0}, {2, 2}, {4, 4}}, 5},
    };
    for (const Case& c : cases) {
        reset(false);
        renderer->setLineColour(kRed, 1);
        renderer->drawLine(c.from, c.to);
        for (const GaugePoint& p : c.ink)
            EXPECT_EQ(page.pixel(p.x, p.y), kRed) << p.x << "," << p.y;
        EXPECT_EQ(painted(), c.count);
    }
}

TEST_F(GaugeRendererTest, SlantedLinesGoThroughAggWhenAntiAliased)
{
    reset(true);
    renderer->setLineColour(kRed, 1);
    renderer->drawLine({0, 0}, {10, 5});
    // Coverage blends: some pixels are partly red.
    bool partial = false;
    // The scan reaches a little past the line's own box of 0 to 10 by 0 to 5, because blended
    // pixels may lie beside the ideal line.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            partial |= page.pixel(x, y).red > 0 && page.pixel(x, y).red < 255;
    EXPECT_TRUE(partial);
    // A horizontal line stays aliased, end pixel included.
    reset(true);
    renderer->setLineColour(kRed, 1);
    renderer->drawLine({0, 0}, {10, 0});
    EXPECT_EQ(painted(), 11);
    EXPECT_EQ(page.pixel(10, 0), kRed);
}

TEST_F(GaugeRendererTest, InvisibleToolsPaintNothing)
{
    // Fill alpha 0: the outline only.
    renderer->setLineColour(kRed, 1);
    // The alpha alone makes the fill invisible; the green stays set. A 10 by 10 box at 5 ends at
    // pixel 14, and its one-pixel outline has 4 * 10 - 4 = 36 pixels.
    renderer->setFillColour({0, 255, 0, 0});
    renderer->drawRectangle({5, 5, 10, 10});
    EXPECT_EQ(page.pixel(5, 5), kRed);
    EXPECT_EQ(page.pixel(14, 14), kRed);
    EXPECT_EQ(page.pixel(10, 10), kBlack);
    EXPECT_EQ(painted(), 36);

    // Width 0: the fill only, covering the whole box.
    reset(false);
    // With no outline to draw, the fill takes the border pixels as well: 10 * 10 = 100, not the 8
    // * 8 inside a border.
    renderer->setLineColour(kRed, 0);
    renderer->setFillColour(kGreen);
    renderer->drawRectangle({5, 5, 10, 10});
    EXPECT_EQ(page.pixel(5, 5), kGreen);
    EXPECT_EQ(page.pixel(14, 14), kGreen);
    EXPECT_EQ(painted(), 100);
    // The same zero width makes a line vanish entirely, even its end pixel at (0, 30).
    renderer->drawLine({0, 0}, {0, 30});
    EXPECT_EQ(page.pixel(0, 30), kBlack);

    // Anti-aliased ellipse with both alphas 0.
    reset(true);
    renderer->setLineColour({255, 0, 0, 0}, 2);
    renderer->setFillColour({0, 255, 0, 0});
    renderer->drawEllipse({5, 5, 20, 20});
    EXPECT_EQ(painted(), 0);
}

TEST_F(GaugeRendererTest, HalfWidthsTruncateForGdiButNotForAgg)
{
    // The width is kept as given and cut down only when a GDI line is drawn. From 0 to 20 a pen of
    // width 1 paints 21 pixels; rounding up to 2 would paint about twice that.
    renderer->setLineColour(kRed, 1.5);
    EXPECT_EQ(renderer->lineWidth(), 1.5);
    renderer->drawLine({0, 5}, {20, 5});
    EXPECT_EQ(painted(), 21) << "a GDI pen of width 1";

    reset(true);
    renderer->setLineColour(kRed, 1.0);
    // The line has to slant, since a horizontal or vertical one stays with GDI even when
    // anti-aliasing is on, and its width would be truncated again.
    renderer->drawLine({2, 2}, {30, 20});
    const long thin = ink();
    reset(true);
    renderer->setLineColour(kRed, 1.5);
    renderer->drawLine({2, 2}, {30, 20});
    // Ink is proportional to area, so at equal length the ratio of the sums is the ratio of the
    // widths, 1.5 to 1.0. The tolerance leaves room for the line ends and for coverage being
    // rounded to whole steps.
    EXPECT_NEAR(double(ink()) / double(thin), 1.5, 0.08);
}

TEST_F(GaugeRendererTest, ClipAndOrigin)
{
    // The clip is in page coordinates and does not move with the origin. The fill of 20 by 10
    // lands on columns 10 to 29 and rows 5 to 14; the clip ends before column 20, which leaves 10
    // * 10 = 100 pixels.
    renderer->setClipRect({0, 0, 20, 40});
    EXPECT_EQ(renderer->clipRect(), GaugeRect(0, 0, 20, 40));
    renderer->setOrigin({10, 5});
    EXPECT_EQ(renderer->toDevice(GaugePoint{1, 2}), (GaugePoint{11, 7}));
    renderer->setFillColour(kBlue);
    renderer->fillRectangle({0, 0, 20, 10});
    EXPECT_EQ(page.pixel(10, 5), kBlue);
    EXPECT_EQ(page.pixel(19, 14), kBlue);
    EXPECT_EQ(page.pixel(20, 5), kBlack) << "clipped";
    EXPECT_EQ(page.pixel(9, 5), kBlack);
    EXPECT_EQ(painted(), 100);

    // The clip given to attachBitmap works without changing clipRect.
    reset(false);
    // Two limits exist side by side: the rectangle lent with the bitmap and the clip a caller
    // sets. clear() respects the lent one, painting 5 * 5 pixels, while clipRect() still returns a
    // default rectangle.
    renderer->attachBitmap(page, {0, 0, 5, 5});
    EXPECT_EQ(renderer->clipRect(), GaugeRect());
    renderer->setFillColour(kBlue);
    renderer->clear();
    EXPECT_EQ(painted(), 25);

    // A gauge far outside neither wraps nor paints.
    reset(false);
    // Adding the width to this origin gives 2147485000, past the 32-bit maximum of 2147483647. A
    // sum that wrapped would turn the right edge negative.
    renderer->setOrigin({2147483000, -2147483000});
    renderer->setFillColour(kRed);
    renderer->fillRectangle({0, 0, 2000, 2000});
    EXPECT_EQ(painted(), 0);
}

TEST_F(GaugeRendererTest, RoundedShapes)
{
    renderer->setLineColour(kRed, 1);
    renderer->setFillColour(kGreen);
    // The box is 20 wide, so its last column is 19; the middle of each checked side is outline,
    // while the corner pixel stays outside the curve.
    renderer->drawRoundedRectangle({0, 0, 20, 20}, 6);
    EXPECT_EQ(page.pixel(0, 0), kBlack) << "a rounded corner";
    EXPECT_EQ(page.pixel(10, 0), kRed);
    EXPECT_EQ(page.pixel(0, 10), kRed);
    EXPECT_EQ(page.pixel(19, 10), kRed);
    EXPECT_EQ(page.pixel(10, 10), kGreen);

    reset(false);
    renderer->setFillColour(kGreen);
    // Odd sizes put the centre on a whole pixel, (10, 5), so the ellipse reaches column 0 and
    // column 20 in its middle row and stops before 21.
    renderer->fillEllipse({0, 0, 21, 11});
    EXPECT_EQ(page.pixel(10, 5), kGreen);
    EXPECT_EQ(page.pixel(0, 5), kGreen);
    EXPECT_EQ(page.pixel(20, 5), kGreen);
    EXPECT_EQ(page.pixel(0, 0), kBlack);
    EXPECT_EQ(page.pixel(21, 5), kBlack);

    // Anti-aliased: the corner is blended, the middle solid.
    reset(true);
    renderer->setFillColour(kWhite);
    renderer->fillRoundedRectangle({0, 0, 20, 20}, 6);
    EXPECT_EQ(page.pixel(10, 10), kWhite);
    EXPECT_EQ(page.pixel(0, 0), kBlack);
    // This pixel lies on the corner's curve, so it is only partly covered and its red must be
    // strictly between none and full.
    const Rgba edge = page.pixel(1, 2);
    EXPECT_GT(edge.red, 0);
    EXPECT_LT(edge.red, 255);
}

TEST_F(GaugeRendererTest, PolygonsFillByTheEvenOddRule)
{
    // A five-pointed star drawn in one stroke: its centre is crossed twice.
    const GaugePoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    renderer->setFillColour(kGreen);
    renderer->fillPolygon(star);
    EXPECT_EQ(page.pixel(20, 20), kBlack) << "the centre is outside";
    EXPECT_EQ(page.pixel(20, 8), kGreen) << "a point is inside";
    EXPECT_EQ(page.pixel(6, 15), kGreen);

    // A quad: fill and outline, the origin added.
    reset(false);
    renderer->setOrigin({10, 10});
    renderer->setLineColour(kRed, 1);
    renderer->setFillColour(kGreen);
    // The corners are points, not a width and height, and the outline includes them: 10 to 20 is
    // 11 pixels each way, 121 in all, of which 40 are outline and 81 fill.
    renderer->drawQuad({GaugePoint{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(page.pixel(10, 10), kRed);
    EXPECT_EQ(page.pixel(20, 20), kRed);
    EXPECT_EQ(page.pixel(15, 15), kGreen);
    EXPECT_EQ(painted(), 121);
}

TEST_F(GaugeRendererTest, ScanLineArcBand)
{
    constexpr float kFull = 2 * std::numbers::pi_v<float>;
    renderer->setFillColour(kRed);
    // The arguments are centre, inner radius, outer radius and angles in radians. The pixels
    // tested lie 10 or 12 from the centre, inside the band of 8 to 15; (20, 4) is 16 away.
    renderer->fillArcBand({20, 20}, 8, 15, 0.0f, kFull);
    // Ring pixels in all four directions, nothing at the centre.
    EXPECT_EQ(page.pixel(20, 20), kBlack);
    EXPECT_EQ(page.pixel(8, 20), kRed);
    EXPECT_EQ(page.pixel(30, 20), kRed);
    EXPECT_EQ(page.pixel(20, 8), kRed);
    EXPECT_EQ(page.pixel(20, 32), kRed);
    EXPECT_EQ(page.pixel(20, 4), kBlack) << "beyond the outer radius";
    const int ring = painted();

    // Only the lower-left quarter: angle 0 points down, growing to the left.
    reset(false);
    renderer->setFillColour(kRed);
    renderer->fillArcBand({20, 20}, 8, 15, 0.0f, std::numbers::pi_v<float> / 2);
    EXPECT_EQ(page.pixel(10, 28), kRed);
    EXPECT_EQ(page.pixel(30, 28), kBlack);
    EXPECT_EQ(page.pixel(10, 12), kBlack);
    // The quarter is compared loosely, with a tenth of the ring as leeway, because whole pixels on
    // the two cut edges do not divide evenly between quarters.
    EXPECT_NEAR(painted(), ring / 4, ring / 10);

    // Rows outside the page are skipped, not wrapped.
    reset(false);
    renderer->setFillColour(kRed);
    // With the centre in row 0 the upper half of the disc falls on negative rows. If row -1
    // wrapped round it would show up in row 39, which is why that row is checked.
    renderer->fillArcBand({20, 0}, 0, 15, 0.0f, kFull);
    EXPECT_EQ(page.pixel(20, 10), kRed);
    EXPECT_EQ(page.pixel(20, 39), kBlack);

    // Outer radius 0 paints nothing.
    reset(false);
    renderer->setFillColour(kRed);
    renderer->fillArcBand({20, 20}, 0, 0, 0.0f, kFull);
    EXPECT_EQ(painted(), 0);
}

TEST_F(GaugeRendererTest, AggArcBandStrokesTheMiddleRadius)
{
    reset(true);
    renderer->setFillColour({0, 255, 0, 128});
    // The middle radius is the whole-number half of 10 + 15, which is 12, and the stroke is 15 -
    // 10 = 5 wide. The fill colour is used although this is a stroke, and its alpha of 128 does
    // not thin it: the pixels come out as full kGreen.
    renderer->drawArcBand({20, 20}, 10, 15, 0.0, 2 * std::numbers::pi);
    // Radius 12, width 5: solid from 10 to 14 out, opaque whatever the alpha.
    EXPECT_EQ(page.pixel(20 - 12, 20), kGreen);
    EXPECT_EQ(page.pixel(20 + 11, 20), kGreen);
    EXPECT_EQ(page.pixel(20, 20 + 8), kBlack);
    EXPECT_EQ(page.pixel(20, 20 + 16), kBlack);

    // A half band from 0: it starts straight down and turns left.
    reset(true);
    renderer->setFillColour(kGreen);
    // An angle of pi ends the band straight up after passing the left side, so the mirrored place
    // on the right must stay black. It is tested one row below the centre.
    renderer->drawArcBand({20, 20}, 10, 15, 0.0, std::numbers::pi);
    EXPECT_EQ(page.pixel(20 - 12, 20), kGreen);
    EXPECT_EQ(page.pixel(20 + 12, 20 + 1), kBlack);
}

TEST_F(GaugeRendererTest, GradientDirections)
{
    struct Case {
        int32_t direction;
        GaugePoint firstEnd, secondEnd;
    };
    // The second colour lies where the direction points.
    const Case cases[] = {
        {0, {0, 5}, {19, 5}}, {1, {19, 5}, {0, 5}}, {2, {5, 19}, {5, 0}}, {3, {5, 0}, {5, 19}}, {7, {0, 5}, {19, 5}},
    };
    for (const Case& c : cases) {
        reset(false);
        renderer->gradientFill({0, 0, 20, 20}, kRed, kBlue, c.direction);
        const Rgba first = page.pixel(c.firstEnd.x, c.firstEnd.y);
        const Rgba second = page.pixel(c.secondEnd.x, c.secondEnd.y);
        EXPECT_EQ(first, kRed) << c.direction;
        // The first colour is met exactly, the second only nearly. A ramp in steps of one
        // twentieth stands at 19/20 on its last pixel, which is blue about 242 and red about 13,
        // so these limits allow for it.
        EXPECT_GT(second.blue, 230) << c.direction;
        EXPECT_LT(second.red, 25) << c.direction;
    }
}

TEST_F(GaugeRendererTest, MaskedBitmaps)
{
    AggCanvas sprite(2, 2, Rgba{255, 255, 255, 255}, AggCanvas::Format::Rgba32);
    // The rectangle is x 1, y 0, width 1, height 2: the right-hand column of the sprite gets alpha
    // 0. Drawn at (3, 4), only the left column shows, at (3, 4) and (3, 5).
    sprite.setAlpha({1, 0, 1, 2}, 0);
    renderer->drawBitmap(sprite, {3, 4});
    EXPECT_EQ(page.pixel(3, 4), kWhite);
    EXPECT_EQ(page.pixel(3, 5), kWhite);
    EXPECT_EQ(page.pixel(4, 4), kBlack) << "masked out";
    EXPECT_EQ(painted(), 2);

    AggCanvas opaque(2, 2, kBlue, AggCanvas::Format::Bgr24);
    renderer->drawBitmap(opaque, {10, 10});
    // The page was not reset, so the two sprite pixels from before count too: 2 + 4 = 6.
    EXPECT_EQ(painted(), 6);
}

TEST_F(GaugeRendererTest, ExclusiveOrUnpaintsWhatItPainted)
{
    renderer->setFillColour(kGreen);
    renderer->fillRectangle({0, 0, 40, 40});
    // The mode applies to every fill until it is changed. Yellow over green gives 0^255, 255^255,
    // 0^0, which is red; the same fill again gives back green. Copy must be set again before a
    // fill replaces what is below it.
    renderer->setLogicalFunction(GaugeRenderer::LogicalFunction::Xor);
    renderer->setFillColour({255, 255, 0, 255});
    renderer->fillRectangle({5, 5, 10, 10});
    EXPECT_EQ(page.pixel(6, 6), kRed);
    renderer->fillRectangle({5, 5, 10, 10});
    EXPECT_EQ(page.pixel(6, 6), kGreen);
    renderer->setLogicalFunction(GaugeRenderer::LogicalFunction::Copy);
    renderer->fillRectangle({5, 5, 10, 10});
    EXPECT_EQ(page.pixel(6, 6), (Rgba{255, 255, 0, 255}));
}

TEST_F(GaugeRendererTest, SectionsNestAndShareOneCanvas)
{
    // Each begin adds one to the depth and needs its own end. The inner end takes the depth from 2
    // to 1 and leaves the canvas usable; the last one empties it. The reference is still read
    // after that, so the canvas object has to outlive the section.
    AggCanvas& outer = renderer->beginAggRendering();
    AggCanvas& inner = renderer->beginAggRendering();
    EXPECT_EQ(&outer, &inner);
    EXPECT_EQ(renderer->aggDepth(), 2);
    EXPECT_EQ(outer.pixels(), page.pixels());
    // Plain shapes wait until the section is closed.
    renderer->setFillColour(kRed);
    renderer->fillRectangle({0, 0, 5, 5});
    EXPECT_EQ(painted(), 0);
    renderer->endAggRendering();
    EXPECT_FALSE(outer.isEmpty());
    renderer->endAggRendering();
    EXPECT_TRUE(outer.isEmpty());
    renderer->fillRectangle({0, 0, 5, 5});
    EXPECT_EQ(painted(), 25);
}

TEST_F(GaugeRendererTest, UnmatchedEndThrowsAndLaterSectionsStillPaint)
{
    reset(true);
    try {
        renderer->endAggRendering();
        // FAIL() returns from the test instead of throwing, so the handler below cannot swallow
        // it.
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Agg rendering count underflow");
    }
    // A failed end must leave the depth at 0. At -1 the next begin would only reach 0, and
    // sections would be out of step from then on.
    EXPECT_EQ(renderer->aggDepth(), 0);
    // The renderer is not left unbalanced: shapes of both back ends paint.
    renderer->setFillColour(kRed);
    // With anti-aliasing on, the ellipse goes through a section of its own while the rectangle is
    // a plain shape that is held back during one, so the pair shows that neither way is stuck.
    renderer->fillEllipse({0, 0, 10, 10});
    EXPECT_EQ(page.pixel(5, 5), kRed);
    renderer->fillRectangle({20, 20, 5, 5});
    EXPECT_EQ(page.pixel(22, 22), kRed);
}

TEST_F(GaugeRendererTest, SectionsWithoutABitmapPaintNothing)
{
    renderer->detachBitmap();
    // Begin and end still have to be paired without a bitmap: the caller gets an empty canvas that
    // ignores drawing, not an error, and the depth returns to 0.
    AggCanvas& canvas = renderer->beginAggRendering();
    EXPECT_TRUE(canvas.isEmpty());
    canvas.fillEllipse(10, 10, 5, 5, kRed);
    renderer->endAggRendering();
    EXPECT_EQ(renderer->aggDepth(), 0);
    renderer->setFillColour(kRed);
    renderer->fillRectangle({0, 0, 40, 40});
    renderer->drawArcBand({20, 20}, 5, 10, 0, 3);
    EXPECT_EQ(painted(), 0);
}

namespace {

// Reads the whole font file into shared, read-only bytes. If the file cannot be opened the result
// is an empty vector, not a null pointer, and the mistake shows only later as text without ink.
std::shared_ptr<const std::vector<uint8_t>> gaugeRendererTestDejaVu()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(GaugeRendererTest, BitmapFontTextWithinItsExtent)
{
    reset(false, 80, 40);
    zarn::GaugeFont font(u"DejaVu Sans", 16);
    // The offset shifts the glyphs but not the position passed in, so text drawn at x 10 may start
    // at column 12, the lower bound asserted below. The upper bounds allow one pixel beyond the
    // extent.
    font.offsetX = 2;
    renderer->setFont(font, kWhite);
    ASSERT_TRUE(renderer->metrics());
    const FontExtent extent = renderer->textExtent(u"Hg");
    EXPECT_GT(extent.width, 8);
    EXPECT_EQ(renderer->lineHeight(), renderer->metrics()->lineHeight());
    renderer->drawText(u"Hg", {10, 10});
    EXPECT_GT(painted(), 20);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!(page.pixel(x, y) == kBlack)) {
                ASSERT_GE(x, 12);
                ASSERT_LT(x, 12 + extent.width + 1);
                ASSERT_GE(y, 10);
                ASSERT_LT(y, 10 + extent.height + 1);
            }

    // The clip cuts glyphs.
    reset(false, 80, 40);
    renderer->setFont(font, kWhite);
    // Glyphs start at column 12 at the earliest, so a clip ending before column 14 runs through
    // the first letter instead of between letters.
    renderer->setClipRect({0, 0, 14, 40});
    renderer->drawText(u"Hg", {10, 10});
    for (int y = 0; y < page.height(); ++y)
        for (int x = 14; x < page.width(); ++x)
            ASSERT_EQ(page.pixel(x, y), kBlack);
}

// A font's size is its cell height: every pixel of a text lies inside the
// box its extent gives, accents above capitals and descenders included, for
// texts of the 8-bit character set in the faces of DejaVu.
TEST_F(GaugeRendererTest, RandomTextsPaintOnlyInsideTheirExtent)
{
    // The printable characters 32 to 126 and 160 to 255, 191 in all; the control codes between
    // them are left out.
    std::vector<char16_t> characters;
    for (char16_t c = 32; c < 127; ++c)
        characters.push_back(c);
    for (char16_t c = 160; c < 256; ++c)
        characters.push_back(c);
    const char16_t* const faces[] = {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono"};
    // A fixed seed, so that a failing text comes up again on the next run.
    std::mt19937 random(1121);
    constexpr int kLeft = 30;
    constexpr int kTop = 30;
    int outside = 0;
    std::string first;
    for (int n = 0; n < 1000; ++n) {
        // Sizes run from 6 to 64, since the remainder of 59 is at most 58.
        zarn::GaugeFont font(faces[random() % 3], static_cast<uint16_t>(6 + random() % 59));
        if (random() % 2 != 0)
            font.style |= zarn::GaugeFont::kBold;
        zarn::String text;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text.push_back(characters[random() % characters.size()]);
        // Room for the longest text, 12 characters at one font size each, with 30 pixels spare on
        // every side. Glyphs that stray outside the extent need that margin to land on the page
        // and be seen; at size 64 the page is 828 by 124.
        reset(false, 2 * kLeft + 12 * font.size, 2 * kTop + font.size);
        renderer->setFont(font, kWhite);
        ASSERT_TRUE(renderer->metrics());
        const FontExtent extent = renderer->textExtent(text);
        ASSERT_EQ(extent.height, font.size);
        renderer->drawText(text, {kLeft, kTop});
        // Starting values that any painted pixel replaces. A text of blanks paints nothing and
        // leaves bottom at -1, which the check below skips.
        int top = page.height(), bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (!(page.pixel(x, y) == kBlack)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // Compares rows: with size 16 the ink may use rows 30 to 45. Failures are counted and the
        // first one described, with rows relative to the top of the text, so one run reports how
        // widespread a problem is.
        if (bottom >= 0 && (top < kTop || bottom >= kTop + extent.height)) {
            if (outside++ == 0)
                first = zarn::toUtf8(text) + " in " + zarn::toUtf8(font.faceName) + " " +
                        std::to_string(font.size) + ": rows " + std::to_string(top - kTop) + " to " +
                        std::to_string(bottom - kTop);
        }
    }
    EXPECT_EQ(outside, 0) << "first: " << first;
}

TEST_F(GaugeRendererTest, UnusableFontsFailInTheFontManager)
{
    // An empty face name and a size of 0 are both refused by setFont itself, before any text is
    // measured or drawn.
    EXPECT_THROW(renderer->setFont(zarn::GaugeFont(u"", 12), kWhite), std::domain_error);
    EXPECT_THROW(renderer->setFont(zarn::GaugeFont(u"DejaVu Sans", 0), kWhite), std::domain_error);
}

TEST_F(GaugeRendererTest, VectorFontsFromTheRegistryOrNothing)
{
    reset(false, 80, 40);
    zarn::GaugeFont font(u"Vector Sans", 20);
    font.embedded = true;
    renderer->setFont(font, kWhite);
    // No setup holds the file: nothing drawn, nothing thrown.
    EXPECT_NO_THROW(renderer->drawText(u"Hg", {5, 5}));
    EXPECT_EQ(painted(), 0);
    EXPECT_EQ(renderer->aggDepth(), 0);

    // The font is registered after setFont and the text appears without setting it again, so the
    // file is looked up when drawing. The failed attempt before must not have left a section open,
    // hence the depth checks.
    renderer->vectorFontEngine().addFont("Vector Sans", gaugeRendererTestDejaVu());
    renderer->drawText(u"Hg", {5, 5});
    EXPECT_GT(painted(), 20);
    EXPECT_EQ(renderer->aggDepth(), 0);
    EXPECT_EQ(renderer->vectorFontEngine().fontCount(), 1);
}

// A bitmap lent with a rectangle is drawn on inside it only, anti-aliased
// shapes and vector text too, exactly as the whole bitmap is drawn there;
// the ink box holds every pixel each drawing painted.
TEST_F(GaugeRendererTest, TheLentRectangleLimitsEveryDrawingAndTheInkHoldsIt)
{
    const zarn::GaugeFont bitmapFont(u"DejaVu Sans", 16);
    zarn::GaugeFont vectorFont(u"Vector Sans", 18);
    vectorFont.embedded = true;
    const std::vector<GaugePoint> triangle{{3, 30}, {35, 4}, {31, 37}};
    // Each drawing sets up whatever it needs beyond the line and fill colours, including
    // registering the vector font, because every run gets a newly made renderer. The lambdas
    // capture the fonts and the triangle by reference, so those must be declared first.
    const struct {
        const char* what;
        std::function<void(GaugeRenderer&)> draw;
    } drawings[] = {
        {"slanted line", [](GaugeRenderer& r) { r.drawLine({2, 3}, {37, 31}); }},
        {"ellipse", [](GaugeRenderer& r) { r.drawEllipse({4, 6, 30, 26}); }},
        {"rounded", [](GaugeRenderer& r) { r.drawRoundedRectangle({3, 3, 33, 30}, 7); }},
        {"polygon", [&](GaugeRenderer& r) { r.fillPolygon(triangle); }},
        {"arc band", [](GaugeRenderer& r) { r.drawArcBand({20, 20}, 8, 16, 0.4, 4.4); }},
        {"rectangle", [](GaugeRenderer& r) { r.drawRectangle({5, 7, 27, 22}); }},
        {"bitmap text", [&](GaugeRenderer& r) {
             r.setFont(bitmapFont, kWhite);
             r.drawText(u"Wgy", {1, 9});
         }},
        {"vector text", [&](GaugeRenderer& r) {
             r.vectorFontEngine().addFont("Vector Sans", gaugeRendererTestDejaVu());
             r.setFont(vectorFont, kWhite);
             r.drawText(u"Wgy", {1, 9});
         }},
    };
    // Covers columns 11 to 25 and rows 9 to 25, well inside the page, so the drawings extend
    // beyond it and are cut.
    const GaugeRect lent{11, 9, 15, 17};
    for (const bool antiAliasing : {false, true}) {
        for (const auto& drawing : drawings) {
            SCOPED_TRACE(testing::Message() << drawing.what << (antiAliasing ? ", anti-aliased" : ""));
            reset(antiAliasing);
            renderer->setLineColour(kRed, 2.5);
            renderer->setFillColour(kGreen);
            renderer->resetInk();
            drawing.draw(*renderer);
            // Takes the finished pixels out of the page to keep them as the reference. The
            // renderer is still attached to that page, so until the next reset it may only be
            // asked for its ink box, not drawn with.
            const AggCanvas whole = std::move(page);
            const GaugeRect ink = renderer->inkBox();
            int painted = 0;
            for (int y = 0; y < whole.height(); ++y) {
                for (int x = 0; x < whole.width(); ++x) {
                    if (!(whole.pixel(x, y) == kBlack)) {
                        ++painted;
                        // The ink box may be larger than the ink but never smaller: each painted
                        // pixel, taken as a 1 by 1 box, has to touch it.
                        ASSERT_TRUE(ink.intersects({x, y, 1, 1})) << x << ", " << y;
                    }
                }
            }
            // Guards the comparison below, which two blank pages would pass, for instance when a
            // font is not found.
            ASSERT_GT(painted, 10);

            reset(antiAliasing);
            // reset() attached the page without a limit, so it is attached again with the
            // rectangle.
            renderer->attachBitmap(page, lent);
            renderer->setClipRect(lent);
            renderer->setLineColour(kRed, 2.5);
            renderer->setFillColour(kGreen);
            renderer->resetInk();
            drawing.draw(*renderer);
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    ASSERT_EQ(page.pixel(x, y), lent.intersects({x, y, 1, 1}) ? whole.pixel(x, y) : kBlack)
                        << x << ", " << y;
            // An empty ink box is accepted separately; any other must not reach past the lent
            // rectangle.
            EXPECT_TRUE(renderer->inkBox().isEmpty() || lent.contains(renderer->inkBox()));
        }
    }
}

TEST_F(GaugeRendererTest, ShapesPictureForReview)
{
    // Draws a sample of shapes, gradient, arcs and both font kinds on one page and saves it as a
    // picture. No pixel is asserted: the test fails only if the folder or the file cannot be
    // written.
    reset(true, 300, 120);
    renderer->setFillColour({20, 30, 60, 255});
    renderer->clear();
    renderer->setLineColour(kWhite, 1);
    renderer->setFillColour({200, 40, 40, 255});
    renderer->drawRectangle({5, 5, 40, 30});
    renderer->drawRoundedRectangle({50, 5, 40, 30}, 8);
    renderer->drawEllipse({95, 5, 40, 30});
    renderer->drawLine({140, 5}, {180, 35});
    renderer->drawLine({140, 35}, {180, 35});
    const GaugePoint star[] = {{205, 2}, {216, 36}, {187, 14}, {223, 14}, {194, 36}};
    renderer->setFillColour({240, 200, 0, 255});
    renderer->fillPolygon(star);
    renderer->gradientFill({5, 45, 60, 30}, kRed, kBlue, 2);
    renderer->setFillColour({0, 200, 120, 255});
    // The two arc bands get the same radii and angles, 65 pixels apart, so the stroked and the
    // scan-line version can be compared by eye.
    renderer->drawArcBand({100, 80}, 20, 30, 0.5, 5.5);
    renderer->fillArcBand({165, 80}, 20, 30, 0.5f, 5.5f);
    zarn::GaugeFont font(u"DejaVu Sans", 14);
    renderer->setFont(font, kWhite);
    renderer->drawText(u"Gauge 123", {5, 95});
    zarn::GaugeFont vector(u"Vector Sans", 16);
    vector.embedded = true;
    renderer->vectorFontEngine().addFont("Vector Sans", gaugeRendererTestDejaVu());
    renderer->setFont(vector, {255, 220, 120, 255});
    renderer->drawText(u"Vector", {235, 95});

    wxImage image(page.width(), page.height());
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const Rgba c = page.pixel(x, y);
            image.SetRGB(x, y, c.red, c.green, c.blue);
        }
    // wxImage saves PNG only with a handler registered. AddHandler takes ownership of it, and the
    // lookup first avoids adding a second one when another test already did.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(zarn::test::ensureFolder(zarn::test::controlPngFolder()));
    EXPECT_TRUE(image.SaveFile(zarn::test::controlPngFolder() + wxS("/gauge-renderer-shapes.png"), wxBITMAP_TYPE_PNG));
}
