/*
 * Draws small shapes through a wxGraphicsContext-based renderer into bitmaps and reads single
 * pixels back. A drawing runs from begin(bitmap), which opens the graphics context, through brush,
 * pen, clip and origin settings to end(), which closes it; pixels are read after end(). One
 * renderer can be begun again on the same bitmap, and it can measure text with no target at all.
 * The last test compares those measurements with two metrics helpers that serve axis ticks.
 */
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/gui/wx/chart/ChartAxisTickGenMetrics.h"
#include "zarn/gui/wx/chart/ChartRendererGC.h"

#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn::gui::wx;
using zarn::Rgba;
using zarn::String;

namespace {

class ChartRendererGCTest : public zarn::test::WxAppTest<> {};

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// Converts the whole bitmap on each call, which is affordable at these sizes of at most 60 by 40
// pixels.
wxColour chartPixelAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST_F(ChartRendererGCTest, PenWidthsAreWholePixels)
{
    ChartRendererGC renderer;
    // Widths are cut, not rounded: 2.9 gives 2 and 0.5 gives 0. The pen checks after the loop look
    // at the pen left by the last pair.
    for (const auto& [width, expected] : {std::pair{2.0, 2}, {2.9, 2}, {1.0, 1}, {0.5, 0}}) {
        renderer.setPen(kRed, width);
        EXPECT_EQ(renderer.pen().GetWidth(), expected) << width;
    }
    EXPECT_EQ(renderer.pen().GetJoin(), wxJOIN_MITER);
    EXPECT_EQ(renderer.pen().GetCap(), wxCAP_PROJECTING);
    EXPECT_EQ(renderer.pen().GetColour(), *wxRED);
}

TEST_F(ChartRendererGCTest, ShapesAfterTextDrawWithTheirOwnPenAndBrush)
{
    wxBitmap bitmap(60, 40, 24);
    ChartRendererGC renderer;
    renderer.begin(bitmap);
    ASSERT_NE(renderer.graphicsContext(), nullptr);
    EXPECT_EQ(renderer.size(), wxSize(60, 40));
    renderer.setBrush(kWhite);
    renderer.clear();
    renderer.setFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT), kBlack);
    renderer.drawText(String(u"Hi"), wxPoint2DDouble(2, 2));
    // The order is the point of this test: text is drawn between two brush settings, and the fill
    // and the line that follow must use the brush and pen set after it.
    renderer.setBrush(kRed);
    renderer.fillRectangle(30, 10, 10, 10);
    renderer.setPen(kBlue, 1.0);
    renderer.drawLine(wxPoint(0, 35), wxPoint(60, 35));
    renderer.end();
    EXPECT_EQ(renderer.graphicsContext(), nullptr);

    EXPECT_EQ(chartPixelAt(bitmap, 35, 15), *wxRED) << "the fill after the text";
    EXPECT_EQ(chartPixelAt(bitmap, 10, 35), *wxBLUE) << "a crisp one-pixel line on the DC";
    // One row above the line must stay pure white. A line spread over two rows by antialiasing
    // would tint this pixel or dull the blue one below.
    EXPECT_EQ(chartPixelAt(bitmap, 10, 34), *wxWHITE);
    EXPECT_EQ(chartPixelAt(bitmap, 55, 5), *wxWHITE);
}

TEST_F(ChartRendererGCTest, PolylinesStayOpen)
{
    wxBitmap bitmap(40, 40, 24);
    ChartRendererGC renderer;
    renderer.begin(bitmap);
    renderer.setBrush(kWhite);
    renderer.clear();
    renderer.setPen(kRed, 2.0);
    // The points form a V with its tip at (20, 35). A closing segment would run along y = 5 from x
    // = 35 to x = 5 and colour the pixel (20, 5).
    const wxPoint2DDouble v[] = {{5, 5}, {20, 35}, {35, 5}};
    renderer.strokePolyline(v, 3);
    renderer.end();
    EXPECT_EQ(chartPixelAt(bitmap, 20, 34), *wxRED);
    EXPECT_EQ(chartPixelAt(bitmap, 20, 5), *wxWHITE) << "no segment back to the start";

    // A curve of one point (its start is its end) draws nothing.
    zarn::test::WxAssertCounter asserts;
    renderer.begin(bitmap);
    // Counts 0 and 1 are too few for a segment or an area; each call must return without raising a
    // wxWidgets assertion.
    for (size_t count : {size_t{0}, size_t{1}}) {
        renderer.strokePolyline(v, count);
        renderer.strokeLines(v, count);
        renderer.fillPolygon(v, count);
        renderer.drawPolygon(v, count);
    }
    renderer.end();
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(ChartRendererGCTest, ClipAndOrigin)
{
    wxBitmap bitmap(40, 40, 24);
    ChartRendererGC renderer;
    renderer.begin(bitmap);
    renderer.setBrush(kWhite);
    renderer.clear();
    renderer.setClip(wxRect(0, 0, 10, 10));
    EXPECT_EQ(renderer.clipRect, wxRect(0, 0, 10, 10));
    renderer.setBrush(kRed);
    renderer.fillRectangle(0, 0, 40, 40);
    // A new clip replaces the old one instead of being cut with it: the blue squares below lie
    // outside the first 10 by 10 clip and must still appear.
    renderer.setClip(wxRect(0, 0, 40, 40));
    // The base class's origin does nothing; the graphics context's moves.
    renderer.ChartRenderer::setOrigin(20, 20);
    renderer.setBrush(kBlue);
    renderer.fillRectangle(0, 30, 4, 4);
    renderer.setOrigin(20, 0);
    // With the origin at (20, 0) this covers x 20 to 23 and y 20 to 23, so (21, 21) turns blue
    // while (1, 21), its place without the origin, stays white.
    renderer.fillRectangle(0, 20, 4, 4);
    renderer.end();

    EXPECT_EQ(chartPixelAt(bitmap, 5, 5), *wxRED);
    EXPECT_EQ(chartPixelAt(bitmap, 15, 15), *wxWHITE) << "outside the clip";
    EXPECT_EQ(chartPixelAt(bitmap, 1, 31), *wxBLUE);
    EXPECT_EQ(chartPixelAt(bitmap, 21, 21), *wxBLUE);
    EXPECT_EQ(chartPixelAt(bitmap, 1, 21), *wxWHITE);
}

TEST_F(ChartRendererGCTest, MeasuresTextWithAndWithoutATarget)
{
    ChartRendererGC renderer;
    renderer.setFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT), kBlack);
    // Measured before any begin(), so there is no graphics context yet and size() is still zero.
    const wxSize idle = renderer.textExtent(String(u"0000"));
    EXPECT_GT(idle.x, 0);
    EXPECT_GT(renderer.textHeight(), 0);
    EXPECT_EQ(renderer.size(), wxSize(0, 0));

    wxBitmap bitmap(20, 20, 24);
    renderer.begin(bitmap);
    // One pixel of difference is allowed between measuring with and without a target.
    EXPECT_NEAR(renderer.textExtent(String(u"0000")).x, idle.x, 1);
    renderer.end();

    ChartAxisTickGenMetrics metrics;
    metrics.renderer = &renderer;
    metrics.begin();
    EXPECT_EQ(metrics.textExtent(String(u"0000")).width, renderer.textExtent(String(u"0000")).x);
    metrics.end();

    AxisTickGenMetricsWxFont fontMetrics(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int outside = fontMetrics.textExtent(String(u"00")).width;
    EXPECT_GT(outside, 0);
    fontMetrics.begin();
    EXPECT_EQ(fontMetrics.textExtent(String(u"00")).width, outside);
    fontMetrics.end();
}
