// The library tiles: where their parts go, and what a cell shows of its item.
#include <screens/library/ScreenLibraryModel.h>
#include <screens/library/ScreenLibraryModelRenderer.h>

#include "FakeLibrarySource.h"
#include "LibraryViewTestSupport.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <gtest/gtest.h>

namespace {

namespace gw = zarn::gui::wx;

// Draws library tiles off screen and checks them by their pixels and by the layout the renderer
// keeps from its last draw. A test adds items to the fake source, which the model already has from
// the set-up, then draws a row into a cell rectangle on a memory bitmap. The renderer reaches the
// model through a small grid host, as it would in a real grid. The colours must be filed before
// drawing, because the expected pixel values are those of the light library colours unless a test
// files the dark ones. Row numbers follow the order in which items were added, starting at 0.
class ScreenLibraryModelRendererTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        librarytest::fileLibraryColours(false);
        ASSERT_GT(librarytest::fileProgramIcons(), 0u);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("tiles"));
        frame_->SetBackgroundColour(wxColour(0xE8, 0xE8, 0xE8));
        source_ = std::make_shared<FakeLibrarySource>();
        model_.setSource(source_);
    }
    // The frame is a raw pointer because wxWidgets manages the lifetime of its windows; a
    // top-level window is ended with Destroy, not with delete.
    void TearDown() override { frame_->Destroy(); }

    // Draws one cell of the row at the rectangle onto a bitmap of the canvas size.
    wxImage drawCell(ScreenLibraryModelRenderer& renderer, int row, const wxRect& cell, bool selected = false,
                     wxSize canvas = wxSize())
    {
        // Without a given size the bitmap just reaches the cell's far corner. GetRight and
        // GetBottom name the last pixel inside, hence the added 1: a cell at 0,0 of 300 by 100
        // gives a canvas of 300 by 100.
        if (canvas == wxSize())
            canvas = wxSize(cell.GetRight() + 1, cell.GetBottom() + 1);
        wxBitmap bitmap(canvas, 24);
        {
            // The inner block ends the device context before the bitmap is converted, since a
            // bitmap should not be read while it is still selected into a memory context.
            wxMemoryDC dc(bitmap);
            // White differs from the library's grey background, so grey found in the image was
            // painted by the renderer.
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            drawCellOn(dc, renderer, row, cell, selected);
        }
        return bitmap.ConvertToImage();
    }
    void drawCellOn(wxDC& dc, ScreenLibraryModelRenderer& renderer, int row, const wxRect& cell, bool selected)
    {
        // The render info holds a plain pointer to this host, so both live in this function and
        // the host outlasts the draw call.
        librarytest::ModelCellHost host(model_);
        gw::GridCellRenderInfo info(frame_, &dc);
        info.grid = &host;
        info.cellRect = cell;
        info.rect = cell;
        info.row = row;
        info.column = 0;
        // The state is a set of flag bits; 0 stands for a cell that is not selected.
        info.state = selected ? unsigned(gw::kCellSelected) : 0u;
        renderer.draw(info);
    }

    wxFrame* frame_ = nullptr;
    std::shared_ptr<FakeLibrarySource> source_;
    ScreenLibraryModel model_;
};

wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Whether every pixel of the rectangle has the colour.
bool uniform(const wxImage& image, const wxRect& rect, const wxColour& colour)
{
    // The far edges are excluded, so a rectangle of width 10 at x 20 covers 20 to 29. An empty
    // rectangle counts as uniform, and the rectangle has to lie within the image.
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            if (pixel(image, x, y) != colour)
                return false;
    return true;
}

