/*
 * Each test builds a fake grid, puts a memory canvas and a render info over it, lets a renderer
 * draw, then checks the pixels and the rectangle left in the info. That rectangle is shared state:
 * drawing narrows it step by step, so its final value tells how much room margins, swatch, bitmap
 * or check box took from the text. Tests that measure content or call a single drawing step fill
 * in the cell text themselves, while a full draw fetches it from the grid. The other tests cover
 * reference counts, the bold font cache and renderers bound to a model.
 */
#include <gtest/gtest.h>

#include <optional>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"
#include "zarn/gui/wx/grid/GradientGridCellRenderer.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/domain/CanPortIDModel.h"
#include "zarn/model/VectorModel.h"
#include <memory>

#include "zarn/testing/CellPictures.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// The background is slightly off white, so a painted cell can be told from the white canvas around
// it. The text colour is near black, which lets inkBounds find glyphs by darkness alone.
const wxColour kBackground(250, 250, 240);
const wxColour kText(10, 10, 10);

// A grid as far as renderers ask one.
struct FakeGrid : IGridCellHost {
    // Tests change these fields before they draw. The canvas is given only a pointer to the grid,
    // so the grid has to be declared first and outlive it.
    String text = String(u"Port 1");
    int alignment = kAlignStart;
    int vertical = kAlignStart;
    bool shorten = false;
    wxColour background = kBackground;
    wxColour textColour = kText;

    // The row and column are ignored, so every cell of this grid shows the same text.
    String cellText(int, int) const override { return text; }
    void cellColours(const GridCellRenderInfo&, wxColour& bg, wxColour& fg) const override
    {
        bg = background;
        fg = textColour;
    }
    int columnAlignment(int) const override { return alignment; }
    int verticalAlignment() const override { return vertical; }
    bool ellipsize() const override { return shorten; }
};

// A memory canvas cleared to white with one cell's context over it.
struct Canvas : test::CellCanvas {
    // The default cell covers x 10 to 169 and y 10 to 33 and leaves a white border in which stray
    // painting would show. With margins of 2 on each side its content is (12, 12, 156, 20), the
    // starting point for most expected numbers below.
    explicit Canvas(const IGridCellHost* grid, const wxRect& cell = wxRect(10, 10, 160, 24))
        : CellCanvas(grid, cell, wxSize(200, 50))
    {
    }
};

using zarn::test::pixelAt;

// Smallest rectangle holding pixels of the given colour family (dark ink).
std::optional<wxRect> inkBounds(const wxImage& image, const wxRect& area)
{
    // The result stays empty when no pixel is dark, so callers can test for the absence of text as
    // well as its place. All three channels must be below 128: pure red, green or blue therefore
    // never counts as ink. GetRight and GetBottom are inclusive in wxRect, hence the + 1 in both
    // loops.
    std::optional<wxRect> bounds;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128) {
                if (bounds)
                    bounds->Union(wxRect(x, y, 1, 1));
                else
                    bounds = wxRect(x, y, 1, 1);
            }
    return bounds;
}

// Tests that need a running wx application, for fonts, device contexts or windows, use this
// fixture. Those in the Headless group use plain TEST and must do without one.
class GridCellRendererTest : public zarn::test::WxAppTest<> {};

TEST(GridCellRendererHeadless, ColourSwatchWidthFollowsTheResolution)
{
    // The width grows in proportion to 20 pixels at 96 dpi: 120 dpi gives 20 * 120 / 96 = 25.
    const struct {
        int dpi;
        int width;
    } cases[] = {{96, 20}, {144, 30}, {192, 40}, {120, 25}};
    for (const auto& c : cases)
        EXPECT_EQ(ColourGridCellRenderPolicy::swatchWidthAt(c.dpi), c.width) << c.dpi;
}

