// GDI pixel rules on both layouts and on borrowed rows, drawing that reaches
// past the surface or the clip, which must stay inside, and bitmaps copied as
// a pixel-by-pixel copy would.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/raster/GdiSurface.h"

using namespace zarn;
using namespace zarn::raster;

namespace {

const Rgba kGdiBlack{0, 0, 0, 255};
const Rgba kGdiRed{255, 0, 0, 255};
const Rgba kGdiGreen{0, 255, 0, 255};

int gdiPainted(const AggCanvas& canvas)
{
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            count += canvas.pixel(x, y) == kGdiBlack ? 0 : 1;
    return count;
}

} // namespace

TEST(GdiSurface, LinesLeaveOutTheirEndPixel)
{
    AggCanvas page(20, 20, kGdiBlack, AggCanvas::Format::Bgr24);
    GdiSurface gdi;
    gdi.attach(&page);
    gdi.setPen({kGdiRed, 1, true});
    gdi.line(0, 0, 10, 0);
    EXPECT_EQ(gdiPainted(page), 10);
    EXPECT_EQ(page.pixel(10, 0), kGdiBlack);
    // A wide pen with butt ends covers its width across the line.
    gdi.setPen({kGdiGreen, 3, true});
    gdi.line(2, 10, 12, 10);
    EXPECT_EQ(page.pixel(2, 9), kGdiGreen);
    EXPECT_EQ(page.pixel(11, 11), kGdiGreen);
    EXPECT_EQ(page.pixel(12, 10), kGdiBlack);
    EXPECT_EQ(page.pixel(2, 12), kGdiBlack);
}

TEST(GdiSurface, ShapesOutsideTheSurfaceOrClipStayOutside)
{
    // Rows stored bottom-up, with padding, in a buffer guarded on both sides.
    std::vector<uint8_t> memory(16 + 10 * 40 + 16, 0x55);
    AggCanvas page;
    page.attach(memory.data() + 16, 12, 10, -40);
    page.clear(kGdiBlack);
    GdiSurface gdi;
    gdi.attach(&page);
    gdi.setPen({kGdiRed, 2, true});
    gdi.setBrush({kGdiGreen, true});
    gdi.rectangle(-5, -5, 30, 30);
    gdi.ellipse(INT_MAX - 10, INT_MAX - 10, 10, 10);
    gdi.roundedRectangle(-20, 5, 40, 40, 6);
    const GdiSurface::Point far[] = {{INT_MIN / 2, 0}, {INT_MAX / 2, 3}, {0, INT_MAX / 2}};
    gdi.polygon(far);
    gdi.line(-100, -100, 100, 100);
    gdi.gradientFill({-3, -3, 40, 40}, kGdiRed, kGdiGreen, GdiSurface::GradientDirection::Down);
    AggCanvas sprite(30, 30, Rgba{1, 2, 3, 255});
    gdi.drawBitmap(sprite, -10, -10);
    for (size_t i = 0; i < 16; ++i) {
        ASSERT_EQ(memory[i], 0x55);
        ASSERT_EQ(memory[memory.size() - 1 - i], 0x55);
    }
    for (int y = 0; y < 10; ++y)
        for (size_t pad = 36; pad < 40; ++pad)
            ASSERT_EQ(memory[16 + size_t(y) * 40 + pad], 0x55);

    // Nothing outside the clip.
    page.clear(kGdiBlack);
    gdi.setClip({2, 2, 3, 3});
    gdi.rectangle(0, 0, 12, 10);
    EXPECT_EQ(gdiPainted(page), 9);
    gdi.resetClip();
    EXPECT_EQ(gdi.clipBox().width, 12);
}

