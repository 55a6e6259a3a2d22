/*
 * Checks that SVG text and single paths become pixels of the right place, size and opacity. A test
 * loads a document or adds paths, renders into a rectangle of a bitmap and reads the result back
 * as a wxImage. The drawing's box comes from the view box, the width and height, bounds set by
 * hand or the shapes themselves, and is scaled evenly and centred in the target. Most bitmaps
 * start fully transparent, so alpha above zero there was put down by render.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstring>
#include <string>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/icons/SvgDrawing.h"
#include "zarn/markup/SvgDocument.h"

#include "vantic/resources/iconResources.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class SvgDrawingTest : public zarn::test::WxAppTest<> {};

// A transparent bitmap with alpha.
wxBitmap clearBitmap(int width, int height)
{
    wxImage image(width, height);
    // InitAlpha makes every pixel opaque, so the channel has to be zeroed afterwards.
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, size_t(width) * size_t(height));
    return wxBitmap(image, 32);
}

// Holds ints so that one assertion compares all four channels and a failure prints numbers;
// unsigned char values would go to the stream as characters.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << '(' << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ')';
}

Pixel at(const wxImage& image, int x, int y)
{
    // GetAlpha may only be called on an image with an alpha channel; one without counts as opaque.
    return Pixel{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
                 image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

// Rows (or columns) in which any pixel is painted.
std::vector<bool> paintedRows(const wxImage& image, bool columns = false)
{
    // The outer index i runs over the rows or columns asked for, j along each; for columns i is x,
    // for rows i is y. One pixel with any alpha marks the line. The image must have an alpha
    // channel, as GetAlpha is called without a check.
    const int lines = columns ? image.GetWidth() : image.GetHeight();
    const int length = columns ? image.GetHeight() : image.GetWidth();
    std::vector<bool> painted(size_t(lines), false);
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < length; ++j)
            if ((columns ? image.GetAlpha(i, j) : image.GetAlpha(j, i)) != 0)
                painted[size_t(i)] = true;
    return painted;
}

constexpr Pixel kRedPixel{255, 0, 0, 255};

} // namespace

TEST_F(SvgDrawingTest, AWideViewBoxIsScaledAndCentredVertically)
{
    auto drawing = SvgDrawing::create();
    const std::string text = "<svg viewBox='0 0 100 50'><rect width='100' height='50' fill='red'/></svg>";
    drawing->load(text);
    EXPECT_EQ(drawing->source(), text);
    const SvgDrawing::Bounds b = drawing->bounds();
    EXPECT_EQ(b.width, 100);
    EXPECT_EQ(b.height, 50);

    wxBitmap bitmap = clearBitmap(32, 32);
    drawing->render(bitmap, wxRect(0, 0, 32, 32), 1.0);
    EXPECT_TRUE(bitmap.HasAlpha());
    const wxImage image = bitmap.ConvertToImage();
    // Scale 0.32: 32 x 16 pixels, 8 rows free above and below.
    const std::vector<bool> rows = paintedRows(image);
    for (int y = 0; y < 32; ++y)
        EXPECT_EQ(rows[size_t(y)], y >= 8 && y < 24) << y;
    // Opposite corners of the painted area, at full colour: the edges fall on whole pixels and are
    // not blended.
    EXPECT_EQ(at(image, 0, 8), kRedPixel);
    EXPECT_EQ(at(image, 31, 23), kRedPixel);
    EXPECT_EQ(at(image, 16, 7).a, 0);
}

TEST_F(SvgDrawingTest, WidthAndHeightWithoutViewBoxAreTheDrawingsSize)
{
    auto drawing = SvgDrawing::create();
    drawing->load("<svg width='16' height='16'><path d='M 4 4 12 4 12 12 4 12 z' fill='red'/></svg>");
    const SvgDrawing::Bounds b = drawing->bounds();
    EXPECT_EQ(b.x, 0);
    // The path spans 4 to 12. Taking its extent as the box would enlarge it to fill the bitmap and
    // lose the margin of 4.
    EXPECT_EQ(b.width, 16) << "not the path's 8";
    EXPECT_EQ(b.height, 16);

    // Drawn one to one: the square keeps its place, unscaled.
    wxBitmap bitmap = clearBitmap(16, 16);
    drawing->render(bitmap, wxRect(0, 0, 16, 16), 1.0);
    const wxImage image = bitmap.ConvertToImage();
    const std::vector<bool> rows = paintedRows(image);
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(rows[size_t(y)], y >= 4 && y < 12) << y;
    EXPECT_EQ(at(image, 8, 8), kRedPixel);
}

TEST_F(SvgDrawingTest, IconsFitAndCentreAtAnySizeAndPlace)
{
    auto drawing = SvgDrawing::create();
    drawing->load("<svg viewBox='0 0 16 16'><rect width='16' height='16' fill='red'/></svg>");
    // Sizes below, at and above the drawing's 16 units, including odd ones.
    for (const int size : {7, 16, 24, 33, 64}) {
        // A target off the bitmap's corner and taller than wide.
        wxBitmap bitmap = clearBitmap(100, 100);
        // The width limits the scale, so the 10 spare rows are split 5 and 5. For size 16 the
        // target starts at row 20 and the picture covers rows 25 to 40.
        drawing->render(bitmap, wxRect(10, 20, size, size + 10), 1.0);
        const wxImage image = bitmap.ConvertToImage();
        const std::vector<bool> rows = paintedRows(image);
        const std::vector<bool> columns = paintedRows(image, true);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(columns[size_t(i)], i >= 10 && i < 10 + size) << size << " column " << i;
            EXPECT_EQ(rows[size_t(i)], i >= 25 && i < 25 + size) << size << " row " << i;
        }
    }
}

TEST_F(SvgDrawingTest, PathsAloneAreFittedToTheirBoundingBox)
{
    auto drawing = SvgDrawing::create();
    drawing->addPath("M10 10 L20 10 L20 30 L10 30 Z", Rgba{0, 0, 255, 255});
    const SvgDrawing::Bounds b = drawing->bounds();
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.y, 10);
    EXPECT_EQ(b.width, 10);
    EXPECT_EQ(b.height, 20);

    wxBitmap bitmap = clearBitmap(40, 40);
    // The box is 10 x 20, so the height sets the scale at 40 / 20 = 2. The picture is 20 wide and
    // starts at column (40 - 20) / 2 = 10.
    drawing->render(bitmap, wxRect(0, 0, 40, 40), 1.0);
    const wxImage image = bitmap.ConvertToImage();
    const std::vector<bool> columns = paintedRows(image, true);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(columns[size_t(x)], x >= 10 && x < 30) << x;
    EXPECT_EQ(at(image, 20, 20), (Pixel{0, 0, 255, 255}));

    // Bounds that were set win over the paths'.
    drawing->setBounds(0, 0, 40, 40);
    wxBitmap whole = clearBitmap(40, 40);
    drawing->render(whole, wxRect(0, 0, 40, 40), 1.0);
    // With a 40 x 40 box the scale is 1, so the path keeps its own columns 10 to 19.
    const std::vector<bool> unscaled = paintedRows(whole.ConvertToImage(), true);
    EXPECT_FALSE(unscaled[9]);
    EXPECT_TRUE(unscaled[10]);
    EXPECT_FALSE(unscaled[20]);
}

TEST_F(SvgDrawingTest, AnEmptyDrawingHasAnEmptyBoxAndRendersNothing)
{
    auto drawing = SvgDrawing::create();
    const SvgDrawing::Bounds b = drawing->bounds();
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.y, 1);
    EXPECT_EQ(b.width, -1);
    EXPECT_EQ(b.height, -1);
    // Its far corner (0, 0) lies before its origin (1, 1): a union by corners
    // leaves any box that covers the page's first unit as it was.
    const SvgDrawing::Bounds other{-3, -2, 5, 7};
    EXPECT_EQ(std::min(b.x, other.x), other.x);
    // With the numbers: max(1 - 1, -3 + 5) = max(0, 2) = 2, the other box's own right edge.
    EXPECT_EQ(std::max(b.x + b.width, other.x + other.width), other.x + other.width);
    EXPECT_EQ(std::min(b.y, other.y), other.y);
    EXPECT_EQ(std::max(b.y + b.height, other.y + other.height), other.y + other.height);
    wxBitmap bitmap = clearBitmap(8, 8);
    drawing->render(bitmap, wxRect(0, 0, 8, 8), 1.0);
    for (bool painted : paintedRows(bitmap.ConvertToImage()))
        EXPECT_FALSE(painted);
    // An empty target draws nothing either.
    drawing->addPath("M0 0 H8 V8 H0 Z", Rgba{255, 0, 0, 255});
    // The path is there to be drawn now; only the zero width of the target prevents it. The bitmap
    // is still clear from the first render.
    drawing->render(bitmap, wxRect(0, 0, 0, 8), 1.0);
    for (bool painted : paintedRows(bitmap.ConvertToImage()))
        EXPECT_FALSE(painted);
}

TEST_F(SvgDrawingTest, OpacityAndBitmapsWithoutAlpha)
{
    auto drawing = SvgDrawing::create();
    drawing->load("<svg viewBox='0 0 4 4'><rect width='4' height='4' fill='red'/></svg>");
    wxBitmap translucent = clearBitmap(4, 4);
    drawing->render(translucent, wxRect(0, 0, 4, 4), 0.5);
    // Opacity goes into alpha alone, 0.5 * 255 = 127.5 rounded up, while the colour stays full
    // red.
    EXPECT_EQ(at(translucent.ConvertToImage(), 2, 2), (Pixel{255, 0, 0, 128}));

    wxImage white(4, 4);
    white.SetRGB(wxRect(0, 0, 4, 4), 255, 255, 255);
    wxBitmap opaque(white, 24);
    // With an alpha channel the test would repeat the case above instead of blending into the
    // background.
    ASSERT_FALSE(opaque.HasAlpha());
    drawing->render(opaque, wxRect(0, 0, 4, 4), 0.5);
    const Pixel blended = at(opaque.ConvertToImage(), 2, 2);
    EXPECT_EQ(blended.r, 255);
    // Half red over white leaves 255 * 0.5 = 127.5 of green and blue; the tolerance allows
    // rounding either way.
    EXPECT_NEAR(blended.g, 127, 1);
    EXPECT_NEAR(blended.b, 127, 1);
}

TEST_F(SvgDrawingTest, RefusedDocumentsRaiseTheReadersMessage)
{
    auto drawing = SvgDrawing::create();
    try {
        // The first rectangle is valid and the second has a negative width, so reading stops
        // midway.
        drawing->load("<svg viewBox='0 0 9 9'><rect x='1' y='2' width='3' height='4'/><rect width='-1' height='1'/></svg>");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"parse_rect: Invalid width: -1.000000");
    }
    // The shape read before the fault stays; the view box was not taken.
    const SvgDrawing::Bounds b = drawing->bounds();
    // These are the first rectangle's numbers; the view box would have given 0 and 9.
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.width, 3);
    // The text is kept only by a load that succeeds.
    EXPECT_TRUE(drawing->source().empty());

    EXPECT_THROW(drawing->load("not svg"), SvgParseException);
    // The line command has an x but no y.
    EXPECT_THROW(drawing->addPath("M0 0 L1", Rgba{}), SvgParseException);
}

TEST_F(SvgDrawingTest, ADrawingFarTooLargeForTheBitmapIsRefused)
{
    auto drawing = SvgDrawing::create();
    // The 1 x 1 view box is enlarged 32 times, which makes the rectangle 3,200,000,000 pixels
    // wide, beyond a 32-bit int.
    drawing->load("<svg viewBox='0 0 1 1'><rect width='100000000' height='1'/></svg>");
    wxBitmap bitmap = clearBitmap(32, 32);
    EXPECT_THROW(drawing->render(bitmap, wxRect(0, 0, 32, 32), 1.0), Exception);
}

TEST_F(SvgDrawingTest, HoldersResetAndHandOver)
{
    SvgDrawing::Holder holder = SvgDrawing::create();
    holder->addPath("M0 0 H1 V1 Z", Rgba{});
    SvgDrawing* first = holder.get();
    // The same object moves to the new holder, and the old one is left null.
    SvgDrawing::Holder taken = SvgDrawing::release(holder);
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(holder, nullptr);
    // After a reset the holder still has a drawing, one with the empty box of a new one.
    SvgDrawing::reset(taken);
    EXPECT_EQ(taken->bounds().width, -1);
}

TEST_F(SvgDrawingTest, TheProgramsIconsLoadAndDraw)
{
    int icons = 0;
    for (const auto& resource : vantic::resources::iconResources()) {
        // Built with an explicit size, so the data needs no terminating zero.
        const std::string text(reinterpret_cast<const char*>(resource.data), resource.size);
        // Resources that are not SVG text are passed over and not counted.
        if (text.find("<svg") == std::string::npos)
            continue;
        ++icons;
        auto drawing = SvgDrawing::create();
        ASSERT_NO_THROW(drawing->load(text)) << resource.name;
        wxBitmap bitmap = clearBitmap(48, 48);
        drawing->render(bitmap, wxRect(0, 0, 48, 48), 1.0);
        int painted = 0;
        for (bool row : paintedRows(bitmap.ConvertToImage()))
            painted += row ? 1 : 0;
        // More than 10 of the 48 rows must have paint, so a stray line is not enough.
        EXPECT_GT(painted, 10) << resource.name;
    }
    // Without this the test would pass if the loop had skipped every resource.
    EXPECT_GT(icons, 0);
}