TEST(GridCellRendererHeadless, PoliciesStartWithTwoPixelMarginsAndOpaqueBlack)
{
    ColourGridCellRenderer colour;
    EXPECT_EQ(colour.policy().hMargin, 2);
    EXPECT_EQ(colour.policy().vMargin, 2);
    EXPECT_EQ(colour.policy().defaultColour, (Rgba{0, 0, 0, 255}));
    EXPECT_FALSE(colour.policy().colourFn);
    // The count lives in the renderer and starts at zero, because no GridCellRendererPtr holds
    // this one. Renderers on the stack are drawn with directly and are not put into such a
    // pointer, which would take over their lifetime.
    EXPECT_EQ(colour.referenceCount(), 0);
}

TEST(GridCellRendererHeadless, BasicRendererStartsWithTwoPixelMarginsDefaultPenAndBrushAndNoOwner)
{
    BasicGridCellRenderer basic;
    EXPECT_EQ(basic.policy().hMargin, 2);
    EXPECT_EQ(basic.policy().vMargin, 2);
    EXPECT_TRUE(basic.policy().pen == wxPen());
    EXPECT_TRUE(basic.policy().brush == wxBrush());
    EXPECT_EQ(basic.referenceCount(), 0);
}

TEST(GridCellRendererHeadless, RenderersLiveAsLongAsTheirLastReference)
{
    GridCellRendererPtr first(new DefaultGridCellRenderer);
    EXPECT_EQ(first->referenceCount(), 1);
    {
        // The copy shares the same object and raises its count to 2. Leaving the block drops it to
        // 1 again without destroying the renderer, as first still holds it.
        GridCellRendererPtr second = first;
        EXPECT_EQ(first->referenceCount(), 2);
    }
    EXPECT_EQ(first->referenceCount(), 1);
}

TEST(GridCellRendererHeadless, DrawDefaultNotOverriddenRaises)
{
    // Instantiating the template directly gives a renderer with no drawDefault of its own, so the
    // call reaches the base version, which throws. The info needs no device context because
    // nothing is drawn before that.
    TemplateGridCellRenderer<BasicGridCellRenderPolicy> renderer;
    GridCellRenderInfo info;
    try {
        renderer.drawDefault(info);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "IGridCellRenderer::drawDefault not overridden");
    }
}

TEST_F(GridCellRendererTest, EditorRectangleShiftsUnlessModeOne)
{
    DefaultGridCellRenderer defaults;
    BasicGridCellRenderer basic;
    const wxRect cell(10, 20, 100, 18);
    EXPECT_EQ(defaults.editorRect(cell, GridEditorPlacement{}), cell);
    EXPECT_EQ(basic.editorRect(cell, GridEditorPlacement{1, nullptr}), cell);
    // In mode 0 the left edge moves right and the width shrinks by the same amount, so the right
    // edge stays put. With a shift of 5 the cell (10, 20, 100, 18) becomes (15, 20, 95, 18), and
    // both end at 110. The shift is scaled here too, so the check holds at other resolutions.
    const int shift = scaleByDpi(nullptr, 5);
    EXPECT_EQ(basic.editorRect(cell, GridEditorPlacement{0, nullptr}), wxRect(10 + shift, 20, 100 - shift, 18));
}

TEST(GridCellRendererHeadless, BitmapContentRectangleTakesIndentAndInsets)
{
    AbstractBitmapGridCellRenderer renderer;
    renderer.setExtraIndent(6);
    renderer.setInsets(1, 2, 3, 4);
    GridCellRenderInfo info;
    info.rect = wxRect(0, 0, 100, 20);
    // The insets are in the order left, top, right, bottom, and the indent adds to the left one.
    // So x is 6 + 1 = 7, the width 100 - 7 - 3 = 90 and the height 20 - 2 - 4 = 14. contentRect
    // also stores its result in the info, so a second call would start from the narrowed
    // rectangle.
    EXPECT_EQ(renderer.contentRect(info), wxRect(7, 2, 90, 14));
    EXPECT_EQ(info.rect, wxRect(7, 2, 90, 14));
}