TEST(GdiSurface, RectanglesCoverTheirBoxWithAndWithoutAPen)
{
    for (const auto format : {AggCanvas::Format::Bgr24, AggCanvas::Format::Rgba32}) {
        AggCanvas page(20, 20, kGdiBlack, format);
        GdiSurface gdi;
        gdi.attach(&page);
        gdi.setBrush({kGdiGreen, true});
        gdi.rectangle(2, 2, 5, 4);
        EXPECT_EQ(gdiPainted(page), 20);
        gdi.setPen({Rgba{255, 0, 0, 0}, 1, true});
        gdi.rectangle(10, 10, 5, 4);
        // The pen's alpha does not matter: GDI does not blend.
        EXPECT_EQ(page.pixel(10, 10), kGdiRed);
        EXPECT_EQ(page.pixel(11, 11), kGdiGreen);
        EXPECT_EQ(gdiPainted(page), 40);
    }
}

// The ink box holds every pixel painted since its reset, and none outside the clip.
TEST(GdiSurface, TheInkBoxHoldsEveryPaintedPixel)
{
    const std::vector<GdiSurface::Point> zigzag{{3, 2}, {25, 9}, {6, 27}, {15, 1}};
    const struct {
        const char* name;
        std::function<void(GdiSurface&)> draw;
    } shapes[] = {
        {"line", [](GdiSurface& g) { g.line(2, 28, 27, 3); }},
        {"wide line", [](GdiSurface& g) {
             g.setPen({kGdiRed, 4, true});
             g.line(4, 5, 22, 19);
         }},
        {"rectangle", [](GdiSurface& g) { g.rectangle(5, 6, 17, 9); }},
        {"ellipse", [](GdiSurface& g) { g.ellipse(1, 8, 26, 14); }},
        {"polygon", [&](GdiSurface& g) { g.polygon(zigzag, 1, 1); }},
        {"gradient",
         [](GdiSurface& g) { g.gradientFill({7, 3, 12, 20}, kGdiRed, kGdiGreen, GdiSurface::GradientDirection::Up); }},
        {"pixel", [](GdiSurface& g) { g.setPixel(29, 0, kGdiGreen); }},
    };
    const AggCanvas::Rect clips[] = {{0, 0, 30, 30}, {8, 4, 9, 15}};
    for (const auto& shape : shapes) {
        for (const AggCanvas::Rect& clip : clips) {
            SCOPED_TRACE(testing::Message() << shape.name << " in " << clip.width);
            AggCanvas page(30, 30, kGdiBlack, AggCanvas::Format::Bgr24);
            GdiSurface gdi;
            gdi.attach(&page);
            gdi.setClip(clip);
            gdi.setPen({kGdiRed, 1, true});
            gdi.setBrush({kGdiGreen, true});
            EXPECT_EQ(gdi.inkBox().width, 0);
            shape.draw(gdi);
            const AggCanvas::Rect ink = gdi.inkBox();
            int painted = 0;
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 30; ++x) {
                    if (!(page.pixel(x, y) == kGdiBlack)) {
                        ++painted;
                        ASSERT_TRUE(x >= ink.x && x < ink.x + ink.width && y >= ink.y && y < ink.y + ink.height)
                            << x << ", " << y;
                    }
                }
            }
            if (painted > 0) {
                EXPECT_GE(ink.x, clip.x);
                EXPECT_GE(ink.y, clip.y);
                EXPECT_LE(ink.x + ink.width, clip.x + clip.width);
                EXPECT_LE(ink.y + ink.height, clip.y + clip.height);
            }
            gdi.resetInk();
            EXPECT_EQ(gdi.inkBox().width, 0);
        }
    }
}

