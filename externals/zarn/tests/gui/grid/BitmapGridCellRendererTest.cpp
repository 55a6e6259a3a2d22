// Bitmap cell renderers: where the bitmap goes, the room a reserved width
// keeps, the sizes they ask for, and the icon the default provider reads from
// the grid's model.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/testing/CellPictures.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

const wxColour kSwatchBackground(245, 245, 235);
const wxColour kSwatchText(20, 20, 20);
const wxColour kSwatchRed(230, 0, 0);
const wxColour kSwatchBlue(0, 0, 230);
const wxColour kSwatchGreen(0, 160, 0);

// The icon is 10 x 10 in one colour, so a cell that draws it unscaled holds exactly 100 pixels of
// that colour. The tests below count on this.
Icon swatchIcon(const wxColour& colour)
{
    return Icon(std::make_shared<IconSourceFixed>(test::solidBitmap(10, 10, colour)));
}

// A one-column table whose rows give icons for roles 10 and 11 and may be open.
class SwatchModel : public test::TableModel {
public:
    // What one row answers: icon for kIconRole, openIcon for kOpenIconRole, and open for isOpen().
    // An empty Variant stands for an icon the row does not have.
    struct Entry {
        Variant icon;
        Variant openIcon;
        bool open = false;
    };
    // The base class is initialised before the members, so entries.size() is read while the vector
    // is still full, before std::move empties it into entries_. The table gets one row per entry.
    explicit SwatchModel(std::vector<Entry> entries)
        : TableModel(1, std::vector<Row>(entries.size(), Row{7})), entries_(std::move(entries))
    {
    }
    Variant value(const ModelIndex& index, int role) const override
    {
        // The lookup comes before the role is examined, so a failing model throws for every role.
        // Other roles, and rows without an entry, go on to TableModel.
        const Entry* entry = at(index);
        if (entry != nullptr && role == kIconRole)
            return entry->icon;
        if (entry != nullptr && role == kOpenIconRole)
            return entry->openIcon;
        return TableModel::value(index, role);
    }
    bool isOpen(const ModelIndex& index) const override
    {
        const Entry* entry = at(index);
        return entry != nullptr && entry->open;
    }
    // Once set, value() and isOpen() throw through at(). A test can switch it between two draws to
    // make a working model break.
    bool failing = false;

private:
    // Null for a row outside the entries; the column isn't looked at. The pointer refers into
    // entries_, which keeps its size after construction.
    const Entry* at(const ModelIndex& index) const
    {
        if (failing)
            throw Exception(String(u"Virtual item not supported"));
        if (index.row() < 0 || index.row() >= static_cast<int>(entries_.size()))
            return nullptr;
        return &entries_[static_cast<std::size_t>(index.row())];
    }
    std::vector<Entry> entries_;
};

// Texts "Lamp" while no model is shown.
struct SwatchHost : test::CellHost {
    SwatchHost() : CellHost(kSwatchBackground, kSwatchText) { fixedText = String(u"Lamp"); }
};

// A picture 200 x 30 with the cell at (2, 2, 190, 24), or where given.
struct SwatchCanvas : test::CellCanvas {
    // The default cell leaves a strip of the picture free on every side, so the cell's corner is
    // at 2 and its padded content starts at x 4, the figure the tests below use.
    explicit SwatchCanvas(const IGridCellHost* host, const wxRect& cell = wxRect(2, 2, 190, 24))
        : CellCanvas(host, cell, wxSize(200, 30))
    {
    }
    static wxColour at(const wxImage& image, int x, int y) { return test::pixelAt(image, x, y); }
};

class BitmapGridCellRendererTest : public test::WxAppTest<> {};

// Plain TEST without the application fixture: these checks read settings and reckon rectangles,
// and draw nothing.
TEST(BitmapGridCellRendererHeadless, StartsWithTwoPixelPaddingAndNothingReserved)
{
    AbstractBitmapGridCellRenderer renderer;
    const BitmapGridCellRenderPolicy& policy = renderer.policy();
    EXPECT_EQ(policy.hMargin, 2);
    EXPECT_EQ(policy.vMargin, 2);
    EXPECT_FALSE(policy.bitmap.IsOk());
    EXPECT_FALSE(policy.alignBitmapRight);
    EXPECT_EQ(policy.minimumRowHeight, 0);
    EXPECT_EQ(policy.reservedBitmapWidth, 0);
    EXPECT_EQ(policy.marginLeft + policy.marginTop + policy.marginRight + policy.marginBottom, 0);
    EXPECT_EQ(renderer.referenceCount(), 0);
}