TEST_F(GridCellRendererTest, DefaultRendererFillsTheCellAndDrawsTheGridText)
{
    FakeGrid grid;
    Canvas canvas(&grid);
    DefaultGridCellRenderer renderer;
    renderer.draw(canvas.info);
    // The text was not set by the test: draw fetched it from the grid and left it in the info.
    EXPECT_EQ(canvas.info.cellText, grid.text);
    EXPECT_EQ(canvas.info.rect, wxRect(12, 12, 156, 20));
    const wxImage image = canvas.image();
    // These are the two opposite corners of the cell, so the fill must cover the margins as well.
    // The pixel at (9, 9) lies just outside and must stay white.
    EXPECT_EQ(pixelAt(image, 10, 10), kBackground);
    EXPECT_EQ(pixelAt(image, 169, 33), kBackground);
    EXPECT_EQ(pixelAt(image, 9, 9), *wxWHITE);
    auto ink = inkBounds(image, wxRect(10, 10, 160, 24));
    ASSERT_TRUE(ink);
    // The text starts at the content's left edge, 12. A few pixels of tolerance allow for the
    // blank space that a glyph may have before its first stroke.
    EXPECT_GE(ink->x, 12);
    EXPECT_LT(ink->x, 16);
}

TEST_F(GridCellRendererTest, TextFollowsTheColumnAlignment)
{
    const struct {
        int alignment;
        int vertical;
    } cases[] = {{kAlignStart, kAlignStart}, {kAlignCentre, kAlignCentre}, {kAlignEnd, kAlignEnd}};
    for (const auto& c : cases) {
        FakeGrid grid;
        grid.alignment = c.alignment;
        grid.vertical = c.vertical;
        Canvas canvas(&grid, wxRect(10, 5, 160, 40));
        DefaultGridCellRenderer renderer;
        renderer.draw(canvas.info);
        const wxSize extent = canvas.dc.GetTextExtent(wxS("Port 1"));
        const wxImage image = canvas.image();
        auto ink = inkBounds(image, wxRect(10, 5, 160, 40));
        ASSERT_TRUE(ink) << c.alignment;
        // This is the cell (10, 5, 160, 40) less 2 pixels on each side. End alignment keeps one
        // more pixel free: a text 40 wide starts at 12 + 156 - 40 - 1 = 127, and a centred one at
        // 12 + (156 - 40) / 2 = 70.
        const wxRect content(12, 7, 156, 36);
        int expectedLeft = content.x;
        if (c.alignment == kAlignCentre)
            expectedLeft = content.x + (content.width - extent.x) / 2;
        else if (c.alignment == kAlignEnd)
            expectedLeft = content.x + content.width - extent.x - 1;
        // Glyphs start within a few pixels of their pen position.
        EXPECT_GE(ink->x, expectedLeft) << c.alignment;
        EXPECT_LE(ink->x, expectedLeft + 3) << c.alignment;
        EXPECT_LE(ink->GetRight(), expectedLeft + extent.x) << c.alignment;
        int expectedTop = content.y;
        if (c.vertical == kAlignCentre)
            expectedTop = content.y + (content.height - extent.y) / 2;
        else if (c.vertical == kAlignEnd)
            expectedTop = content.y + content.height - extent.y - 1;
        EXPECT_GE(ink->y, expectedTop) << c.vertical;
        EXPECT_LE(ink->GetBottom(), expectedTop + extent.y) << c.vertical;
    }
}

TEST_F(GridCellRendererTest, EllipsizedTextStaysInsideTheCell)
{
    FakeGrid grid;
    grid.text = String(u"A very long port name that cannot fit");
    grid.shorten = true;
    grid.alignment = kAlignEnd;
    Canvas canvas(&grid, wxRect(10, 10, 60, 24));
    DefaultGridCellRenderer renderer;
    renderer.draw(canvas.info);
    const wxImage image = canvas.image();
    // The cell ends at x 69, so this area is everything to its right, over the full canvas height.
    // The check after it makes sure that the text was shortened and not simply left out.
    EXPECT_FALSE(inkBounds(image, wxRect(70, 0, 130, 50)));
    EXPECT_TRUE(inkBounds(image, wxRect(10, 10, 60, 24)));
}

