/*
 * Draws on canvases a few pixels wide and compares the result pixel by pixel. The table-driven
 * cases go through picture(), which turns a canvas into rows of characters, so a failed case
 * prints as a shape that can be read. The single tests cover what a shape can't show: stored
 * against blended colours, rounding and saturation, the canvas without pixels, refused sizes, and
 * the way to wxImage and back. The test that makes a wxBitmap runs on the wx application fixture,
 * the others on plain gtest.
 */
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>

#include <climits>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/icons/AggCanvas.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// picture() compares all four channels with this value, so a pixel of zero alpha that still holds
// some colour counts as painted.
const Rgba kClear{0, 0, 0, 0};
// Four different channel values, so that swapped channels show up. The alpha is below 255, so a
// fill that blended would leave other numbers than one that stores.
const Rgba kPaint{10, 20, 30, 200};

// The canvas as rows of '#' (painted) and '.' (still clear).
std::vector<std::string> picture(const AggCanvas& canvas)
{
    // The outer loop runs over y, so the first string is the top row. A canvas without pixels
    // gives an empty vector.
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.width(); ++x)
            row += canvas.pixel(x, y) == kClear ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// The name ends up in the gtest case name, so it must be unique within its table and hold only
// letters, digits or underscores. The expected rows fit the 5 by 4 canvas of the test.
struct FillCase {
    const char* name;
    wxRect rect;
    std::vector<std::string> expected;
};

class AggCanvasFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(AggCanvasFill, FillsOnlyTheClippedRectangle)
{
    AggCanvas canvas(5, 4);
    canvas.fillRect(GetParam().rect, kPaint);
    EXPECT_EQ(picture(canvas), GetParam().expected);
}