TEST_F(ScreenLibraryModelRendererTest, TileLayoutOfCellsByHeight)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(frame_->GetFont());
    // The expected rectangles are fixed pixel values, so another resolution ends the test here
    // instead of failing in every case.
    ASSERT_EQ(gw::getDpi(frame_), 96) << "the numbers are those of 96 dots per inch";
    struct Case {
        wxRect cell;
        bool compact;
        wxRect tile, thumbnail, frame, text;
    };
    // A cell below 50 pixels high is compact, with margins of 2 instead of 10. In the first case
    // the tile is the cell less 10 on each side, and the thumbnail another 10 inside it, 100 - 40
    // = 60 high. Its width is 5/3 of that, 100; at a height of 41 this gives 68, the fraction
    // dropped. The frame is the thumbnail grown by the margin, and the text starts 9 pixels after
    // the frame: 10 + 120 + 9 = 139. The second case starts at y 100 to show that the cell's
    // position is added.
    const Case cases[] = {
        {{0, 0, 300, 100}, false, {10, 10, 280, 80}, {20, 20, 100, 60}, {10, 10, 120, 80}, {139, 20, 130, 60}},
        {{0, 100, 300, 160}, false, {10, 110, 280, 140}, {20, 120, 200, 120}, {10, 110, 220, 140}, {239, 120, 30, 120}},
        {{0, 0, 300, 49}, true, {2, 2, 296, 45}, {4, 4, 68, 41}, {2, 2, 72, 45}, {83, 4, 210, 41}},
        {{0, 0, 300, 50}, false, {10, 10, 280, 30}, {20, 20, 16, 10}, {10, 10, 36, 30}, {55, 20, 214, 10}},
    };
    // One layout object serves all the cases, so the full cell after the compact one also shows
    // that nothing of the compact state is left behind.
    ScreenLibraryTileLayout layout(frame_);
    for (const Case& c : cases) {
        layout.layout(c.cell, frame_, dc);
        EXPECT_EQ(layout.compact, c.compact) << c.cell.height;
        EXPECT_EQ(layout.tileRect, c.tile) << c.cell.height;
        EXPECT_EQ(layout.thumbnailRect, c.thumbnail) << c.cell.height;
        EXPECT_EQ(layout.thumbnailFrameRect, c.frame) << c.cell.height;
        EXPECT_EQ(layout.textRect, c.text) << c.cell.height;
    }
}

TEST_F(ScreenLibraryModelRendererTest, ACompactTileHasOneCentredNameLine)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(frame_->GetFont());
    ScreenLibraryTileLayout layout(frame_);
    layout.layout(wxRect(0, 0, 300, 40), frame_, dc);
    ASSERT_TRUE(layout.compact);
    EXPECT_FALSE(layout.fileLinesShown());
    EXPECT_EQ(layout.name.rect.height, dc.GetCharHeight());
    // The spare height is halved in whole pixels. A cell of 40 has a text area 32 high from y 4,
    // so a 15 pixel font would put the line at 4 + 17 / 2 = 12.
    EXPECT_EQ(layout.name.rect.y, layout.textRect.y + (layout.textRect.height - dc.GetCharHeight()) / 2);
    // The font comes from the device context, which is why it is set there before the layout is
    // made.
    EXPECT_EQ(layout.name.font, dc.GetFont()) << "the grid's font";
}

TEST_F(ScreenLibraryModelRendererTest, CompactIsDecidedForEachCell)
{
    auto item = source_->add(1, u"Main");
    item->path = u"/setups/race.zvs";
    item->time = 133000000000000000ull;
    ScreenLibraryModelRenderer renderer(frame_);
    renderer.showFileInfo(true);

    // The low cell is drawn first on purpose: the same renderer must then go back to the full tile
    // for the tall one.
    drawCell(renderer, 0, wxRect(0, 0, 400, 40));
    EXPECT_TRUE(renderer.layout().compact);
    EXPECT_TRUE(renderer.layout().showFileInfo) << "a low cell keeps the setting for the next";

    // A tall cell after the low one draws the full tile with the file lines.
    drawCell(renderer, 0, wxRect(0, 0, 400, 160));
    const ScreenLibraryTileLayout& layout = renderer.layout();
    EXPECT_FALSE(layout.compact);
    EXPECT_TRUE(layout.fileLinesShown());
    EXPECT_EQ(layout.name.rect.y, layout.textRect.y);
    EXPECT_GT(layout.file.rect.y, layout.name.rect.y);
    EXPECT_GT(layout.date.rect.y, layout.file.rect.y);
    EXPECT_GT(layout.tags.rect.y, layout.date.rect.y);
    EXPECT_GT(layout.comment.rect.y, layout.tags.rect.y);
    // The compact tile put the grid's font on the name line, so the full layout has to set the
    // heading font again and not rely on the one left from before.
    EXPECT_EQ(layout.name.font, gw::mainInstructionFont(frame_)) << "the name line's own font is back";

    // Without file information the tags follow the name.
    renderer.showFileInfo(false);
    drawCell(renderer, 0, wxRect(0, 0, 400, 160));
    EXPECT_FALSE(renderer.layout().fileLinesShown());
    // GetBottom is the last pixel row of the name, so 1 more is the first row below it and 5 is
    // the gap. A name from y 20 with height 20 ends at 39 and puts the tags at 45.
    EXPECT_EQ(renderer.layout().tags.rect.y, renderer.layout().name.rect.GetBottom() + 1 + 5);
}