TEST_F(GridCellRendererTest, ColourSwatchSitsAtTheLeftWithABlackOutline)
{
    FakeGrid grid;
    Canvas canvas(&grid);
    ColourGridCellRenderer renderer([](const GridCellRenderInfo&, Rgba& colour, bool&) {
        colour = Rgba{0, 200, 0, 255};
    });
    renderer.draw(canvas.info);
    const int width = ColourGridCellRenderPolicy::swatchWidth(canvas.dc);
    // Besides its own width the swatch takes a gap of 2 from the text. With a swatch of 20 the
    // text keeps (34, 12, 134, 20). The width is asked from the same device context, so the
    // numbers follow its resolution.
    EXPECT_EQ(canvas.info.rect, wxRect(12 + 2 + width, 12, 156 - 2 - width, 20));
    const wxImage image = canvas.image();
    // The outline lies inside the swatch width: its first column is x 12 and its last is 12 +
    // width - 1. The column after that already shows the cell background.
    EXPECT_EQ(pixelAt(image, 12, 20), *wxBLACK);
    EXPECT_EQ(pixelAt(image, 12 + width - 1, 20), *wxBLACK);
    EXPECT_EQ(pixelAt(image, 20, 12), *wxBLACK);
    EXPECT_EQ(pixelAt(image, 20, 20), wxColour(0, 200, 0));
    EXPECT_EQ(pixelAt(image, 12 + width, 20), kBackground);
}

TEST_F(GridCellRendererTest, HiddenColourSwatchLooksLikeAPlainTextCell)
{
    FakeGrid grid;
    Canvas plain(&grid);
    BasicGridCellRenderer basic;
    basic.draw(plain.info);
    Canvas hidden(&grid);
    // The callback clears the show flag and leaves the colour alone. A hidden swatch must give up
    // its gap too, or the rectangle and the text position would differ from the plain cell.
    ColourGridCellRenderer renderer([](const GridCellRenderInfo&, Rgba&, bool& show) { show = false; });
    renderer.draw(hidden.info);
    EXPECT_EQ(hidden.info.rect, plain.info.rect);
    const wxImage a = plain.image();
    const wxImage b = hidden.image();
    // Equal sizes are asserted, not just expected, because the comparison below reads both buffers
    // with the length taken from the first image. Each pixel takes three bytes in wxImage.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(0, memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth() * a.GetHeight() * 3)));
}

TEST_F(GridCellRendererTest, ColourRendererWithoutCallbackShowsItsDefaultColour)
{
    FakeGrid grid;
    Canvas canvas(&grid);
    ColourGridCellRenderer renderer;
    renderer.draw(canvas.info);
    const wxImage image = canvas.image();
    EXPECT_EQ(pixelAt(image, 20, 20), *wxBLACK);
}

TEST_F(GridCellRendererTest, NarrowCellCollapsesButTheSwatchKeepsItsWidth)
{
    FakeGrid grid;
    Canvas canvas(&grid, wxRect(10, 10, 3, 24));
    ColourGridCellRenderer renderer([](const GridCellRenderInfo&, Rgba& colour, bool&) {
        colour = Rgba{0, 0, 255, 255};
    });
    renderer.draw(canvas.info);
    // Two margins of 2 do not fit into a width of 3, so the content collapses to zero width and
    // never turns negative. Its x becomes the middle of the cell, 10 + 3 / 2 = 11.
    EXPECT_EQ(canvas.info.rect.width, 0);
    const int width = ColourGridCellRenderPolicy::swatchWidth(canvas.dc);
    const wxImage image = canvas.image();
    // The swatch starts at the cell's centre and runs its full width.
    EXPECT_EQ(pixelAt(image, 11, 20), *wxBLACK);
    EXPECT_EQ(pixelAt(image, 11 + width / 2, 20), wxColour(0, 0, 255));
}

