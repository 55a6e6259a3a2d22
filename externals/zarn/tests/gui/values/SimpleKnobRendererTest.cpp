/*
 * Renders knobs into plain RGB buffers and checks single pixels, along with the angle, ring and
 * colour arithmetic behind them. drawKnob paints on white and returns the pixels; the drawing
 * tests then build a KnobGeometry of the same size to find where track, value arc and pointer
 * should lie, and read the colours there. Both sizes must agree, or the sample points miss the
 * ring. The tests open no window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "zarn/gui/wx/values/SimpleKnobRenderer.h"

using zarn::gui::gfx::KnobColour;
using zarn::gui::gfx::KnobGeometry;
using zarn::gui::gfx::SimpleKnobRenderer;

namespace {

struct KnobPixels {
    int size = 0;
    std::vector<uint8_t> rgb;

    struct Rgb {
        int r, g, b;
    };
    // Coordinates are cut to whole pixels and are not checked against the bitmap, so callers must
    // stay inside it. In a 64 pixel image (32.9, 22) reads from byte (22 * 64 + 32) * 3 = 4320.
    Rgb at(double x, double y) const
    {
        const int ix = int(x), iy = int(y);
        const uint8_t* p = rgb.data() + (size_t(iy) * size + ix) * 3;
        return Rgb{p[0], p[1], p[2]};
    }
    // The limits are loose, so pixels slightly blended at an edge still count as red.
    bool isArcRed(double x, double y) const
    {
        const Rgb c = at(x, y);
        return c.r > 200 && c.g < 90 && c.b < 90;
    }
    // An exact match: a pixel blended with the arc or the background does not count as track.
    bool isTrackGrey(double x, double y) const
    {
        const Rgb c = at(x, y);
        return c.r == 77 && c.g == 77 && c.b == 77;
    }
    // The lowest red level of the pixel and its eight neighbours.
    int darkestNear(double x, double y) const
    {
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                darkest = std::min(darkest, at(x + dx, y + dy).r);
        return darkest;
    }
    // Takes one of the colour tests above as a member pointer and applies it to each pixel of the
    // bitmap.
    int count(bool (KnobPixels::*test)(double, double) const) const
    {
        int n = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                n += (this->*test)(x, y) ? 1 : 0;
        return n;
    }
};

KnobPixels drawKnob(int size, double position)
{
    SimpleKnobRenderer renderer;
    renderer.setBackground(KnobColour{1.0, 1.0, 1.0, 1.0});
    KnobPixels out;
    out.size = size;
    // Black at first, so a pixel the renderer leaves alone differs from its white background. Rows
    // follow each other without padding, as at() expects.
    out.rgb.assign(size_t(size) * size * 3, 0);
    renderer.render(out.rgb.data(), size, size, size * 3, position);
    return out;
}

double degrees(double d)
{
    return d * std::numbers::pi / 180.0;
}

// The pixel on the middle of the track at the angle (degrees from straight down, clockwise).
void onTrack(const KnobGeometry& g, double angleDegrees, double& x, double& y)
{
    g.point(degrees(angleDegrees), g.arcRadius, x, y);
}

TEST(SimpleKnobRendererTest, PositionsMapToAnglesFromThirtyToThreeHundredThirtyDegrees)
{
    struct Case {
        double position;
        double degrees;
    };
    // The range covers 300 degrees starting at 30, so position 0.6 gives 30 + 0.6 * 300 = 210.
    for (const Case c : {Case{0.0, 30.0}, Case{0.5, 180.0}, Case{0.6, 210.0}, Case{1.0, 330.0}, Case{0.1, 60.0}}) {
        SCOPED_TRACE(c.position);
        EXPECT_NEAR(KnobGeometry::angle(c.position), degrees(c.degrees), 1e-12);
    }
    // Straight down lies in the gap; 180 degrees is the top.
    const KnobGeometry g = KnobGeometry::forSize(64, 64);
    double x = 0, y = 0;
    g.point(degrees(180.0), 10.0, x, y);
    EXPECT_NEAR(x, 32.0, 1e-9);
    EXPECT_NEAR(y, 22.0, 1e-9);
    g.point(degrees(90.0), 10.0, x, y);  // a quarter turn clockwise from down is the left
    EXPECT_NEAR(x, 22.0, 1e-9);
    EXPECT_NEAR(y, 32.0, 1e-9);
}

TEST(SimpleKnobRendererTest, GeometryOfTheRing)
{
    // The shorter side decides: 40 / 2 less 1 is the radius 19, the stroke is half of that, and
    // the arc runs along the middle of the stroke at 19 - 9.5 / 2 = 14.25. A side of 2 leaves a
    // radius of 0, hence empty.
    const KnobGeometry g = KnobGeometry::forSize(64, 40);
    EXPECT_FALSE(g.empty);
    EXPECT_DOUBLE_EQ(g.radius, 19.0);
    EXPECT_DOUBLE_EQ(g.stroke, 9.5);
    EXPECT_DOUBLE_EQ(g.arcRadius, 14.25);
    EXPECT_TRUE(KnobGeometry::forSize(2, 2).empty);
    EXPECT_TRUE(KnobGeometry::forSize(64, 2).empty);
}

TEST(SimpleKnobRendererTest, ColoursArePackedRoundingToNearest)
{
    struct Case {
        double channel;
        int byte;
    };
    // 0.3 * 255 is 76.5 and goes up to 77. Values beyond either end are clamped, and NaN, which
    // has no defined conversion to an integer, must come out as 0.
    for (const Case c : {Case{0.0, 0}, Case{0.3, 77}, Case{0.2, 51}, Case{1.0, 255}, Case{-0.5, 0}, Case{2.0, 255},
                         Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(SimpleKnobRenderer::channelByte(c.channel), c.byte);
    }
}

TEST(SimpleKnobRendererTest, PositionZeroDrawsTrackAndPointerWithoutArc)
{
    const KnobPixels k = drawKnob(64, 0.0);
    const KnobGeometry g = KnobGeometry::forSize(64, 64);
    double x = 0, y = 0;
    EXPECT_EQ(k.count(&KnobPixels::isArcRed), 0);
    for (const double a : {60.0, 180.0, 300.0}) {
        onTrack(g, a, x, y);
        EXPECT_TRUE(k.isTrackGrey(x, y)) << a;
    }
    // Inside the ring the pointer runs towards 30 degrees (down and left).
    g.point(degrees(30.0), g.radius * 0.35, x, y);
    EXPECT_LT(k.at(x, y).r, 60);
    // The gap at the bottom stays background.
    g.point(0.0, g.arcRadius, x, y);
    EXPECT_EQ(k.at(x, y).r, 255);
}

TEST(SimpleKnobRendererTest, PositionOneDrawsTheWholeArc)
{
    const KnobPixels k = drawKnob(64, 1.0);
    const KnobGeometry g = KnobGeometry::forSize(64, 64);
    double x = 0, y = 0;
    for (const double a : {45.0, 90.0, 180.0, 270.0, 320.0}) {
        onTrack(g, a, x, y);
        EXPECT_TRUE(k.isArcRed(x, y)) << a;
    }
    // Not one pixel of the pure track colour may remain beside or beneath the arc.
    EXPECT_EQ(k.count(&KnobPixels::isTrackGrey), 0);
    g.point(0.0, g.arcRadius, x, y);
    EXPECT_EQ(k.at(x, y).r, 255);
}

TEST(SimpleKnobRendererTest, AnArcPastTheTopIsDrawnThroughIt)
{
    const KnobPixels k = drawKnob(96, 0.6);  // 210 degrees
    const KnobGeometry g = KnobGeometry::forSize(96, 96);
    double x = 0, y = 0;
    // The samples here and below keep at least 10 degrees away from the arc's end at 210, so its
    // blended edge does not matter.
    for (const double a : {45.0, 90.0, 150.0, 180.0, 200.0}) {
        onTrack(g, a, x, y);
        EXPECT_TRUE(k.isArcRed(x, y)) << a;
    }
    for (const double a : {225.0, 270.0, 315.0}) {
        onTrack(g, a, x, y);
        EXPECT_TRUE(k.isTrackGrey(x, y)) << a;
    }
}

TEST(SimpleKnobRendererTest, ATinyBitmapIsOnlyErased)
{
    // Too small for a ring, yet the black buffer must still come out white.
    for (const int size : {1, 2}) {
        const KnobPixels k = drawKnob(size, 0.5);
        for (const uint8_t byte : k.rgb)
            EXPECT_EQ(byte, 255);
    }
}

TEST(SimpleKnobRendererTest, ANaNPositionDrawsTheTrackOnly)
{
    const KnobPixels k = drawKnob(64, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(k.count(&KnobPixels::isArcRed), 0);
    // No pointer through the centre either: its end would be NaN.
    EXPECT_EQ(k.at(32, 32).r, 255);
    EXPECT_GT(k.count(&KnobPixels::isTrackGrey), 100);
}

// The pointer runs from the centre to the value's angle on the outer radius,
// also for values outside the range, where no value ring is drawn.
TEST(SimpleKnobRendererTest, ThePointerFollowsTheValueAlsoOutsideTheRange)
{
    struct Case {
        double position;
        double degrees;
        bool arc;
    };
    // Outside the range the angle goes on linearly: 30 + 2.0 * 300 = 630 degrees, which is 270
    // after a full turn, and -0.3 gives -60. At position 0 the arc has no length, so no red is
    // expected there either.
    for (const Case c : {Case{0.0, 30.0, false}, Case{1.0, 330.0, true}, Case{0.6, 210.0, true},
                         Case{2.0, 630.0, false}, Case{-0.3, -60.0, false}}) {
        SCOPED_TRACE(c.position);
        const KnobPixels k = drawKnob(96, c.position);
        const KnobGeometry g = KnobGeometry::forSize(96, 96);
        // A factor of 0.3 stays clear of the ring, whose inner edge lies at half the radius.
        double x = 0, y = 0;
        // Inside the ring only the pointer is drawn: dark on white.
        g.point(degrees(c.degrees), g.radius * 0.3, x, y);
        // The neighbours are read too, since cutting to whole pixels can put the sample beside the
        // darkest part of the line.
        EXPECT_LT(k.darkestNear(x, y), 40) << "pointer";
        // Opposite it stays background.
        g.point(degrees(c.degrees + 180.0), g.radius * 0.3, x, y);
        // With the darkest of the nine pixels at 255, the whole patch is white.
        EXPECT_EQ(k.darkestNear(x, y), 255) << "opposite";
        EXPECT_EQ(k.count(&KnobPixels::isArcRed) > 0, c.arc);
    }
}

} // namespace
