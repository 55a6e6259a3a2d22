// The zoomed page's paint context: coordinate conversions, the outline's
// phase and pens, and a picture drawn scaled on a memory context (saved as a
// PNG beside the build).
#include <screens/view/ViewPaintContext.h>

#include <screens/selection/OutlinePolygon.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>

using namespace screens::view;

namespace {

class ViewPaintContextTest : public zarn::test::WxAppTest<> {};

std::string viewPixel(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}
std::string viewCss(const wxColour& colour) { return colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString(); }

TEST(ViewTransform, ConvertsPagePaintedAndWindowCoordinates)
{
    ViewTransform view;
    view.scale = 2.5;
    view.offsetX = 10;
    view.offsetY = 7;
    view.scrollOrigin = wxPoint(-32, -16);
    EXPECT_EQ(view.pageToPainted(wxRect(3, 4, 5, 6)), wxRect(17, 17, 12, 15));
    EXPECT_EQ(view.pageToWindow(wxRect(3, 4, 5, 6)), wxRect(-15, 1, 12, 15));
    // The window point of a page point comes back to it.
    EXPECT_EQ(view.windowToPage(wxPoint(-15, 1)), wxPoint(2, 4));
    EXPECT_EQ(view.windowToPage(wxPoint(-14, 1)), wxPoint(3, 4));
    EXPECT_EQ(view.windowToPage(wxRect(-15, 1, 25, 10)), wxRect(2, 4, 10, 4));
}

TEST(OutlinePens, PhaseMovesOnePixelEvery75Milliseconds)
{
    EXPECT_EQ(OutlinePens::phaseAt(0), 0);
    EXPECT_EQ(OutlinePens::phaseAt(74), 0);
    EXPECT_EQ(OutlinePens::phaseAt(75), 1);
    EXPECT_EQ(OutlinePens::phaseAt(300 * 16384), 0);
    OutlinePens pens;
    EXPECT_EQ(pens.solid.GetColour(), wxColour(102, 102, 102));
    EXPECT_EQ(pens.dashed.GetColour(), wxColour(204, 204, 204));
    EXPECT_EQ(pens.dashed.GetStyle(), wxPENSTYLE_USER_DASH);
    // Four drawn, four left out, whatever the phase: the phase moves where
    // the broken line starts.
    wxDash* dashes = nullptr;
    pens.setPhase(1);
    EXPECT_EQ(pens.phase, 1);
    ASSERT_EQ(pens.dashed.GetDashes(&dashes), 2);
    EXPECT_EQ(dashes[0], 4);
    EXPECT_EQ(dashes[1], 4);
}

// The light dashes start at the phase point and run round the corners: a
// phase of 3 moves them on along the top edge to the polygon's start, and a
// phase of the outline's width moves the top edge's dashes to the right edge.
TEST_F(ViewPaintContextTest, TheBrokenLineMarchesWithThePhase)
{
    const wxColour light(204, 204, 204);
    // The gauge (10, 10, 40, 20) gets its outline at (9, 9, 42, 22).
    auto draw = [](int phase) {
        wxBitmap target(70, 50, 24);
        wxMemoryDC dc(target);
        ViewPaintContext context(dc);
        context.clear(wxColour(0, 0, 0));
        context.pens().setPhase(phase);
        context.drawOutline(wxRect(10, 10, 40, 20));
        dc.SelectObject(wxNullBitmap);
        return target.ConvertToImage();
    };
    auto lightAt = [&](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == light;
    };
    const wxImage still = draw(0);
    const wxImage moved = draw(3);
    // Where the phase point lies on the top edge: 3 steps along its 42, on
    // the 41 pixels from corner to corner, truncated.
    const int shift = OutlinePolygon({9, 9, 42, 22}, 3).points()[0].x - 9;
    ASSERT_EQ(shift, 2);
    int lightPixels = 0;
    for (int x = 13; x < 45; ++x) {
        EXPECT_EQ(lightAt(moved, x + shift, 9), lightAt(still, x, 9)) << x;
        lightPixels += lightAt(still, x, 9);
    }
    // Dashes and gaps take turns (four and four; the rasteriser gives a
    // horizontal dash its end pixel too), in whole pixels: every pixel of the
    // edge is dark or light.
    EXPECT_GE(lightPixels, 14);
    EXPECT_LE(lightPixels, 21);
    for (int x = 9; x <= 50; ++x)
        EXPECT_TRUE(lightAt(still, x, 9) || still.GetRed(x, 9) == 102) << x;
    // Started at the top-right corner, the right edge (x = 50) runs as the
    // top edge runs from the top-left one.
    const wxImage corner = draw(42);
    for (int i = 3; i < 18; ++i)
        EXPECT_EQ(lightAt(corner, 50, 9 + i), lightAt(still, 9 + i, 9)) << i;
    EXPECT_TRUE(zarn::test::saveBitmapPng(wxBitmap(moved), wxS("ViewPaintContext-march")));
}

TEST_F(ViewPaintContextTest, DrawsThePictureScaledAndTheOutline)
{
    wxBitmap page(20, 10, 24);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    wxBitmap target(100, 60, 24);
    {
        wxMemoryDC dc(target);
        ViewPaintContext context(dc);
        context.clear(wxColour(0, 0, 255));
        context.setTransform(2.0, 10.0, 5.0);
        EXPECT_EQ(context.scale(), 2.0);
        context.drawBitmap(page);
        context.resetTransform();
        EXPECT_EQ(context.scale(), 1.0);
        ViewTransform view;
        view.scale = 2.0;
        view.offsetX = 10;
        view.offsetY = 5;
        context.drawOutline(view.pageToPainted(wxRect(2, 2, 5, 3)));
        // A gauge without area gets no outline.
        context.drawOutline(view.pageToPainted(wxRect(15, 7, 0, 0)));
    }
    EXPECT_TRUE(zarn::test::saveBitmapPng(target, wxS("ViewPaintContext")));
    EXPECT_EQ(viewPixel(target, 5, 3), viewCss(wxColour(0, 0, 255)));
    EXPECT_EQ(viewPixel(target, 12, 8), viewCss(wxColour(255, 0, 0)));
    EXPECT_EQ(viewPixel(target, 48, 23), viewCss(wxColour(255, 0, 0)));
    EXPECT_EQ(viewPixel(target, 51, 26), viewCss(wxColour(0, 0, 255)));
    // The outline sits one pixel outside the gauge (13, 8): dark under light dashes.
    const std::string edge = viewPixel(target, 13, 11);
    EXPECT_TRUE(edge == viewCss(wxColour(102, 102, 102)) || edge == viewCss(wxColour(204, 204, 204))) << edge;
    EXPECT_EQ(viewPixel(target, 40, 40), viewCss(wxColour(0, 0, 255)));
    EXPECT_EQ(viewPixel(target, 39, 23), viewCss(wxColour(255, 0, 0)));
}

} // namespace
