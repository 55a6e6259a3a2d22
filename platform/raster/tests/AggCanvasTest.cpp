/*
 * Paints small canvases and compares the result pixel by pixel, for 32-bit canvases with alpha and
 * 24-bit pages without it. Simple shapes are checked as text pictures: a case struct holds the
 * arguments and the expected rows, a parameterised body draws them, and picture() turns the canvas
 * into the same form. Anti-aliased shapes are instead compared with an unclipped drawing of
 * themselves. The remaining tests cover memory the canvas only borrows, where row order, padding
 * and the bytes around the pixels matter. Each body makes its own canvases, so no test depends on
 * another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "platform/raster/AggCanvas.h"

using namespace zarn;
using namespace zarn::raster;
using Rect = AggCanvas::Rect;

namespace {

const Rgba kClear{0, 0, 0, 0};
// The alpha of 200 is deliberate input: neither opaque nor clear, it makes a blended pixel differ
// from an overwritten one.
const Rgba kPaint{10, 20, 30, 200};

// The canvas as rows of '#' (painted) and '.' (still clear).
std::vector<std::string> picture(const AggCanvas& canvas, const Rgba& background = kClear)
{
    // Rows come out top first. A pixel counts as painted as soon as one channel, alpha included,
    // differs from the background, so the background must be given as the canvas reads it back.
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.width(); ++x)
            row += canvas.pixel(x, y) == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// The expected rows must match the 5 by 4 canvas made in the test body: four strings of five
// characters.
struct FillCase {
    const char* name;
    Rect rect;
    std::vector<std::string> expected;
};

class AggCanvasFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(AggCanvasFill, FillsOnlyTheClippedRectangle)
{
    AggCanvas canvas(5, 4);
    canvas.fillRect(GetParam().rect, kPaint);
    EXPECT_EQ(picture(canvas), GetParam().expected);
}

// Negative sizes extend left and up from the origin: {4, 3, -2, -2} covers columns 2 and 3, rows 1
// and 2. For LeftAndAbove, -2 + 4 leaves columns 0 and 1. In NearIntLimits the right edge,
// 2147483600 + 100, lies past the int range, so a sum held in int would overflow. The lambda turns
// each name into part of the test's name, so names must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AggCanvasFill,
    ::testing::Values(FillCase{"Inside", Rect{1, 1, 2, 2}, {".....", ".##..", ".##..", "....."}},
                      FillCase{"LeftAndAbove", Rect{-2, -1, 4, 3}, {"##...", "##...", ".....", "....."}},
                      FillCase{"NegativeSize", Rect{4, 3, -2, -2}, {".....", "..##.", "..##.", "....."}},
                      FillCase{"RightAndBelow", Rect{3, 2, 10, 10}, {".....", ".....", "...##", "...##"}},
                      FillCase{"ZeroWidth", Rect{1, 1, 0, 3}, {".....", ".....", ".....", "....."}},
                      FillCase{"Outside", Rect{6, 0, 3, 3}, {".....", ".....", ".....", "....."}},
                      FillCase{"Whole", Rect{-100, -100, 1000, 1000}, {"#####", "#####", "#####", "#####"}},
                      FillCase{"NearIntLimits", Rect{2147483600, 0, 100, 2}, {".....", ".....", ".....", "....."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AggCanvas, FillOverwritesWithoutBlending)
{
    AggCanvas canvas(2, 1, Rgba{255, 255, 255, 255});
    canvas.fillRect(Rect{0, 0, 1, 1}, kPaint);
    // The pixel holds the paint exactly, alpha 200 included. Blended over opaque white it would
    // have stayed opaque and lighter.
    EXPECT_EQ(canvas.pixel(0, 0), kPaint);
    EXPECT_EQ(canvas.pixel(1, 0), (Rgba{255, 255, 255, 255}));
}

// The second corner is exclusive here: corners 1,1 and 3,3 fill columns and rows 1 and 2. The
// outline cases further down include their second corner.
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
    // Swapping the corners must give the same picture, so the edges have to be ordered before they
    // are clipped.
    AggCanvas swapped(5, 4);
    swapped.fillRect(c.x2, c.y2, c.x1, c.y1, kPaint);
    EXPECT_EQ(picture(swapped), c.expected);
}

// IntLimits spans the whole int range. Its width, INT_MAX - INT_MIN, does not fit an int, so the
// corners cannot simply be turned into an int width and height.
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
    // A colour with alpha 0 changes nothing yet still answers true: the result says whether the
    // column exists, not whether a pixel changed.
    EXPECT_TRUE(canvas.blendColumn(1, Rgba{1, 2, 3, 0}));
    EXPECT_EQ(canvas.pixel(1, 0), (Rgba{100, 100, 100, 255}));
    // With products divided by 255 and rounded, 10 * 200 gives 8, 200 * 200 gives 157 and 100 *
    // 157 gives 62, the terms used for the red value below.
    EXPECT_TRUE(canvas.blendColumn(1, kPaint));
    EXPECT_EQ(canvas.pixel(0, 1), (Rgba{100, 100, 100, 255}));
    EXPECT_EQ(canvas.pixel(2, 0), (Rgba{100, 100, 100, 255}));
    // 100 + mul(10, 200) - mul(100, mul(200, 200)) = 100 + 8 - 62.
    EXPECT_EQ(canvas.pixel(1, 0).red, 46);
    EXPECT_EQ(canvas.pixel(1, 1), canvas.pixel(1, 0));
    EXPECT_TRUE(canvas.blendColumn(0, Rgba{9, 8, 7, 255}));
    EXPECT_EQ(canvas.pixel(0, 1), (Rgba{9, 8, 7, 255}));
}

TEST(AggCanvas, BlendColumnSaturatesAndRefusesOutsideColumns)
{
    // On white, the sum for half-transparent white reaches 319. Kept in a byte it would come out
    // as 63, a dark pixel, so it has to stop at 255.
    AggCanvas canvas(2, 1, Rgba{255, 255, 255, 255});
    // 255 + 128 - 64 would wrap a byte.
    EXPECT_TRUE(canvas.blendColumn(0, Rgba{255, 255, 255, 128}));
    EXPECT_EQ(canvas.pixel(0, 0), (Rgba{255, 255, 255, 255}));
    const AggCanvas before = [] { return AggCanvas(2, 1, Rgba{255, 255, 255, 255}); }();
    // Columns -1 and 2 are the nearest ones outside a canvas two pixels wide, so an off-by-one in
    // either bound shows here.
    EXPECT_FALSE(canvas.blendColumn(-1, kPaint));
    EXPECT_FALSE(canvas.blendColumn(2, kPaint));
    EXPECT_EQ(canvas.pixel(1, 0), before.pixel(1, 0));
    // A canvas without pixels has no column 0, so even the first index is refused.
    AggCanvas empty;
    EXPECT_FALSE(empty.blendColumn(0, kPaint));
}

// Both corners belong to the outline: 0,0 to 3,2 paints four columns and three rows, and equal
// corners paint a single pixel.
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

// An edge outside the canvas is dropped, not moved to the border. BeyondRightAndBottom therefore
// shows only the top and left edges, open on the other two sides.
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
    // The default canvas has no pixel memory, so each drawing call has to end before it writes
    // through the null pointer.
    AggCanvas canvas;
    canvas.fillRect(Rect{0, 0, 5, 5}, kPaint);
    canvas.outlineRect(0, 0, 5, 5, kPaint);
    canvas.clear(kPaint);
    EXPECT_EQ(canvas.width(), 0);
    EXPECT_EQ(canvas.pixels(), nullptr);
}

TEST(AggCanvas, RefusesImpossibleSizes)
{
    EXPECT_THROW(AggCanvas(-1, 4), Exception);
    // The second size asks for 2^40 pixels. Multiplied in 32 bits this wraps to 0 and would look
    // like an empty canvas, so the size check needs a wider product.
    EXPECT_THROW(AggCanvas(1 << 20, 1 << 20), Exception);
}

TEST(AggCanvas, PageLayoutIsOpaqueBlueGreenRed)
{
    // The fill colour has alpha 0 but reads back as 255, because a 24-bit pixel has no place to
    // store alpha. The stride of 9 is three pixels of three bytes, without padding.
    AggCanvas page(3, 2, Rgba{1, 2, 3, 0}, AggCanvas::Format::Bgr24);
    EXPECT_EQ(page.bytesPerPixel(), 3);
    EXPECT_EQ(page.stride(), 9);
    EXPECT_EQ(page.pixel(2, 1), (Rgba{1, 2, 3, 255}));
    page.fillRect(Rect{1, 0, 1, 2}, Rgba{10, 20, 30, 200});
    // Three bytes in is pixel 1 of row 0, the first one filled. The raw bytes are read because
    // pixel() returns channels by name and would hide a wrong order in memory.
    const uint8_t* p = page.pixels() + 3;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(page.pixel(1, 1), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(page.pixel(0, 0), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(page.pixel(2, 0), (Rgba{1, 2, 3, 255}));
}

TEST(AggCanvas, PageColumnBlendMixesOverTheOpaquePixel)
{
    AggCanvas page(2, 1, Rgba{100, 100, 100, 255}, AggCanvas::Format::Bgr24);
    // Red moves by 100 * 128 / 255, about 50, up to 150. Green moves as far down to 50, and blue
    // already equals the paint and stays.
    EXPECT_TRUE(page.blendColumn(0, Rgba{200, 0, 100, 128}));
    // 100 + (c - 100) * 128 / 255, rounded.
    EXPECT_EQ(page.pixel(0, 0), (Rgba{150, 50, 100, 255}));
    EXPECT_EQ(page.pixel(1, 0), (Rgba{100, 100, 100, 255}));
}

TEST(AggCanvas, PageOutlineWritesThreeBytesAPixel)
{
    AggCanvas page(5, 4, kClear, AggCanvas::Format::Bgr24);
    page.outlineRect(0, 0, 3, 2, kPaint);
    // An untouched page pixel reads back as opaque black, so the background passed here has alpha
    // 255. With the default kClear every pixel would count as painted.
    EXPECT_EQ(picture(page, Rgba{0, 0, 0, 255}), (std::vector<std::string>{"####.", "#..#.", "####.", "....."}));
}

} // namespace

TEST(AggCanvas, AttachedRowsInEitherOrder)
{
    // Two rows of two 24-bit pixels, padded to 8 bytes a row.
    struct Case {
        int stride;
        size_t firstRowAt;  // byte offset of row 0 in memory
    };
    // Both cases pass the lowest address of the block. A positive stride puts row 0 there; a
    // stride of -8 puts row 0 in the last 8 bytes, at offset 8, and row 1 before it.
    const Case cases[] = {{8, 0}, {-8, 8}};
    for (const Case& c : cases) {
        std::vector<uint8_t> memory(16, 0);
        AggCanvas canvas;
        canvas.attach(memory.data(), 2, 2, c.stride);
        EXPECT_TRUE(canvas.isBorrowed());
        EXPECT_EQ(canvas.format(), AggCanvas::Format::Bgr24);
        EXPECT_EQ(canvas.stride(), c.stride);
        canvas.fillRect(Rect{1, 0, 1, 1}, Rgba{10, 20, 30, 255});
        // Skips the first pixel's three bytes to reach pixel (1, 0), so p[0] is blue and p[2] red.
        const uint8_t* p = memory.data() + c.firstRowAt + 3;
        EXPECT_EQ(p[0], 30) << c.stride;
        EXPECT_EQ(p[2], 10) << c.stride;
        EXPECT_EQ(canvas.pixel(1, 0), (Rgba{10, 20, 30, 255}));
        // Anti-aliased drawing lands on the same rows.
        canvas.fillPolygon(std::vector<AggCanvas::PointD>{{0, 1}, {1, 1}, {1, 2}, {0, 2}}, Rgba{255, 0, 0, 255});
        EXPECT_EQ(canvas.pixel(0, 1), (Rgba{255, 0, 0, 255})) << c.stride;
        // Detaching empties the canvas but leaves the memory to the vector, which owns it
        // throughout.
        canvas.detach();
        EXPECT_TRUE(canvas.isEmpty());
        EXPECT_EQ(canvas.pixels(), nullptr);
    }
}

TEST(AggCanvas, AttachRefusesRowsTooShort)
{
    std::vector<uint8_t> memory(16, 0);
    AggCanvas canvas;
    // Three 24-bit pixels need 9 bytes and the row has 8. The last call below fits exactly, 2 * 4
    // = 8, and shows that the refused calls left the canvas able to attach.
    EXPECT_THROW(canvas.attach(memory.data(), 3, 2, 8), Exception);
    EXPECT_THROW(canvas.attach(nullptr, 2, 2, 8), Exception);
    EXPECT_NO_THROW(canvas.attach(memory.data(), 2, 2, 8, AggCanvas::Format::Rgba32));
}

TEST(AggCanvas, SetAlphaTouchesOnlyTheAlphaOfTheRectangle)
{
    AggCanvas icon(3, 2, Rgba{1, 2, 3, 255});
    // The negative width covers columns 0 and 1, and the height of 5 is cut to row 1, so pixel (2,
    // 1) next to the rectangle keeps its alpha.
    icon.setAlpha(Rect{2, 1, -2, 5}, 7);
    EXPECT_EQ(icon.pixel(0, 1), (Rgba{1, 2, 3, 7}));
    EXPECT_EQ(icon.pixel(1, 1), (Rgba{1, 2, 3, 7}));
    EXPECT_EQ(icon.pixel(2, 1), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(icon.pixel(0, 0), (Rgba{1, 2, 3, 255}));
    AggCanvas page(2, 2, Rgba{1, 2, 3, 255}, AggCanvas::Format::Bgr24);
    // A page has no alpha to set, so the call must not touch the colour bytes or write a fourth
    // byte.
    page.setAlpha(Rect{0, 0, 2, 2}, 0);
    EXPECT_EQ(page.pixel(0, 0), (Rgba{1, 2, 3, 255}));
}

TEST(AggCanvas, AntiAliasedShapesInBothLayouts)
{
    for (const auto format : {AggCanvas::Format::Rgba32, AggCanvas::Format::Bgr24}) {
        AggCanvas canvas(20, 20, Rgba{0, 0, 0, 255}, format);
        canvas.fillEllipse(10, 10, 6, 6, Rgba{255, 0, 0, 255});
        EXPECT_EQ(canvas.pixel(10, 10), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(canvas.pixel(1, 1), (Rgba{0, 0, 0, 255}));
        // Half alpha blends over what is there.
        canvas.fillRoundedRect(0, 0, 4, 4, 1, Rgba{0, 0, 255, 128});
        EXPECT_NEAR(canvas.pixel(2, 2).blue, 128, 2);
        // Angles are in radians, so 3.2 runs just past half a turn, through the side where y is
        // larger. The line is 2 wide around radius 8, so it covers distances 7 to 9. Pixel (10,
        // 17) lies on it, and (10, 2) lies on the half left out.
        canvas.strokeArc(10, 10, 8, 0, 3.2, true, 2, Rgba{0, 255, 0, 255});
        EXPECT_GT(canvas.pixel(10, 17).green, 240);
        EXPECT_EQ(canvas.pixel(10, 2).green, 0);
    }
}

// The clip cuts anti-aliased shapes pixel by pixel: inside it they paint what
// they paint without it, outside nothing, and the ink box holds every pixel
// painted.
TEST(AggCanvas, ClippedShapesPaintInsideWhatTheyPaintWhole)
{
    const Rgba page{0, 0, 0, 255};
    // Partial alpha makes a pixel painted twice differ from one painted once, so a clipped drawing
    // that blends some pixel again is caught.
    const Rgba paint{250, 120, 30, 160};
    // The outline crosses itself and its corners lie between pixels, giving overlapping areas and
    // partly covered edges.
    const std::vector<AggCanvas::PointD> star{{3.3, 2.1}, {27.6, 8.4}, {6.2, 27.9}, {15.5, 0.7}, {24.1, 26.2}};
    // Each shape is a callable, so the same drawing can be repeated on new canvases. The lambdas
    // hold star and paint by reference, which is valid because both outlive the loop.
    const struct {
        const char* name;
        std::function<void(AggCanvas&)> draw;
    } shapes[] = {
        {"polygon", [&](AggCanvas& c) { c.fillPolygon(star, paint); }},
        {"stroke", [&](AggCanvas& c) { c.strokePolygon(star, true, 2.5, paint); }},
        {"ellipse", [&](AggCanvas& c) { c.fillEllipse(14.5, 15.2, 11.3, 7.7, paint); }},
        {"ring", [&](AggCanvas& c) { c.strokeEllipse(14.5, 15.2, 11.3, 7.7, 1.5, paint); }},
        {"rounded", [&](AggCanvas& c) { c.fillRoundedRect(2.5, 3.5, 26.5, 22.5, 6, paint); }},
        {"arc", [&](AggCanvas& c) { c.strokeArc(15, 15, 10, 0.3, 4.1, true, 3, paint); }},
    };
    // In turn: a box in the middle, the whole canvas, one reaching past the left and bottom edges,
    // and one at the far corner that some shapes may barely reach or miss.
    const Rect clips[] = {{9, 7, 11, 13}, {0, 0, 30, 30}, {-5, 20, 12, 40}, {28, 28, 10, 10}};
    for (const auto format : {AggCanvas::Format::Rgba32, AggCanvas::Format::Bgr24}) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(shape.name);
            AggCanvas whole(30, 30, page, format);
            shape.draw(whole);
            const Rect ink = whole.inkBox();
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    if (!(whole.pixel(x, y) == page)) {
                        ASSERT_TRUE(x >= ink.x && x < ink.x + ink.width && y >= ink.y && y < ink.y + ink.height)
                            << x << ", " << y;
                    }
                }
            for (const Rect& clip : clips) {
                AggCanvas cut(30, 30, page, format);
                cut.setClip(clip);
                shape.draw(cut);
                const Rect cutInk = cut.inkBox();
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 30; ++x) {
                        const bool inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y &&
                                            y < clip.y + clip.height;
                        // The comparison is exact, edges included. Cutting the shape's geometry at
                        // the clip could change the coverage of border pixels, so the clip has to
                        // act on the finished coverage.
                        ASSERT_EQ(cut.pixel(x, y), inside ? whole.pixel(x, y) : page) << x << ", " << y;
                        if (!(cut.pixel(x, y) == page)) {
                            ASSERT_TRUE(x >= cutInk.x && x < cutInk.x + cutInk.width && y >= cutInk.y &&
                                        y < cutInk.y + cutInk.height);
                        }
                    }
                // A shape may miss the clip altogether. Its ink box then has width 0 and its
                // position means nothing, so it is not checked.
                if (cutInk.width > 0) {
                    EXPECT_GE(cutInk.x, std::max(clip.x, 0));
                    EXPECT_LE(cutInk.x + cutInk.width, clip.x + clip.width);
                }
            }
        }
    }
    // Nothing drawn, nothing inked; a reset forgets.
    AggCanvas canvas(10, 10, page, AggCanvas::Format::Bgr24);
    EXPECT_EQ(canvas.inkBox().width, 0);
    canvas.fillEllipse(5, 5, 2, 2, paint);
    EXPECT_GT(canvas.inkBox().width, 0);
    canvas.resetInk();
    EXPECT_EQ(canvas.inkBox().width, 0);
}

// New and cleared canvases hold the colour in every pixel, black and
// transparent ones included, and clearing borrowed rows leaves their padding.
TEST(AggCanvas, NewAndClearedCanvasesHoldTheColourEverywhere)
{
    // Some of these colours have equal bytes in one layout only: {0, 0, 0, 7} is three zero bytes
    // in 24 bits but not four equal bytes in 32. {0, 0, 1, 0} has a single non-zero byte. A fill
    // that sets all bytes alike must tell these apart.
    const Rgba colours[] = {{0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 7}, {0, 0, 1, 0}, {200, 100, 50, 25}};
    for (const auto format : {AggCanvas::Format::Rgba32, AggCanvas::Format::Bgr24}) {
        for (const Rgba& colour : colours) {
            SCOPED_TRACE(testing::Message() << int(colour.red) << " " << int(colour.blue) << " " << int(colour.alpha)
                                            << (format == AggCanvas::Format::Bgr24 ? " 24-bit" : " 32-bit"));
            const Rgba expected{colour.red, colour.green, colour.blue,
                                format == AggCanvas::Format::Bgr24 ? uint8_t(255) : colour.alpha};
            const AggCanvas made(5, 3, colour, format);
            // Rows bottom-up with 3 bytes of padding, in guard bytes.
            const int stride = 5 * (format == AggCanvas::Format::Bgr24 ? 3 : 4) + 3;
            std::vector<uint8_t> memory(size_t(8 + 3 * stride + 8), 0xA5);
            AggCanvas borrowed;
            // The pointer skips the 8 guard bytes to the lowest row. With 24-bit pixels the stride
            // is 18, so row 0 starts at 8 + 2 * 18 = 44.
            borrowed.attach(memory.data() + 8, 5, 3, -stride, format);
            borrowed.clear(colour);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    ASSERT_EQ(made.pixel(x, y), expected) << x << ", " << y;
                    ASSERT_EQ(borrowed.pixel(x, y), expected) << x << ", " << y;
                }
            }
            for (size_t i = 0; i < 8; ++i) {
                EXPECT_EQ(memory[i], 0xA5);
                EXPECT_EQ(memory[memory.size() - 1 - i], 0xA5);
            }
            // Rows are counted in memory order here, not canvas order. The last three bytes of
            // each stride are padding and must still hold the 0xA5 they started with.
            for (int row = 0; row < 3; ++row)
                for (int pad = stride - 3; pad < stride; ++pad)
                    EXPECT_EQ(memory[size_t(8 + row * stride + pad)], 0xA5);
        }
    }
}