TEST_F(GridCellRendererTest, GradientSwatchIsTwentyPixelsAndOptional)
{
    for (const bool show : {true, false}) {
        FakeGrid grid;
        Canvas canvas(&grid);
        GradientGridCellRenderer renderer([show](const GridCellRenderInfo&, Gradient& gradient, bool* flag) {
            gradient = Gradient::twoColours(SmartColour(*wxRED), SmartColour(*wxBLUE));
            *flag = show;
        });
        // contentSize measures the text already in the info and does not draw, so the text has to
        // be set by hand. It is called before draw, while the info is still untouched.
        canvas.info.cellText = grid.text;
        const wxSize size = renderer.contentSize(canvas.info);
        const wxSize text = canvas.dc.GetTextExtent(wxS("Port 1"));
        renderer.draw(canvas.info);
        const wxImage image = canvas.image();
        if (show) {
            // The swatch takes 20 pixels, x 12 to 31, plus a gap of 2, which leaves (34, 12, 134,
            // 20) for the text. When the callback clears the flag both go, and the same 22 drop
            // out of the measured width below.
            EXPECT_EQ(canvas.info.rect, wxRect(12 + 22, 12, 156 - 22, 20));
            EXPECT_EQ(pixelAt(image, 12, 20), *wxBLACK);
            EXPECT_EQ(pixelAt(image, 31, 20), *wxBLACK);
            EXPECT_NE(pixelAt(image, 20, 20), kBackground);
            EXPECT_EQ(pixelAt(image, 32, 20), kBackground);
        } else {
            EXPECT_EQ(canvas.info.rect, wxRect(12, 12, 156, 20));
        }
        EXPECT_EQ(size.x, text.x + 4 + (show ? 22 : 0));
    }
}

TEST_F(GridCellRendererTest, DrawPartsTextAloneUsesTheUnshrunkRectangle)
{
    FakeGrid grid;
    Canvas canvas(&grid, wxRect(10, 10, 160, 24));
    canvas.info.cellText = grid.text;
    BasicGridCellRenderer renderer;
    // Only the text step is requested, so the margin step does not run and the rectangle stays the
    // whole cell. The text then starts left of x 12, where a full draw would put it at the
    // earliest.
    renderer.drawParts(canvas.info, kPartText);
    EXPECT_EQ(canvas.info.rect, wxRect(10, 10, 160, 24));
    const wxImage image = canvas.image();
    auto ink = inkBounds(image, wxRect(0, 0, 200, 50));
    ASSERT_TRUE(ink);
    EXPECT_LT(ink->x, 12);
    // No background step was asked for.
    EXPECT_EQ(pixelAt(image, 169, 33), *wxWHITE);
}

TEST_F(GridCellRendererTest, BitmapIsPlacedBeforeOrAfterTheText)
{
    wxImage red(8, 8);
    red.SetRGB(wxRect(0, 0, 8, 8), 255, 0, 0);
    const wxBitmap bitmap(red);
    for (const bool atRight : {false, true}) {
        FakeGrid grid;
        Canvas canvas(&grid);
        AbstractBitmapGridCellRenderer renderer;
        renderer.setBitmap(bitmap);
        renderer.setBitmapAtRight(atRight);
        canvas.info.cellText = grid.text;
        // An 8 pixel bitmap and a gap of 2 add 10 to the width. The two margins add 4 to the text
        // in each direction, but the bitmap's height counts without them, hence the plain 8 in the
        // maximum.
        const wxSize size = renderer.contentSize(canvas.info);
        const wxSize text = canvas.dc.GetTextExtent(wxS("Port 1"));
        renderer.draw(canvas.info);
        const wxImage image = canvas.image();
        // The bitmap is centred in the content height of 20, so its first row is 12 + 6 = 18, and
        // the row above still shows the background.
        const int top = 12 + (20 - 8) / 2;
        if (!atRight) {
            EXPECT_EQ(canvas.info.rect, wxRect(12 + 10, 12, 146, 20));
            EXPECT_EQ(pixelAt(image, 12, top), *wxRED);
            EXPECT_EQ(pixelAt(image, 12, top - 1), kBackground);
        } else {
            // On this side the text keeps its left edge at 12 and only loses width, 156 - 10 =
            // 146.
            EXPECT_EQ(canvas.info.rect, wxRect(12, 12, 146, 20));
            EXPECT_EQ(pixelAt(image, 12 + 146 - 1, top), *wxRED);
        }
        EXPECT_EQ(size, wxSize(text.x + 4 + 10, std::max(text.y + 4, 8)));
    }
}