// contentRect() narrows info.rect in place and returns the same rectangle. The padding isn't part
// of this step: with nothing reserved and no margins the full 100 x 20 comes back. For 16 reserved
// and margins 1, 2, 3, 4, x is 16 + 1 = 17, the width 100 - 16 - 1 - 3 = 80 and the height 20 - 2
// - 4 = 14. Reserving 120 of 100 gives width 0, not -20.
TEST(BitmapGridCellRendererHeadless, ContentRectangleLeavesTheReservedWidthAndMargins)
{
    const struct {
        int reserved;
        int left, top, right, bottom;
        wxRect expected;
    } cases[] = {
        {0, 0, 0, 0, 0, wxRect(0, 0, 100, 20)},
        {16, 0, 0, 0, 0, wxRect(16, 0, 84, 20)},
        {16, 1, 2, 3, 4, wxRect(17, 2, 80, 14)},
        {120, 0, 0, 0, 0, wxRect(120, 0, 0, 20)},
    };
    for (const auto& c : cases) {
        AbstractBitmapGridCellRenderer renderer;
        renderer.setReservedBitmapWidth(c.reserved);
        renderer.setMargins(c.left, c.top, c.right, c.bottom);
        GridCellRenderInfo info;
        info.rect = wxRect(0, 0, 100, 20);
        EXPECT_EQ(renderer.contentRect(info), c.expected) << c.reserved << " " << c.left;
        EXPECT_EQ(info.rect, c.expected);
    }
}

TEST_F(BitmapGridCellRendererTest, BitmapIsCentredAndTheTextFollowsIt)
{
    SwatchHost host;
    SwatchCanvas canvas(&host, wxRect(8, 0, 104, 24));
    AbstractBitmapGridCellRenderer renderer;
    renderer.prepare(canvas.info);
    renderer.drawWithBitmap(canvas.info, test::solidBitmap(16, 12, kSwatchRed));
    // Padded content (10, 2, 100, 20): the bitmap at x 10, y 2 + (20 - 12) / 2.
    EXPECT_EQ(canvas.info.rect, wxRect(10 + 18, 2, 100 - 18, 20));
    EXPECT_TRUE(renderer.bitmap().IsOk());
    const wxImage image = canvas.image();
    // Pixel pairs on both sides of an edge pin the bitmap down: it covers x 10 to 25 and y 6 to
    // 17, so rows 5 and 18 must still show the background.
    EXPECT_EQ(canvas.at(image, 10, 6), kSwatchRed);
    EXPECT_EQ(canvas.at(image, 10, 5), kSwatchBackground);
    EXPECT_EQ(canvas.at(image, 25, 17), kSwatchRed);
    EXPECT_EQ(canvas.at(image, 25, 18), kSwatchBackground);
}

TEST_F(BitmapGridCellRendererTest, BitmapAtTheRightEndKeepsTheTextAtTheLeft)
{
    SwatchHost host;
    SwatchCanvas canvas(&host, wxRect(8, 0, 104, 24));
    AbstractBitmapGridCellRenderer renderer;
    renderer.setAlignBitmapRight(true);
    renderer.prepare(canvas.info);
    renderer.drawWithBitmap(canvas.info, test::solidBitmap(16, 12, kSwatchRed));
    // x = 10 + 100 - 2 - 16 - 1.
    EXPECT_EQ(canvas.info.rect, wxRect(10, 2, 82, 20));
    const wxImage image = canvas.image();
    // The bitmap covers x 91 to 106. The padded content ends before x 110, which leaves columns
    // 107 to 109 free at its right.
    EXPECT_EQ(canvas.at(image, 91, 10), kSwatchRed);
    EXPECT_EQ(canvas.at(image, 90, 10), kSwatchBackground);
    EXPECT_EQ(canvas.at(image, 106, 10), kSwatchRed);
    EXPECT_EQ(canvas.at(image, 107, 10), kSwatchBackground);
}