TEST_F(ScreenLibraryModelRendererTest, ADisabledPageIsWashedGreySelectedOrNot)
{
    auto enabled = source_->add(1, u"On");
    auto disabled = source_->add(2, u"Off");
    disabled->entry.enabled = false;
    ScreenLibraryModelRenderer renderer(frame_);
    // For this cell the tile spans x 10 to 289 and y 10 to 89, the frame ends at x 129 and the
    // picture starts at 20,20. Each spot below lies in just one of these areas and clear of the
    // text, because the two pages have different names.
    const wxRect cell(0, 0, 300, 100);
    // Tile below the text, thumbnail frame, picture.
    const wxPoint spots[] = {{135, 85}, {14, 15}, {60, 50}};
    for (bool selected : {false, true}) {
        const wxImage on = drawCell(renderer, 0, cell, selected);
        const wxImage off = drawCell(renderer, 1, cell, selected);
        // The enabled tile is checked against fixed colours first, as it is the reference for the
        // disabled one.
        EXPECT_EQ(pixel(on, 135, 85), selected ? wxColour(0xA8, 0xC9, 0xE0) : *wxWHITE) << selected;
        for (const wxPoint& at : spots) {
            const wxColour a = pixel(on, at.x, at.y);
            const wxColour b = pixel(off, at.x, at.y);
            // The wash mixes each channel half and half with the grey 127: white 255 becomes 191,
            // and a channel of 40 becomes 83. The tolerance of 2 allows for rounding in the blend.
            EXPECT_NEAR(b.Red(), (a.Red() + 127) / 2, 2) << selected << " at " << at.x << "," << at.y;
            EXPECT_NEAR(b.Green(), (a.Green() + 127) / 2, 2) << selected;
            EXPECT_NEAR(b.Blue(), (a.Blue() + 127) / 2, 2) << selected;
        }
        // Outside the tile nothing is washed.
        EXPECT_EQ(pixel(off, 2, 2), pixel(on, 2, 2));
    }
}

TEST_F(ScreenLibraryModelRendererTest, TextIsDrawnOnlyInAreasWiderThanSixteenPixels)
{
    auto item = source_->add(1, u"WWWWWWWW");
    item->entry.comment = u"WWWWWWWW";
    ScreenLibraryModelRenderer renderer(frame_);
    renderer.showFileInfo(false);
    struct Case {
        int width;
        bool text;
    };
    // At this cell height the text area is the cell width less 170, so 186 leaves 16 pixels and no
    // text, while 187 leaves 17 and is the first width with text.
    for (const Case c : {Case{186, false}, Case{187, true}, Case{300, true}}) {
        const wxImage image = drawCell(renderer, 0, wxRect(0, 0, c.width, 100));
        const wxRect text = renderer.layout().textRect;
        EXPECT_EQ(text.width, c.width - 170);
        EXPECT_EQ(!uniform(image, text, *wxWHITE), c.text) << c.width;
        // The tile and the thumbnail are there either way.
        EXPECT_EQ(pixel(image, 15, 15), wxColour(0xE3, 0xE3, 0xE3)) << c.width;
        // The thumbnail starts at 20,20, so this is a pixel just inside the picture, in the fake
        // source's own colour, while 15,15 above is still on the frame.
        EXPECT_EQ(pixel(image, 21, 21), wxColour(40, 120, 200)) << c.width;
    }
}

TEST_F(ScreenLibraryModelRendererTest, APictureNotReadyShowsLoading)
{
    auto item = source_->add(1, u"Later");
    item->ready = false;
    ScreenLibraryModelRenderer renderer(frame_);
    const wxImage image = drawCell(renderer, 0, wxRect(0, 0, 300, 100));
    const wxRect thumbnail = renderer.layout().thumbnailRect;
    // The renderer asks the source for the picture at the exact size of the thumbnail area, even
    // while the picture is not ready.
    EXPECT_EQ(item->lastThumbnailSize, thumbnail.GetSize());
    EXPECT_FALSE(uniform(image, thumbnail, wxColour(0xE3, 0xE3, 0xE3))) << "the loading text";
    // The corner keeps the plain background, so the difference found above comes from text inside
    // the area and not from another fill.
    EXPECT_EQ(pixel(image, thumbnail.x + 1, thumbnail.y + 1), wxColour(0xE3, 0xE3, 0xE3));
}