TEST_F(GridCellRendererTest, BestHeightIsTheLineHeightWithMarginsOrTheMinimum)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cells");
    AbstractBitmapGridCellRenderer renderer;
    EXPECT_EQ(renderer.bestHeight(frame, 0, 0), frame->GetCharHeight() + 4);
    // The minimum is a lower bound and not an extra: it replaces the line height with margins when
    // that is smaller.
    renderer.setMinimumHeight(100);
    EXPECT_EQ(renderer.bestHeight(frame, 0, 0), 100);
    // Top level windows are released through Destroy, which defers the deletion, and not with
    // delete.
    frame->Destroy();
}

TEST_F(GridCellRendererTest, BestWidthAddsSpacingMarginsAndIndent)
{
    FakeGrid grid;
    Canvas canvas(&grid);
    canvas.info.cellText = grid.text;
    const int text = canvas.dc.GetTextExtent(wxS("Port 1")).x;
    DefaultGridCellRenderer plain;
    // The width is made of the text, the standard spacing on both sides and the two margins of 2.
    // An extra indent is simply added, as the second renderer shows.
    EXPECT_EQ(plain.bestWidth(canvas.info), text + 2 * standardSpacing() + 4);
    AbstractBitmapGridCellRenderer indented;
    indented.setExtraIndent(7);
    EXPECT_EQ(indented.bestWidth(canvas.info), text + 2 * standardSpacing() + 4 + 7);
}

TEST_F(GridCellRendererTest, CheckBoxTakesRoomAtTheLeft)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cells");
    FakeGrid grid;
    Canvas canvas(&grid);
    // The native renderer measures a check box for a window, so this test supplies a real one. The
    // expected sizes come from the same window and follow the platform theme.
    canvas.info.window = frame;
    canvas.info.state = kCellCheckBox | kCellChecked;
    DefaultGridCellRenderer renderer;
    renderer.draw(canvas.info);
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(frame);
    const int five = scaleByDpi(frame, 5);
    // The box has a scaled gap of 5 on each side, so the text begins after the box and both gaps.
    // checkBoxRect is given the content before that shift and centres the box in its height.
    EXPECT_EQ(canvas.info.rect.x, 12 + box.x + 2 * five);
    const wxRect boxRect = renderer.checkBoxRect(wxRect(12, 12, 156, 20), canvas.info);
    EXPECT_EQ(boxRect, wxRect(12 + five, 12 + (20 - box.y) / 2, box.x, box.y));
    const wxImage image = canvas.image();
    // The look of the box depends on the theme, so the test counts pixels that differ from the
    // background and expects no particular colour.
    int changed = 0;
    for (int y = boxRect.y; y < boxRect.GetBottom(); ++y)
        for (int x = boxRect.x; x < boxRect.GetRight(); ++x)
            changed += pixelAt(image, x, y) != kBackground ? 1 : 0;
    EXPECT_GT(changed, 0);
    frame->Destroy();
}

TEST_F(GridCellRendererTest, BoldFontsComeFromTheSharedCache)
{
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont bold = boldFont(normal);
    EXPECT_EQ(bold.GetNumericWeight(), 700);
    EXPECT_TRUE(boldFont(normal) == bold);
}

TEST_F(GridCellRendererTest, TheNinthBoldFontReplacesTheLeastRecentlyUsed)
{
    wxFont fonts[10];
    for (int i = 0; i < 10; ++i)
        fonts[i] = wxFont(wxFontInfo(7 + i).Family(wxFONTFAMILY_SWISS));
    // wxFont equality also accepts two separately made fonts with the same attributes. Comparing
    // the shared data tells whether the very same cached font came back.
    const auto sameData = [](const wxFont& a, const wxFont& b) { return a.GetRefData() == b.GetRefData(); };
    // Keeping these two copies also keeps their data alive, so a font made later cannot reuse the
    // address and pass for the old one.
    const wxFont first = boldFont(fonts[0]);
    const wxFont second = boldFont(fonts[1]);
    for (int i = 2; i < 8; ++i)
        boldFont(fonts[i]);
    // Fonts 0 to 7 fill the eight places. Asking for font 0 again makes it the most recent, so
    // font 1 is now the oldest and has to go when font 8 arrives. Font 1 is asked for last, since
    // that request makes a new entry and pushes out another.
    EXPECT_TRUE(sameData(boldFont(fonts[0]), first)) << "eight fit; the first is now the most recent";
    boldFont(fonts[8]);
    EXPECT_TRUE(sameData(boldFont(fonts[0]), first));
    EXPECT_FALSE(sameData(boldFont(fonts[1]), second)) << "the least recently used went";
}

