/*
 * Checks the conversions between AggCanvas pixels and wxWidgets images and bitmaps. The tests
 * paint a few known pixels, convert the canvas and read single pixels back, so a swapped channel,
 * a lost alpha or a reversed row order shows. Images are tested without a running toolkit, while
 * bitmaps need the WxAppTest fixtures. Whether an image gets an alpha channel depends on the
 * canvas: the default format has one, Bgr24 does not.
 */
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "screens/pages/AggCanvasImage.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace screens;

namespace {

const Rgba kPaint{10, 20, 30, 200};

TEST(AggCanvasImage, ImageRoundTripKeepsColourAndAlpha)
{
    AggCanvas canvas(3, 2);
    // Fills the middle column of three over both rows, so (1, 1) is painted and (0, 0) stays fully
    // transparent.
    canvas.fillRect(rasterRect(wxRect(1, 0, 1, 2)), kPaint);
    const wxImage image = toImage(canvas);
    ASSERT_TRUE(image.IsOk());
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetRed(1, 1), 10);
    EXPECT_EQ(image.GetGreen(1, 1), 20);
    EXPECT_EQ(image.GetBlue(1, 1), 30);
    EXPECT_EQ(image.GetAlpha(1, 1), 200);
    EXPECT_EQ(image.GetAlpha(0, 0), 0);

    const AggCanvas copy = canvasFromImage(image);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(copy.pixel(x, y), canvas.pixel(x, y));
}

TEST(AggCanvasImage, ImageWithoutAlphaIsOpaqueAndItsMaskTransparent)
{
    wxImage image(2, 1);
    image.SetRGB(0, 0, 1, 2, 3);
    image.SetRGB(1, 0, 9, 9, 9);
    EXPECT_EQ(canvasFromImage(image).pixel(0, 0), (Rgba{1, 2, 3, 255}));
    // The second pixel has exactly the mask colour and turns transparent; the first keeps alpha
    // 255.
    image.SetMaskColour(9, 9, 9);
    const AggCanvas masked = canvasFromImage(image);
    EXPECT_EQ(masked.pixel(0, 0).alpha, 255);
    EXPECT_EQ(masked.pixel(1, 0).alpha, 0);
}

TEST(AggCanvasImage, EmptyCanvasGivesNoImage)
{
    EXPECT_FALSE(toImage(AggCanvas()).IsOk());
    EXPECT_EQ(canvasFromImage(wxImage()).width(), 0);
}

TEST(AggCanvasImage, PageBecomesAnImageWithoutAlpha)
{
    AggCanvas page(2, 1, Rgba{1, 2, 3, 255}, AggCanvas::Format::Bgr24);
    // Paints the right pixel only; the left one keeps the page colour. Red and blue differ in
    // both, which would reveal BGR bytes copied as RGB.
    page.fillRect(1, 0, 2, 1, Rgba{200, 100, 50, 255});
    const wxImage image = toImage(page);
    ASSERT_TRUE(image.IsOk());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.GetRed(0, 0), 1);
    EXPECT_EQ(image.GetBlue(0, 0), 3);
    EXPECT_EQ(image.GetRed(1, 0), 200);
    EXPECT_EQ(image.GetGreen(1, 0), 100);
    EXPECT_EQ(image.GetBlue(1, 0), 50);
}

class AggCanvasBitmap : public zarn::test::WxAppTest<> {};

TEST_F(AggCanvasBitmap, BitmapHasTheSizeAndAlpha)
{
    AggCanvas canvas(6, 3);
    canvas.fillRect(rasterRect(wxRect(0, 0, 2, 3)), Rgba{0, 128, 0, 255});
    const wxBitmap bitmap = toBitmap(canvas);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 6);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    EXPECT_TRUE(bitmap.HasAlpha());
    const wxImage back = bitmap.ConvertToImage();
    EXPECT_EQ(back.GetGreen(1, 1), 128);
    EXPECT_EQ(back.GetAlpha(1, 1), 255);
    // The fill is two pixels wide, so x = 4 lies outside it and has to come back transparent.
    EXPECT_EQ(back.GetAlpha(4, 1), 0);
}

TEST_F(AggCanvasBitmap, TextSampleIsSavedBesideTheBuild)
{
    // SaveFile() fails without a PNG handler. It is added only if missing, and wxImage then owns
    // it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    AggCanvas sample(200, 70, Rgba{250, 250, 245, 255});
    sample.outlineRect(0, 0, 199, 69, Rgba{90, 90, 90, 255});
    AggTextRenderer::FontSpec bold;
    bold.height = bold.width = 22;
    bold.lineSpacing = 24;
    bold.weight = 700;
    ASSERT_TRUE(sample.drawText(u"Vantic 2.3", 8, 6, bold, Rgba{200, 30, 30, 255}));
    AggTextRenderer::FontSpec italic;
    italic.height = italic.width = 14;
    italic.lineSpacing = 16;
    italic.italic = true;
    italic.wrap = true;
    ASSERT_TRUE(sample.drawText(u"wrapped italic text", 8, 36, italic, Rgba{20, 20, 120, 255}, 180));
    // The path is relative, so the sample lands in the working directory of the test run.
    EXPECT_TRUE(toImage(sample).SaveFile("AggTextRenderer-sample.png", wxBITMAP_TYPE_PNG));
}

TEST(AggCanvasImage, BorrowedBottomUpRowsConvertInRowOrder)
{
    // Two rows of one pixel, padded to 4 bytes, stored bottom-up.
    uint8_t memory[8] = {3, 2, 1, 0, 30, 20, 10, 0};
    AggCanvas page;
    // The negative stride makes the last stored row the top one: bytes 30, 20, 10 are blue, green,
    // red of image row 0, and 3, 2, 1 those of row 1. The fourth byte of each row is padding.
    page.attach(memory, 1, 2, -4);
    const wxImage image = toImage(page);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetRed(0, 0), 10);
    EXPECT_EQ(image.GetRed(0, 1), 1);
}

// Drawing into a bitmap needs the toolkit running.
class AggCanvasImageWxTest : public zarn::test::WxAppTest<> {};

TEST_F(AggCanvasImageWxTest, OpaqueCopyWithoutAMaskIsOpaque)
{
    AggCanvas half(3, 2, Rgba{200, 100, 50, 120});
    const wxBitmap source = toBitmap(half);
    const wxBitmap copy = opaqueCopy(source);
    ASSERT_TRUE(copy.IsOk());
    EXPECT_EQ(copy.GetSize(), source.GetSize());
    // The copy still has an alpha channel; each pixel's 120 is replaced by 255 rather than the
    // channel dropped.
    EXPECT_EQ(copy.GetDepth(), 32);
    const wxImage image = copy.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.GetAlpha(x, y), 255);
    EXPECT_FALSE(opaqueCopy(wxBitmap()).IsOk());
}

} // namespace
