// GDI pixel rules on both layouts and on borrowed rows, and drawing that
// reaches past the surface or the clip, which must stay inside.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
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