namespace {

// A page on borrowed rows (either order, padded or not) inside guard bytes,
// every byte of it different, so that a pixel left out or written twice shows.
struct GdiBitmapPage {
    GdiBitmapPage(AggCanvas::Format format, bool bottomUp, int padding)
    {
        const int bytesPerPixel = format == AggCanvas::Format::Bgr24 ? 3 : 4;
        stride = kWidth * bytesPerPixel + padding;
        memory.resize(size_t(kGuard * 2 + stride * kHeight));
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = uint8_t(i * 7 + 3);
        canvas.attach(memory.data() + kGuard, kWidth, kHeight, bottomUp ? -stride : stride, format);
    }
    static constexpr int kWidth = 12;
    static constexpr int kHeight = 9;
    static constexpr int kGuard = 16;
    int stride = 0;
    std::vector<uint8_t> memory;
    AggCanvas canvas;
};

// A source whose pixels all differ; in the 32-bit layout a third of them
// transparent and the others of every other alpha, 1 included.
AggCanvas gdiBitmapSource(int width, int height, AggCanvas::Format format)
{
    AggCanvas source(width, height, Rgba{0, 0, 0, 0}, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = source.row(y) + x * source.bytesPerPixel();
            p[0] = uint8_t(40 + x * 11 + y);
            p[1] = uint8_t(90 + x * 3 + y * 17);
            p[2] = uint8_t(200 - x - y * 5);
            if (format == AggCanvas::Format::Rgba32) {
                const int alphas[] = {0, 1, 128, 0, 255, 254};
                p[3] = uint8_t(alphas[(x + 2 * y) % 6]);
            }
        }
    }
    return source;
}

// drawBitmap as a pixel-by-pixel copy: each source pixel that its alpha does
// not mask out, made opaque, where it lands inside the page and the clip; the
// ink box grown to the painted pixels.
void gdiReferenceBitmap(AggCanvas& page, const AggCanvas::Rect& box, const AggCanvas& source, int x, int y,
                        AggCanvas::Rect& ink)
{
    for (int sy = 0; sy < source.height(); ++sy) {
        for (int sx = 0; sx < source.width(); ++sx) {
            const Rgba c = source.pixel(sx, sy);
            if (source.format() == AggCanvas::Format::Rgba32 && c.alpha == 0)
                continue;
            const int64_t px = int64_t(x) + sx, py = int64_t(y) + sy;
            if (px < box.x || px >= box.x + box.width || py < box.y || py >= box.y + box.height)
                continue;
            uint8_t* p = page.row(int(py)) + px * page.bytesPerPixel();
            if (page.format() == AggCanvas::Format::Bgr24) {
                p[0] = c.blue;
                p[1] = c.green;
                p[2] = c.red;
            } else {
                p[0] = c.red;
                p[1] = c.green;
                p[2] = c.blue;
                p[3] = 255;
            }
            if (ink.width <= 0) {
                ink = {int(px), int(py), 1, 1};
                continue;
            }
            const int right = std::max(ink.x + ink.width, int(px) + 1);
            const int bottom = std::max(ink.y + ink.height, int(py) + 1);
            ink.x = std::min(ink.x, int(px));
            ink.y = std::min(ink.y, int(py));
            ink.width = right - ink.x;
            ink.height = bottom - ink.y;
        }
    }
}

} // namespace

