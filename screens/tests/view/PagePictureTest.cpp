// The kept page picture: it paints what the page bitmap converted whole
// paints, at every zoom, and tells which pixels an update changed.
#include <screens/view/PagePicture.h>
#include <screens/view/ViewPaintContext.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "platform/raster/AggCanvas.h"
#include "screens/pages/AggCanvasImage.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

using namespace screens::view;
using zarn::raster::AggCanvas;

namespace {

class PagePictureTest : public zarn::test::WxAppTest<> {};

// A page with a gradient, a shape and a lone pixel: every scaling shows in it.
AggCanvas pagePictureCanvas()
{
    // Bgr24 has no alpha byte, which is the kind of canvas that PagePicture::update takes; an
    // Rgba32 one makes it throw.
    AggCanvas canvas(64, 48, zarn::Rgba{0, 0, 0, 255}, AggCanvas::Format::Bgr24);
    // Each colour channel stays within a byte over the 64 x 48 canvas: red ends at 63 * 4 = 252,
    // green at 47 * 5 = 235 and blue falls to 255 - 63 * 3 = 66. Neighbouring pixels therefore
    // differ without wrapping, and a shift by one pixel changes bytes.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            canvas.fillRect({x, y, 1, 1}, zarn::Rgba{uint8_t(x * 4), uint8_t(y * 5), uint8_t(255 - x * 3), 255});
    canvas.fillEllipse(30, 20, 12, 9, zarn::Rgba{250, 240, 10, 255});
    canvas.fillRect({5, 40, 1, 1}, zarn::Rgba{255, 255, 255, 255});
    return canvas;
}

// Runs the given drawing on a fresh bitmap under one scale and offset, so that two calls with
// equal numbers differ only in what the callback draws.
wxImage pagePicturePainted(double scale, double offset, const std::function<void(ViewPaintContext&)>& draw)
{
    // At the largest zoom used, 2.5, the page spans 3 to 163 across and 3 to 123 down, so the
    // right edge of this bitmap also cuts the painting.
    wxBitmap bitmap(160, 130, 24);
    {
        // The inner block ends the context and then the DC before the pixels are read, since a
        // bitmap should not be read while it is selected into a DC.
        wxMemoryDC dc(bitmap);
        ViewPaintContext context(dc);
        context.clear(wxColour(90, 90, 90));
        context.setTransform(scale, offset, offset);
        draw(context);
        context.resetTransform();
    }
    return bitmap.ConvertToImage();
}

TEST_F(PagePictureTest, PaintsWhatTheWholeConvertedBitmapPaintsAtEveryZoom)
{
    const AggCanvas canvas = pagePictureCanvas();
    PagePicture picture;
    picture.update(canvas, wxRect(0, 0, canvas.width(), canvas.height()));
    const wxBitmap whole = screens::toBitmap(canvas);
    // Whole, fractional and shrinking scales are all here because each picks source pixels
    // differently.
    for (const double scale : {1.0, 2.0, 1.5, 0.75, 2.5}) {
        SCOPED_TRACE(scale);
        const wxImage expected =
            pagePicturePainted(scale, 3, [&](ViewPaintContext& context) { context.drawBitmap(whole); });
        const wxImage painted =
            pagePicturePainted(scale, 3, [&](ViewPaintContext& context) { context.drawPicture(picture); });
        ASSERT_EQ(painted.GetSize(), expected.GetSize());
        // wxImage keeps three bytes per pixel, without row padding. The size check before it keeps
        // the loop inside both buffers.
        const size_t bytes = size_t(expected.GetWidth()) * size_t(expected.GetHeight()) * 3;
        size_t differing = 0;
        // Counting instead of stopping at the first mismatch lets a failure tell how far the two
        // paintings are apart.
        for (size_t i = 0; i < bytes; ++i)
            differing += painted.GetData()[i] != expected.GetData()[i];
        EXPECT_EQ(differing, 0u);
    }
    // Contexts that cairo does not draw take the picture as a bitmap.
    const wxImage fallback = picture.bitmap().ConvertToImage();
    const wxImage converted = whole.ConvertToImage();
    ASSERT_EQ(fallback.GetSize(), converted.GetSize());
    EXPECT_EQ(0, memcmp(fallback.GetData(), converted.GetData(), size_t(canvas.width()) * canvas.height() * 3));
}

TEST_F(PagePictureTest, UpdatesAnswerTheBoundsOfTheChangedPixels)
{
    AggCanvas canvas = pagePictureCanvas();
    PagePicture picture;
    const wxRect all(0, 0, canvas.width(), canvas.height());
    struct Step {
        const char* what;
        std::function<void()> change;
        wxRect area;
        wxRect changed;
    };
    // The steps share one canvas and one picture, so their order matters: each starts from what
    // the earlier ones left. The first answers the whole page although its area is one pixel,
    // because the picture is still empty.
    const Step steps[] = {
        {"first picture", [] {}, wxRect(0, 0, 1, 1), all},
        {"nothing changed", [] {}, all, wxRect()},
        {"two pixels", [&] {
             // The answer is one rectangle round both pixels: x 10 to 20 and y 7 to 12 give (10,
             // 7, 11, 6).
             canvas.fillRect({10, 12, 1, 1}, zarn::Rgba{1, 2, 3, 255});
             canvas.fillRect({20, 7, 1, 1}, zarn::Rgba{1, 2, 3, 255});
         },
         all, wxRect(10, 7, 11, 6)},
        {"outside the area", [&] { canvas.fillRect({50, 40, 2, 2}, zarn::Rgba{9, 9, 9, 255}); }, wxRect(0, 0, 40, 40),
         wxRect()},
        {"then inside it", [] {}, wxRect(45, 35, 100, 100), wxRect(50, 40, 2, 2)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(picture.update(canvas, step.area), step.changed);
        EXPECT_EQ(picture.size(), all.GetSize());
    }
    // Another size is taken whole.
    const AggCanvas smaller(8, 6, zarn::Rgba{0, 0, 0, 255}, AggCanvas::Format::Bgr24);
    EXPECT_EQ(picture.update(smaller, wxRect(0, 0, 1, 1)), wxRect(0, 0, 8, 6));
    EXPECT_EQ(picture.size(), wxSize(8, 6));
}

TEST_F(PagePictureTest, RefusesPicturesWithAlpha)
{
    PagePicture picture;
    // The pixels are opaque here, so it is the format that is refused and not the colours. The
    // picture stays not ok after the throw.
    const AggCanvas canvas(4, 4, zarn::Rgba{0, 0, 0, 255}, AggCanvas::Format::Rgba32);
    EXPECT_THROW(picture.update(canvas, wxRect(0, 0, 4, 4)), std::invalid_argument);
    EXPECT_FALSE(picture.isOk());
}

} // namespace