// Black on the dark theme's thumbnail background could not be read.
TEST_F(ScreenLibraryModelRendererTest, TheLoadingTextTakesTheThumbnailTextColourOfTheTheme)
{
    auto item = source_->add(1, u"Later");
    item->ready = false;
    for (const bool dark : {false, true}) {
        librarytest::fileLibraryColours(dark);
        // A new renderer is made after the colours are refiled, so each round draws with its own
        // theme.
        ScreenLibraryModelRenderer renderer(frame_);
        const wxImage image = drawCell(renderer, 0, wxRect(0, 0, 300, 100));
        const wxRect thumbnail = renderer.layout().thumbnailRect;
        const wxColour text = dark ? wxColour(0xE0, 0xE0, 0xE0) : wxColour(0, 0, 0);
        // Smoothed letters blend into the background at their edges, so one pixel of the exact
        // text colour is enough.
        bool found = false;
        for (int y = thumbnail.y; y < thumbnail.GetBottom() && !found; ++y)
            for (int x = thumbnail.x; x < thumbnail.GetRight() && !found; ++x)
                found = pixel(image, x, y) == text;
        EXPECT_TRUE(found) << (dark ? "dark" : "light");
    }
    // The colour group is a single instance for the whole program, so the dark values would
    // otherwise outlast this test.
    librarytest::fileLibraryColours(false);
}

TEST_F(ScreenLibraryModelRendererTest, ARowWithoutItemDrawsTheEmptyTileAndNoRowOnlyTheBackground)
{
    ScreenLibraryModelRenderer renderer(frame_);
    // Row -1 stands for no row: the cell is filled with the library background and gets no tile.
    const wxImage none = drawCell(renderer, -1, wxRect(0, 0, 300, 100));
    EXPECT_TRUE(uniform(none, wxRect(0, 0, 300, 100), wxColour(0xE8, 0xE8, 0xE8)));
    // The source is empty here, so row 3 has no item; the tile and its thumbnail frame are still
    // drawn, but the text area stays blank.
    const wxImage empty = drawCell(renderer, 3, wxRect(0, 0, 300, 100));
    EXPECT_EQ(pixel(empty, 15, 15), wxColour(0xE3, 0xE3, 0xE3));
    EXPECT_TRUE(uniform(empty, renderer.layout().textRect, *wxWHITE));
}

TEST_F(ScreenLibraryModelRendererTest, PictureOfTilesLightAndDark)
{
    for (bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        librarytest::fileLibraryColours(dark);
        frame_->SetBackgroundColour(dark ? wxColour(0x1E, 0x1E, 0x1E) : wxColour(0xE8, 0xE8, 0xE8));
        // The items are built anew for each theme, so rows 0 to 2 are the same in both pictures,
        // and the model is given the source again once they are in place.
        source_->items.clear();
        auto a = source_->add(1, u"Main screen");
        a->path = u"/setups/race.zvs";
        a->time = 133000000000000000ull;
        a->entry.tags = u"race;night";
        a->entry.favourite = true;
        a->entry.comment = u"Lap times and gear";
        a->entry.has_events = true;
        auto b = source_->add(2, u"Warm-up");
        b->entry.enabled = false;
        b->colour = wxColour(200, 80, 40);
        auto c = source_->add(3, u"Loading");
        c->ready = false;
        model_.setSource(source_);
        ScreenLibraryModelRenderer renderer(frame_);
        renderer.showEvents();
        // The five cells below are stacked without gaps: 160 + 160 + 100 + 60 + 40 = 520. They
        // show the first item plain, selected and, at 40 high, compact, with the disabled and the
        // loading page between.
        wxBitmap bitmap(420, 520, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(frame_->GetBackgroundColour()));
            dc.Clear();
            dc.SetFont(frame_->GetFont());
            drawCellOn(dc, renderer, 0, wxRect(0, 0, 420, 160), false);
            drawCellOn(dc, renderer, 0, wxRect(0, 160, 420, 160), true);
            drawCellOn(dc, renderer, 1, wxRect(0, 320, 420, 100), false);
            drawCellOn(dc, renderer, 2, wxRect(0, 420, 420, 60), false);
            drawCellOn(dc, renderer, 0, wxRect(0, 480, 420, 40), false);
        }
        // The test checks just that the picture was saved; how the tiles look is left to whoever
        // opens it.
        EXPECT_TRUE(zarn::test::saveBitmapPng(bitmap, dark ? wxS("ScreenLibraryTiles-dark")
                                                           : wxS("ScreenLibraryTiles-light")));
    }
    librarytest::fileLibraryColours(false);
}

} // namespace