// The text starts at 4, plus the larger of reserved width and bitmap width, plus a gap of 2. With
// 16 reserved, a bitmap 10 wide still gives 22, while one 20 wide pushes the text to 26. With
// neither, the gap goes too and the text starts at 4.
TEST_F(BitmapGridCellRendererTest, ReservedWidthIsKeptWithOrWithoutABitmap)
{
    const struct {
        int reserved;
        int bitmapWidth;
        int textStart;
    } cases[] = {
        {0, 0, 4},
        {16, 0, 4 + 16 + 2},
        {16, 10, 4 + 16 + 2},
        {16, 20, 4 + 20 + 2},
        {0, 10, 4 + 10 + 2},
    };
    for (const auto& c : cases) {
        SwatchHost host;
        SwatchCanvas canvas(&host);
        AbstractBitmapGridCellRenderer renderer;
        renderer.setReservedBitmapWidth(c.reserved);
        renderer.prepare(canvas.info);
        // An invalid wxBitmap stands for "no bitmap"; the reserved room must be kept even then.
        renderer.drawWithBitmap(canvas.info, c.bitmapWidth > 0 ? test::solidBitmap(c.bitmapWidth, 8, kSwatchRed) : wxBitmap());
        EXPECT_EQ(canvas.info.rect.x, c.textStart) << c.reserved << " " << c.bitmapWidth;
    }
}

TEST_F(BitmapGridCellRendererTest, RowHeightIsTheTextHeightWithPaddingOrTheMinimum)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cells");
    const int line = frame->GetCharHeight();
    // The 4 is the vertical padding of 2 above and below the line. The minimum is tried below that
    // height, equal to it and above it; it replaces the height when larger and isn't added to it.
    for (const int minimum : {0, line + 4, 100}) {
        AbstractBitmapGridCellRenderer renderer;
        renderer.setMinimumRowHeight(minimum);
        EXPECT_EQ(renderer.rowHeight(frame), std::max(line + 4, minimum)) << minimum;
    }
    frame->Destroy();
}

// The extra width is the larger of the two: 16 reserved with a bitmap 10 wide adds 16, with one 20
// wide it adds 20. Unlike the drawn layout, no gap of 2 is added.
TEST_F(BitmapGridCellRendererTest, WidthAddsTheReservedWidthAndWhatABitmapNeedsBeyondIt)
{
    const struct {
        int reserved;
        int bitmapWidth;
        int extra;
    } cases[] = {
        {0, 0, 0}, {16, 0, 16}, {16, 10, 16}, {16, 20, 20}, {0, 20, 20},
    };
    SwatchHost host;
    SwatchCanvas canvas(&host);
    // The text to be measured is put in by hand, because the test asks for widths without drawing
    // the cell first.
    canvas.info.cellText = host.fixedText;
    const int text = canvas.dc.GetTextExtent(wxS("Lamp")).x + 2 * standardSpacing() + 4;
    for (const auto& c : cases) {
        // Packs both inputs into one number for the failure message: 1620 means 16 reserved and a
        // bitmap 20 wide.
        SCOPED_TRACE(c.reserved * 100 + c.bitmapWidth);
        AbstractBitmapGridCellRenderer plain;
        plain.setReservedBitmapWidth(c.reserved);
        // This renderer has no provider to supply a bitmap, so the reserved width is all it can
        // add.
        EXPECT_EQ(plain.cellWidth(canvas.info), text + c.reserved);
        const wxBitmap bitmap = c.bitmapWidth > 0 ? test::solidBitmap(c.bitmapWidth, 8, kSwatchRed) : wxBitmap();
        BitmapGridCellRenderer provided([bitmap](const GridCellRenderInfo&) { return bitmap; });
        provided.setReservedBitmapWidth(c.reserved);
        EXPECT_EQ(provided.cellWidth(canvas.info), text + c.extra);
    }
}