TEST_F(GridCellRendererTest, BoldTextLeavesTheDcFontAsItWas)
{
    wxBitmap bitmap(80, 20, 32);
    wxMemoryDC dc(bitmap);
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    GridCellRenderInfo info(nullptr, &dc);
    EXPECT_EQ(info.dc, &dc);
    EXPECT_EQ(info.window, nullptr);
    info.font = normal;
    info.bold = true;
    info.cellText = u"bold";
    // drawCellText is called without a full draw, so the test itself sets the font, the text and
    // both rectangles.
    info.rect = info.cellRect = wxRect(0, 0, 80, 20);
    drawCellText(info);
    EXPECT_EQ(dc.GetFont().GetNumericWeight(), normal.GetNumericWeight());
    {
        ScopedFontRestorer kept(dc);
        // Turning the restore off makes the bold font survive the end of the block, in contrast to
        // drawCellText above, which puts the earlier font back.
        kept.setRestore(false);
        dc.SetFont(boldFont(normal));
    }
    EXPECT_EQ(dc.GetFont().GetNumericWeight(), 700);
}

// A grid showing a model: its text is the grid's own, not the model's.
struct ProviderModelGrid : FakeGrid {
    // This pointer does not own the model. It has to be cleared when the model goes, before the
    // next draw.
    Model* shown = nullptr;
    Model* cellModel() const override { return shown; }
};

TEST_F(GridCellRendererTest, ModelRendererDrawsPortNamesAndOutlivesItsModel)
{
    auto model = std::make_unique<CanPortIDModel>();
    model->rows().emplace_back(String(u"CAN 1"), 2, 0);
    GridCellRendererPtr renderer = createModelTraitsRenderer(*model);
    EXPECT_EQ(renderer->referenceCount(), 1);
    // The cast is unchecked and relies on the factory returning this exact type for the model.
    auto* typed = static_cast<ModelTraitsRenderer<CanPortIDModel>*>(renderer.get());
    EXPECT_TRUE(typed->model.isValid());
    GridCellRendererPtr fromModel = model->createRenderer();
    EXPECT_EQ(fromModel->referenceCount(), 1);
    // Each call makes a new renderer, so its count starts with the one pointer returned here.
    EXPECT_NE(fromModel.get(), renderer.get());

    ProviderModelGrid grid;
    grid.text = String(u"CAN 1");
    grid.shown = model.get();
    {
        Canvas canvas(&grid);
        renderer->draw(canvas.info);
        EXPECT_EQ(canvas.info.cellText, String(u"CAN 1"));
        EXPECT_EQ(canvas.info.rect, wxRect(12, 12, 156, 20));
        EXPECT_TRUE(inkBounds(canvas.image(), wxRect(10, 10, 160, 24)));
    }
    // The renderer does not keep the model alive; its reference turns invalid by itself. A later
    // draw then falls back to plain text from the grid, which is why the text is changed to
    // something new.
    model.reset();
    grid.shown = nullptr;
    EXPECT_FALSE(typed->model.isValid());
    grid.text = String(u"gone");
    Canvas canvas(&grid);
    renderer->draw(canvas.info);
    EXPECT_EQ(canvas.info.cellText, String(u"gone"));
    EXPECT_TRUE(inkBounds(canvas.image(), wxRect(10, 10, 160, 24)));
}