// LeftAndAbove covers columns -2 to 1 and rows -1 to 1, of which columns 0 and 1 and rows 0 and 1
// remain. NegativeSize reaches back from its origin and leaves the origin out: from 4,3 with size
// -2,-2 it paints columns 2 and 3, rows 1 and 2. In NearIntLimits the right edge would be
// 2147483600 + 100, which is 53 above INT_MAX, so the clipping can't rest on a plain int sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, AggCanvasFill,
    ::testing::Values(FillCase{"Inside", wxRect(1, 1, 2, 2), {".....", ".##..", ".##..", "....."}},
                      FillCase{"LeftAndAbove", wxRect(-2, -1, 4, 3), {"##...", "##...", ".....", "....."}},
                      FillCase{"NegativeSize", wxRect(4, 3, -2, -2), {".....", "..##.", "..##.", "....."}},
                      FillCase{"RightAndBelow", wxRect(3, 2, 10, 10), {".....", ".....", "...##", "...##"}},
                      FillCase{"ZeroWidth", wxRect(1, 1, 0, 3), {".....", ".....", ".....", "....."}},
                      FillCase{"Outside", wxRect(6, 0, 3, 3), {".....", ".....", ".....", "....."}},
                      FillCase{"Whole", wxRect(-100, -100, 1000, 1000), {"#####", "#####", "#####", "#####"}},
                      FillCase{"NearIntLimits", wxRect(2147483600, 0, 100, 2), {".....", ".....", ".....", "....."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AggCanvas, FillOverwritesWithoutBlending)
{
    // The third argument is the colour the new canvas is filled with, here opaque white, over
    // which a blended kPaint would come out lighter than the stored one.
    AggCanvas canvas(2, 1, Rgba{255, 255, 255, 255});
    canvas.fillRect(wxRect(0, 0, 1, 1), kPaint);
    EXPECT_EQ(canvas.pixel(0, 0), kPaint);
    EXPECT_EQ(canvas.pixel(1, 0), (Rgba{255, 255, 255, 255}));
}

// The larger corner is not painted: 1,1 to 3,3 gives columns 1 and 2 and rows 1 and 2. The corners
// of outlineRect count differently, see OutlineCase.
struct CornerCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<std::string> expected;
};

class AggCanvasCornerFill : public ::testing::TestWithParam<CornerCase> {};

TEST_P(AggCanvasCornerFill, FillsBetweenTheCornersInEitherOrder)
{
    const CornerCase& c = GetParam();
    AggCanvas canvas(5, 4);
    canvas.fillRect(c.x1, c.y1, c.x2, c.y2, kPaint);
    EXPECT_EQ(picture(canvas), c.expected);
    // A second canvas, because pixels left from the first fill would hide a swapped call that
    // painted nothing.
    AggCanvas swapped(5, 4);
    swapped.fillRect(c.x2, c.y2, c.x1, c.y1, kPaint);
    EXPECT_EQ(picture(swapped), c.expected);
}

// Clipped keeps columns 0 and 1 and rows 2 and 3 of its span. In IntLimits the distance between
// the corners does not fit an int, so the corners have to be clipped before any width is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, AggCanvasCornerFill,
    ::testing::Values(CornerCase{"Inside", 1, 1, 3, 3, {".....", ".##..", ".##..", "....."}},
                      CornerCase{"Clipped", -5, 2, 2, 99, {".....", ".....", "##...", "##..."}},
                      CornerCase{"Outside", 6, 0, 9, 3, {".....", ".....", ".....", "....."}},
                      CornerCase{"IntLimits", INT_MIN, INT_MIN, INT_MAX, INT_MAX,
                                 {"#####", "#####", "#####", "#####"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AggCanvas, BlendColumnTouchesOneColumn)
{
    AggCanvas canvas(3, 2, Rgba{100, 100, 100, 255});
    // The result tells whether the column exists, not whether a pixel changed: a colour with zero
    // alpha still gives true.
    EXPECT_TRUE(canvas.blendColumn(1, Rgba{1, 2, 3, 0}));
    EXPECT_EQ(canvas.pixel(1, 0), (Rgba{100, 100, 100, 255}));
    // The 8 and the 62 in the sum below are products divided by 255 and rounded: 10 * 200 / 255 =
    // 7.8, 200 * 200 / 255 = 156.9, then 100 * 157 / 255 = 61.6.
    EXPECT_TRUE(canvas.blendColumn(1, kPaint));
    EXPECT_EQ(canvas.pixel(0, 1), (Rgba{100, 100, 100, 255}));
    EXPECT_EQ(canvas.pixel(2, 0), (Rgba{100, 100, 100, 255}));
    // 100 + mul(10, 200) - mul(100, mul(200, 200)) = 100 + 8 - 62.
    EXPECT_EQ(canvas.pixel(1, 0).red, 46);
    EXPECT_EQ(canvas.pixel(1, 1), canvas.pixel(1, 0));
    // With full alpha the old value cancels out: 100 + 9 - 100 = 9.
    EXPECT_TRUE(canvas.blendColumn(0, Rgba{9, 8, 7, 255}));
    EXPECT_EQ(canvas.pixel(0, 1), (Rgba{9, 8, 7, 255}));
}

TEST(AggCanvas, BlendColumnSaturatesAndRefusesOutsideColumns)
{
    AggCanvas canvas(2, 1, Rgba{255, 255, 255, 255});
    // 255 + 128 - 64 would wrap a byte.
    EXPECT_TRUE(canvas.blendColumn(0, Rgba{255, 255, 255, 128}));
    // The sum is 319, which a byte would keep as 63.
    EXPECT_EQ(canvas.pixel(0, 0), (Rgba{255, 255, 255, 255}));
    // Column 1 was never a target, so it must equal that of a canvas nobody drew on, also after
    // the refused calls.
    const AggCanvas before = [] { return AggCanvas(2, 1, Rgba{255, 255, 255, 255}); }();
    EXPECT_FALSE(canvas.blendColumn(-1, kPaint));
    // Columns run from 0 to width - 1, so on this canvas 2 is the first one past the end.
    EXPECT_FALSE(canvas.blendColumn(2, kPaint));
    EXPECT_EQ(canvas.pixel(1, 0), before.pixel(1, 0));
    AggCanvas empty;
    EXPECT_FALSE(empty.blendColumn(0, kPaint));
}

// Both corners belong to the outline: 0,0 to 3,2 draws four columns by three rows around two clear
// pixels.
struct OutlineCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<std::string> expected;
};

class AggCanvasOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(AggCanvasOutline, DrawsTheEdgesInside)
{
    const OutlineCase& c = GetParam();
    AggCanvas canvas(5, 4);
    canvas.outlineRect(c.x1, c.y1, c.x2, c.y2, kPaint);
    EXPECT_EQ(picture(canvas), c.expected);
}

// An edge outside the canvas is dropped, not moved to the border. In BeyondRightAndBottom the
// right and bottom edges lie at 9, so only row 1 and column 1 are drawn, from pixel 1,1 on. When
// the corners coincide, one pixel remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, AggCanvasOutline,
    ::testing::Values(OutlineCase{"Inside", 0, 0, 3, 2, {"####.", "#..#.", "####.", "....."}},
                      OutlineCase{"CornersSwapped", 3, 2, 0, 0, {"####.", "#..#.", "####.", "....."}},
                      // Left and top edges lie outside: only the right column and bottom row.
                      OutlineCase{"PartlyOutside", -2, -3, 2, 1, {"..#..", "###..", ".....", "....."}},
                      OutlineCase{"BeyondRightAndBottom", 1, 1, 9, 9, {".....", ".####", ".#...", ".#..."}},
                      OutlineCase{"OnePixel", 2, 2, 2, 2, {".....", ".....", "..#..", "....."}},
                      OutlineCase{"WhollyOutside", 6, 5, 9, 9, {".....", ".....", ".....", "....."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AggCanvas, EmptySurfaceIgnoresDrawing)
{
    // A default canvas has no pixels, so each drawing call has to return without touching any, and
    // toImage() gives an image that is not IsOk().
    AggCanvas canvas;
    canvas.fillRect(wxRect(0, 0, 5, 5), kPaint);
    canvas.outlineRect(0, 0, 5, 5, kPaint);
    canvas.clear(kPaint);
    EXPECT_EQ(canvas.width(), 0);
    EXPECT_FALSE(canvas.toImage().IsOk());
}

TEST(AggCanvas, RefusesImpossibleSizes)
{
    EXPECT_THROW(AggCanvas(-1, 4), Exception);
    // The product is 2^40 pixels, which is 0 in 32-bit arithmetic, so a check made on such a
    // product would let this size through.
    EXPECT_THROW(AggCanvas(1 << 20, 1 << 20), Exception);
}

TEST(AggCanvas, ImageRoundTripKeepsColourAndAlpha)
{
    AggCanvas canvas(3, 2);
    canvas.fillRect(wxRect(1, 0, 1, 2), kPaint);
    const wxImage image = canvas.toImage();
    ASSERT_TRUE(image.IsOk());
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetRed(1, 1), 10);
    EXPECT_EQ(image.GetGreen(1, 1), 20);
    EXPECT_EQ(image.GetBlue(1, 1), 30);
    EXPECT_EQ(image.GetAlpha(1, 1), 200);
    EXPECT_EQ(image.GetAlpha(0, 0), 0);

    // The clear pixels have to come back with zero colour as well as zero alpha, or picture()
    // would show them as painted.
    const AggCanvas copy(image);
    EXPECT_EQ(picture(copy), picture(canvas));
    EXPECT_EQ(copy.pixel(1, 1), kPaint);
}

TEST(AggCanvas, ImageWithoutAlphaIsOpaqueAndItsMaskTransparent)
{
    wxImage image(2, 1);
    image.SetRGB(0, 0, 1, 2, 3);
    image.SetRGB(1, 0, 9, 9, 9);
    // Checked before the mask is set, so that this result depends on the missing alpha alone.
    EXPECT_EQ(AggCanvas(image).pixel(0, 0), (Rgba{1, 2, 3, 255}));
    // The mask names the colour of the second pixel, which becomes transparent; the first keeps
    // full alpha.
    image.SetMaskColour(9, 9, 9);
    const AggCanvas masked(image);
    EXPECT_EQ(masked.pixel(0, 0).alpha, 255);
    EXPECT_EQ(masked.pixel(1, 0).alpha, 0);
}

class AggCanvasBitmap : public zarn::test::WxAppTest<> {};

TEST_F(AggCanvasBitmap, BitmapHasTheSizeAndAlpha)
{
    AggCanvas canvas(6, 3);
    // The alpha is full because some platforms keep bitmap colours multiplied by alpha, and only
    // then is 128 sure to come back exactly.
    canvas.fillRect(wxRect(0, 0, 2, 3), Rgba{0, 128, 0, 255});
    const wxBitmap bitmap = canvas.toBitmap();
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 6);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    EXPECT_TRUE(bitmap.HasAlpha());
    const wxImage back = bitmap.ConvertToImage();
    EXPECT_EQ(back.GetGreen(1, 1), 128);
    EXPECT_EQ(back.GetAlpha(1, 1), 255);
    EXPECT_EQ(back.GetAlpha(4, 1), 0);
}

} // namespace