TEST_F(BitmapGridCellRendererTest, ContentSizeHoldsTextAndBitmap)
{
    SwatchHost host;
    SwatchCanvas canvas(&host);
    canvas.info.cellText = host.fixedText;
    const wxSize text = canvas.dc.GetTextExtent(wxS("Lamp"));
    AbstractBitmapGridCellRenderer renderer;
    EXPECT_EQ(renderer.contentSize(canvas.info), wxSize(text.x + 4, text.y + 4));
    renderer.setBitmap(test::solidBitmap(16, 40, kSwatchRed));
    // The width adds the bitmap and its gap to the padded text. The height is the larger of padded
    // text and bitmap, and the bitmap gets no padding: 40 stays 40.
    EXPECT_EQ(renderer.contentSize(canvas.info), wxSize(text.x + 4 + 16 + 2, 40));
}

TEST_F(BitmapGridCellRendererTest, DefaultProviderReadsTheIconOfTheGridsModel)
{
    const Icon sourceless;
    SwatchModel model({
        {toVariant(swatchIcon(kSwatchRed)), Variant(), false},
        {toVariant(swatchIcon(kSwatchRed)), toVariant(swatchIcon(kSwatchBlue)), true},
        {toVariant(swatchIcon(kSwatchRed)), Variant(), true},
        {toVariant(swatchIcon(kSwatchRed)), toVariant(swatchIcon(kSwatchBlue)), false},
        {toVariant(test::solidBitmap(12, 12, kSwatchGreen)), Variant(), false},
        {Variant(String(u"not an icon")), Variant(), false},
        {toVariant(sourceless), Variant(), false},
    });
    // The pixel counts tell the sources apart: an icon gives 10 x 10 = 100, the plain bitmap 12 x
    // 12 = 144. Row 9 lies beyond the seven entries, so the model has no icon to give. Where
    // nothing may be drawn, red is counted and must be 0.
    const struct {
        const char* what;
        int row;
        wxColour colour;
        int pixels;
    } cases[] = {
        {"the icon role", 0, kSwatchRed, 100},
        {"an open node's alternate icon", 1, kSwatchBlue, 100},
        {"an open node without one: its icon", 2, kSwatchRed, 100},
        {"a closed node ignores the alternate icon", 3, kSwatchRed, 100},
        {"a bitmap as it is", 4, kSwatchGreen, 144},
        {"a text: no bitmap", 5, kSwatchRed, 0},
        {"an icon without a source: no bitmap", 6, kSwatchRed, 0},
        {"a row the model does not have", 9, kSwatchRed, 0},
    };
    SwatchHost host;
    host.shown = &model;
    BitmapGridCellRenderer renderer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SwatchCanvas canvas(&host);
        // The provider finds the icon by this row, so it has to be set before draw().
        canvas.info.row = c.row;
        renderer.draw(canvas.info);
        const wxImage image = canvas.image();
        EXPECT_EQ(test::countPixels(image, c.colour), c.pixels);
        // Counting red alone would miss an alternate icon drawn beside or in place of nothing, so
        // the cases that expect red, or no red, also rule out blue.
        if (c.colour == kSwatchRed) {
            EXPECT_EQ(test::countPixels(image, kSwatchBlue), 0);
        }
    }
    SwatchHost modelless;
    SwatchCanvas canvas(&modelless);
    EXPECT_FALSE(renderer.cellBitmap(canvas.info).IsOk()) << "no model, no bitmap";
}

TEST_F(BitmapGridCellRendererTest, ACallersProviderGetsItsContextBack)
{
    int calls = 0;
    void* seen = nullptr;
    int context = 0;
    // This form of provider writes its bitmap to an out parameter and is handed the context
    // pointer unchanged. The lambda refers to locals of the test, which are declared before the
    // renderer and so outlive it.
    BitmapGridCellRenderer renderer(
        [&](void* given, const GridCellRenderInfo& info, wxBitmap& out) {
            ++calls;
            seen = given;
            out = info.row == 0 ? test::solidBitmap(10, 10, kSwatchGreen) : wxBitmap();
        },
        &context);
    SwatchHost host;
    SwatchCanvas canvas(&host);
    renderer.draw(canvas.info);
    // One draw asks the provider exactly once, so a costly provider isn't run again for measuring.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &context);
    EXPECT_EQ(test::countPixels(canvas.image(), kSwatchGreen), 100);
}