// A column that draws its own cells, or declines and leaves it to the renderer.
struct Swatch {
    // Chooses per row whether the drawing function below paints the cell.
    bool own = false;
};
struct SwatchTraits : ModelTraits<Swatch> {
    SwatchTraits()
    {
        Column column;
        column.textFn = [](const Swatch&) { return String(u"text"); };
        // Returning true means that the cell is finished; false passes it on to the renderer. A
        // function that declines should leave the device context untouched, as this one does by
        // testing the row first.
        column.drawFn = [](const Swatch& row, FieldTraitsDrawParams& params) {
            if (!row.own)
                return false;
            params.info->dc->SetBrush(*wxRED_BRUSH);
            params.info->dc->SetPen(*wxRED_PEN);
            params.info->dc->DrawRectangle(params.info->cellRect);
            return true;
        };
        columns.push_back(column);
    }
};
using SwatchModel = VectorModel<Swatch, SwatchTraits>;

TEST_F(GridCellRendererTest, AColumnsDrawingFunctionDrawsOrDeclines)
{
    SwatchModel model;
    model.rows().push_back(Swatch{true});
    model.rows().push_back(Swatch{false});
    GridCellRendererPtr renderer = createModelTraitsRenderer(model);
    ProviderModelGrid grid;
    grid.text = String(u"text");
    grid.shown = &model;

    Canvas own(&grid);
    renderer->draw(own.info);
    const wxImage ownImage = own.image();
    // Pure red is not dark, so ink found here could only be text drawn after the function had
    // returned true.
    EXPECT_EQ(pixelAt(ownImage, 20, 20), *wxRED);
    EXPECT_FALSE(inkBounds(ownImage, wxRect(10, 10, 160, 24))) << "nothing drawn after it";

    Canvas declined(&grid);
    // Row 1 is the one that declines, so both the background and the text must come from the
    // renderer.
    declined.info.row = 1;
    renderer->draw(declined.info);
    const wxImage declinedImage = declined.image();
    EXPECT_EQ(pixelAt(declinedImage, 11, 11), kBackground);
    EXPECT_TRUE(inkBounds(declinedImage, wxRect(10, 10, 160, 24))) << "the renderer's own text";
}

// A few cells in both looks, saved for a person to look at.
TEST_F(GridCellRendererTest, SavesAPictureOfRenderedCells)
{
    wxBitmap bitmap(220, 4 * 26, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const struct {
        wxColour background;
        wxColour text;
        unsigned state;
    } looks[] = {{wxColour(255, 255, 255), wxColour(0, 0, 0), 0u},
                 {wxColour(51, 153, 255), wxColour(255, 255, 255), kCellSelected},
                 {wxColour(40, 40, 40), wxColour(230, 230, 230), 0u},
                 {wxColour(0, 90, 160), wxColour(255, 255, 255), kCellSelected}};
    ColourGridCellRenderer colour([](const GridCellRenderInfo&, Rgba& c, bool&) { c = Rgba{220, 60, 30, 255}; });
    GradientGridCellRenderer gradient([](const GridCellRenderInfo&, Gradient& g, bool* show) {
        g = Gradient::twoColours(SmartColour(*wxYELLOW), SmartColour(*wxRED));
        *show = true;
    });
    int y = 0;
    for (const auto& look : looks) {
        FakeGrid grid;
        grid.background = look.background;
        grid.textColour = look.text;
        for (int column = 0; column < 2; ++column) {
            GridCellRenderInfo info;
            info.grid = &grid;
            info.dc = &dc;
            // Cells are 109 by 25 at steps of 110 and 26, which leaves one pixel between
            // neighbours. Four rows of 26 match the bitmap height.
            info.cellRect = info.rect = wxRect(column * 110, y, 109, 25);
            info.state = look.state;
            info.font = dc.GetFont();
            if (column == 0)
                colour.draw(info);
            else
                gradient.draw(info);
        }
        y += 26;
    }
    // The bitmap has to leave the device context before it is converted, as wx does not support
    // reading one that is still selected.
    dc.SelectObject(wxNullBitmap);
    // A handler may already be registered in this process. wxImage owns the one added here.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(bitmap.ConvertToImage().SaveFile("grid-cell-renderers.png", wxBITMAP_TYPE_PNG));
}

} // namespace