// Every layout of page and source, placed inside, across each edge and far
// off, with and without a clip: the bytes and the ink box of a plain
// pixel-by-pixel copy, under either raster operation.
TEST(GdiSurface, BitmapsCopyAsPixelByPixel)
{
    using Format = AggCanvas::Format;
    const struct {
        const char* name;
        Format format;
        bool bottomUp;
        int padding;
    } pages[] = {
        {"24-bit", Format::Bgr24, false, 0},
        {"24-bit bottom-up padded", Format::Bgr24, true, 5},
        {"32-bit", Format::Rgba32, false, 0},
        {"32-bit bottom-up padded", Format::Rgba32, true, 8},
    };
    const struct {
        const char* name;
        int width;
        int height;
        Format format;
    } sources[] = {
        {"masked", 5, 4, Format::Rgba32},
        {"opaque", 5, 4, Format::Bgr24},
        {"masked wider than the page", 17, 3, Format::Rgba32},
        {"opaque larger than the page", 15, 11, Format::Bgr24},
        {"masked pixel", 1, 1, Format::Rgba32},
        {"opaque pixel", 1, 1, Format::Bgr24},
    };
    // Inside, on each edge and corner, far off; near the int limits the
    // source's far edge lies beyond them.
    const GdiSurface::Point places[] = {
        {2, 1}, {0, 0}, {-3, -2}, {9, 6}, {10, -1}, {-2, 7}, {-4, -4}, {11, 8}, {12, 0}, {0, 9},
        {-17, 0}, {0, -11}, {-40, 3}, {INT_MIN, 2}, {2, INT_MIN}, {INT_MAX - 100, 0}, {0, INT_MAX - 100},
        {INT_MAX - 1, 0}, {0, INT_MAX},
    };
    const std::optional<AggCanvas::Rect> clips[] = {
        std::nullopt, AggCanvas::Rect{3, 2, 6, 5}, AggCanvas::Rect{10, 8, -6, -4}, AggCanvas::Rect{20, 20, 4, 4},
    };
    for (const auto& pageCase : pages) {
        for (const auto& sourceCase : sources) {
            const AggCanvas source = gdiBitmapSource(sourceCase.width, sourceCase.height, sourceCase.format);
            for (const GdiSurface::Point& at : places) {
                for (const auto& clip : clips) {
                    for (const auto op : {GdiSurface::RasterOp::Copy, GdiSurface::RasterOp::Xor}) {
                        SCOPED_TRACE(testing::Message()
                                     << pageCase.name << ", " << sourceCase.name << " at " << at.x << ", " << at.y
                                     << (clip ? " clipped" : "") << (op == GdiSurface::RasterOp::Xor ? " xor" : ""));
                        GdiBitmapPage ours(pageCase.format, pageCase.bottomUp, pageCase.padding);
                        GdiBitmapPage expected(pageCase.format, pageCase.bottomUp, pageCase.padding);
                        GdiSurface gdi;
                        gdi.attach(&ours.canvas);
                        if (clip)
                            gdi.setClip(*clip);
                        // Ink from before the bitmap stays in the box.
                        gdi.setPixel(6, 4, kGdiGreen);
                        AggCanvas::Rect ink = gdi.inkBox();
                        GdiSurface reference;
                        reference.attach(&expected.canvas);
                        if (clip)
                            reference.setClip(*clip);
                        reference.setPixel(6, 4, kGdiGreen);
                        gdiReferenceBitmap(expected.canvas, reference.clipBox(), source, at.x, at.y, ink);

                        gdi.setRasterOp(op);
                        gdi.drawBitmap(source, at.x, at.y);
                        EXPECT_EQ(gdi.rasterOp(), op);
                        ASSERT_EQ(ours.memory, expected.memory);
                        EXPECT_EQ(gdi.inkBox().x, ink.x);
                        EXPECT_EQ(gdi.inkBox().y, ink.y);
                        EXPECT_EQ(gdi.inkBox().width, ink.width);
                        EXPECT_EQ(gdi.inkBox().height, ink.height);
                    }
                }
            }
        }
    }
}

TEST(GdiSurface, BitmapsNeedASurfaceAndPixels)
{
    GdiSurface unattached;
    const AggCanvas sprite = gdiBitmapSource(3, 3, AggCanvas::Format::Bgr24);
    unattached.drawBitmap(sprite, 0, 0);
    EXPECT_EQ(unattached.inkBox().width, 0);

    GdiBitmapPage page(AggCanvas::Format::Bgr24, false, 0);
    const std::vector<uint8_t> before = page.memory;
    GdiSurface gdi;
    gdi.attach(&page.canvas);
    gdi.drawBitmap(AggCanvas(), 1, 1);
    gdi.drawBitmap(AggCanvas(0, 4), 1, 1);
    // Every pixel transparent: nothing painted, no ink.
    gdi.drawBitmap(AggCanvas(4, 4, Rgba{9, 9, 9, 0}), 1, 1);
    EXPECT_EQ(page.memory, before);
    EXPECT_EQ(gdi.inkBox().width, 0);
}