TEST_F(BitmapGridCellRendererTest, IconsAreDrawnAtTheWindowsScale)
{
    SwatchHost host;
    for (const bool withSource : {true, false}) {
        SwatchCanvas canvas(&host);
        AbstractBitmapGridCellRenderer renderer;
        renderer.prepare(canvas.info);
        renderer.drawWithIcon(canvas.info, withSource ? swatchIcon(kSwatchBlue) : Icon());
        EXPECT_EQ(renderer.bitmap().IsOk(), withSource);
        // The icon is 10 wide and the gap 2, so the text moves from 4 to 16. An icon without a
        // source takes no room at all and leaves the renderer without a bitmap.
        EXPECT_EQ(canvas.info.rect.x, withSource ? 4 + 12 : 4);
        EXPECT_EQ(test::countPixels(canvas.image(), kSwatchBlue), withSource ? 100 : 0);
    }
}

TEST_F(BitmapGridCellRendererTest, AModelThatFailsLeavesTheCellEmpty)
{
    SwatchModel model({{toVariant(swatchIcon(kSwatchRed)), Variant(), false}});
    SwatchHost host;
    host.shown = &model;
    BitmapGridCellRenderer renderer;
    {
        SwatchCanvas canvas(&host);
        renderer.draw(canvas.info);
        // Shows that the cell does draw its icon while the model works; without this, the empty
        // cell below would prove nothing.
        ASSERT_EQ(test::countPixels(canvas.image(), kSwatchRed), 100);
    }
    // The same renderer is used again after its successful draw, so a bitmap kept from that draw
    // would show up in the new picture.
    model.failing = true;
    SwatchCanvas canvas(&host);
    EXPECT_NO_THROW(renderer.draw(canvas.info));
    int width = 0;
    canvas.info.cellText = String(u"Lamp");
    EXPECT_NO_THROW(width = renderer.cellWidth(canvas.info));
    // With the icon unavailable, the width falls back to that of the text with its spacing and
    // padding.
    EXPECT_EQ(width, canvas.dc.GetTextExtent(wxS("Lamp")).x + 2 * standardSpacing() + 4);
    // All 4560 pixels of the cell must be background. As the count comes last, it also shows that
    // cellWidth() painted nothing.
    EXPECT_EQ(test::countPixels(canvas.image(), kSwatchBackground), 190 * 24);
}

// Both renderers with and without bitmaps, saved for a person to look at.
TEST_F(BitmapGridCellRendererTest, SavesAPictureOfItsCells)
{
    SwatchModel model({
        {toVariant(swatchIcon(kSwatchRed)), Variant(), false},
        {toVariant(swatchIcon(kSwatchRed)), toVariant(swatchIcon(kSwatchBlue)), true},
        {Variant(), Variant(), false},
        {toVariant(test::solidBitmap(16, 16, kSwatchGreen)), Variant(), false},
    });
    SwatchHost host;
    host.shown = &model;
    BitmapGridCellRenderer left;
    left.setReservedBitmapWidth(16);
    BitmapGridCellRenderer right;
    right.setAlignBitmapRight(true);
    // Two columns of 130 and four rows of 26. Each cell is one pixel smaller both ways, so white
    // lines remain between the cells.
    wxBitmap bitmap(2 * 130, 4 * 26, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 2; ++column) {
            // A new info for each cell, because drawing narrows info.rect and a reused one would
            // carry that into the next cell.
            GridCellRenderInfo info(nullptr, &dc);
            info.grid = &host;
            info.cellRect = info.rect = wxRect(column * 130, row * 26, 129, 25);
            info.row = row;
            // Both picture columns show the model's single column; they differ only in the
            // renderer used.
            info.column = 0;
            info.font = dc.GetFont();
            (column == 0 ? left : right).draw(info);
        }
    }
    // The bitmap must be released from the DC before it is used elsewhere, here for saving.
    dc.SelectObject(wxNullBitmap);
    EXPECT_TRUE(test::saveBitmapPng(bitmap, "bitmap-grid-cell-renderer"));
}

} // namespace
