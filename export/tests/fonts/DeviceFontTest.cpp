/*
 * Rasterises real fonts into sheets of 16 by 14 character cells and checks the geometry, the
 * character widths and the ink. The first fixture supplies the code page and font manager that
 * rasterise needs; the second also draws text into an image and compares its pixels with those
 * read straight from the cells. Sheets hold characters 32 to 255, so widths are indexed by
 * character code less 32. The tests need the DejaVu faces for their exact figures.
 */
#include <export/fonts/DeviceFont.h>

#include <screens/fonts/CustomCodePageBuilder.h>
#include <screens/fonts/FontManagerWx.h>

#include <platform/raster/AggCanvas.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

class DeviceFontTest : public ::testing::Test {
protected:
    // Makes a new DeviceFont on each call, so a test can compare two settings of one font side by
    // side.
    Export::DeviceFont rasterised(zarn::GaugeFont font)
    {
        Export::DeviceFont made;
        made.rasterise(font, page, fonts);
        return made;
    }

    // Built in the initialiser so that it is complete before any test body runs. The two
    // characters outside ASCII give the upper half of the page something to hold.
    CustomCodePage page = [] {
        CustomCodePage built;
        buildTextCodePage(built, "\xE2\x82\xAC\xC3\xA9"); // euro sign, e acute
        return built;
    }();
    FontManagerWx fonts{nullptr, FontManagerWx::kPurposeDeviceFonts};
};

} // namespace

TEST_F(DeviceFontTest, CropGivesCellsOfWholeSixteenPixels)
{
    struct Case {
        int16_t cropX;
        int16_t cropY;
        int cellWidth;
        int cellHeight;
        uint32_t size;
    };
    // The cell width is rounded up to a multiple of 16 (20 to 32, 1 to 16) while the height is
    // kept. The size is 8 header bytes, 2688 bytes of widths and the sheet's bits: for 20 by 12, a
    // row is 16 * 32 = 512 pixels or 64 bytes, and there are 14 * 12 = 168 rows.
    for (const Case c : {Case{20, 12, 32, 12, 8 + 2688 + 64 * 168}, Case{16, 12, 16, 12, 8072},
                         Case{1, 5, 16, 5, 8 + 2688 + 32 * 70}}) {
        zarn::GaugeFont font(u"DejaVu Sans", 12);
        font.cropX = c.cropX;
        font.cropY = c.cropY;
        const Export::DeviceFont made = rasterised(font);
        EXPECT_EQ(made.cellWidth(), c.cellWidth) << c.cropX;
        EXPECT_EQ(made.cellHeight(), c.cellHeight) << c.cropY;
        EXPECT_EQ(made.sheetWidth(), 16 * c.cellWidth);
        EXPECT_EQ(made.uncompressedSize(), c.size);
        // The compressed table must carry the same sheet and widths that the object reports, since
        // the table is what gets stored.
        const Export::DecodedFontTable decoded = Export::decodeFontTable(made.compressedTable());
        EXPECT_EQ(decoded.width, made.sheetWidth());
        EXPECT_EQ(decoded.height, made.sheetHeight());
        EXPECT_EQ(decoded.inkBits, made.inkBits());
        EXPECT_EQ(decoded.abc, made.abcWidths());
    }
}

TEST_F(DeviceFontTest, UncroppedCellsTakeTheWidestCharacterAndTheCharacterHeight)
{
    const Export::DeviceFont made = rasterised(zarn::GaugeFont(u"DejaVu Sans Mono", 10));
    // A monospaced face of 10 pixels is 5 or 6 wide: one 16-pixel cell.
    EXPECT_EQ(made.cellWidth(), 16);
    EXPECT_EQ(made.cellHeight(), 10);
    // Takes characters from 32 up, because the index would be negative below that. b is unsigned;
    // without the cast the sum would be unsigned too, and a negative a or c would wrap.
    auto advance = [&](char c) {
        const Export::AbcWidth& abc = made.abcWidths()[c - 32];
        return abc.a + int(abc.b) + abc.c;
    };
    EXPECT_GT(advance('M'), 0);
    // Equal for a wide and a narrow letter, as the face is monospaced; b alone may differ between
    // them.
    EXPECT_EQ(advance('M'), advance('i'));
}

TEST_F(DeviceFontTest, GreyLevelAndThreshold)
{
    EXPECT_EQ(Export::DeviceFont::greyLevel(255, 255, 255), 255);
    EXPECT_EQ(Export::DeviceFont::greyLevel(0, 0, 0), 0);
    EXPECT_EQ(Export::DeviceFont::greyLevel(100, 100, 100), 100);
    // Red alone gives 54, not the 85 of a plain average, so the channels are weighted.
    EXPECT_EQ(Export::DeviceFont::greyLevel(255, 0, 0), 54);
    // A threshold of 0 acts as 170. In both forms the level must be above the threshold, not equal
    // to it.
    EXPECT_FALSE(Export::DeviceFont::isInk(170, 0));
    EXPECT_TRUE(Export::DeviceFont::isInk(171, 0));
    EXPECT_FALSE(Export::DeviceFont::isInk(99, 99));
    EXPECT_TRUE(Export::DeviceFont::isInk(100, 99));
}

TEST_F(DeviceFontTest, GlyphCellsFollowTheCodePage)
{
    zarn::GaugeFont font(u"DejaVu Sans", 12);
    font.cropX = 16;
    const Export::DeviceFont made = rasterised(font);
    const Export::FontCell a = made.glyphCell('A', page);
    // 'A' is 65: column 65 % 16 = 1 and row (65 - 32) / 16 = 2. With no vertical crop the cell is
    // as high as the font, 12.
    EXPECT_EQ(a.rect, GaugeRect(16 * 1, 12 * 2, 16, 12));
    EXPECT_EQ(a.abc, made.abcWidths()['A' - 32]);
    // Codes below 32 have no place in the sheet and give an empty cell, unlike unknown characters,
    // which become a space.
    EXPECT_EQ(made.glyphCell(10, page), Export::FontCell{});
    // A character the code page lacks is a space.
    EXPECT_EQ(made.glyphCell(0x4E00, page), made.glyphCell(' ', page));
    const uint8_t euro = page.byteFor(0x20AC);
    // Guards the checks below: a character missing from the page would not have a byte in the
    // upper half.
    ASSERT_GE(euro, 128);
    EXPECT_EQ(made.glyphCell(0x20AC, page).rect.x, 16 * (euro % 16));
    EXPECT_GT(made.abcWidths()[euro - 32].b, 0u);
}

TEST_F(DeviceFontTest, InkBoundsLieInsideACell)
{
    const Export::DeviceFont made = rasterised(zarn::GaugeFont(u"DejaVu Sans", 14));
    // The bounds are relative to a cell, not to the sheet, which is why they are compared with the
    // size of one cell.
    const GaugeRect bounds = made.inkBounds();
    EXPECT_FALSE(bounds.isEmpty());
    EXPECT_GE(bounds.x, 0);
    EXPECT_LE(bounds.right(), made.cellWidth());
    EXPECT_LE(bounds.bottom(), made.cellHeight());
}

TEST_F(DeviceFontTest, OffsetsMoveTheGlyphsInTheirCells)
{
    zarn::GaugeFont font(u"DejaVu Sans", 14);
    const GaugeRect plain = rasterised(font).inkBounds();
    font.offsetX = 2;
    font.offsetY = -1;
    const GaugeRect moved = rasterised(font).inkBounds();
    EXPECT_EQ(moved.x, plain.x + 2);
    // Ink cannot rise above the top of its cell, so bounds that already start at row 0 stay there.
    EXPECT_EQ(moved.y, std::max(plain.y - 1, 0));
}

TEST_F(DeviceFontTest, HugeCropIsRefusedBeforeDrawing)
{
    zarn::GaugeFont font(u"DejaVu Sans", 12);
    // Sixteen such cells would make a sheet 480000 pixels wide.
    font.cropX = 30000;
    Export::DeviceFont made;
    EXPECT_THROW(made.rasterise(font, page, fonts), zarn::Exception);
}

TEST(DeviceFontTextTest, CodePointTextGoesThroughUtf8)
{
    EXPECT_EQ(Export::codePointText(0x20AC), u"\u20AC");
    EXPECT_EQ(Export::codePointText('A'), u"A");
    // Lies beyond 16 bits, so the text must hold a surrogate pair rather than one cut-off unit.
    EXPECT_EQ(Export::codePointText(0x1F600), u"\U0001F600");
}

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Paper and ink differ in every colour channel, and the ink's own channels differ from each other,
// so blended edges or swapped channels show up as a third colour.
constexpr zarn::Rgba kPaper{0, 0, 0, 255};
constexpr zarn::Rgba kInk{250, 120, 10, 255};

// Compares two ways to the same pixels: drawn() asks drawText to paint an image, fromCell() works
// out the expected set from the sheet. Both clip to the same default image size.
class DeviceFontDrawTest : public DeviceFontTest {
protected:
    void SetUp() override
    {
        zarn::GaugeFont font(u"DejaVu Sans", 14);
        made = rasterised(font);
    }

    // The pixels drawn; any other colour than the ink or the paper fails.
    Pixels drawn(const zarn::String& text, GaugePoint at, int width = 120, int height = 60) const
    {
        zarn::raster::AggCanvas image(width, height, kPaper, zarn::raster::AggCanvas::Format::Rgba32);
        made.drawText(image, at, text, page, kInk);
        Pixels pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const zarn::Rgba colour = image.pixel(x, y);
                if (colour == kInk)
                    pixels.emplace(x, y);
                else
                    EXPECT_EQ(colour, kPaper) << x << "," << y;
            }
        return pixels;
    }

    // One character from its cell: the B columns of ink at x + A.
    Pixels fromCell(char16_t c, GaugePoint at, int width = 120, int height = 60) const
    {
        const Export::FontCell cell = made.glyphCell(c, page);
        Pixels pixels;
        for (int y = 0; y < cell.rect.height; ++y)
            for (int x = 0; x < int(cell.abc.b); ++x) {
                // A shifts the ink, and B starts at the cell's left edge: with at.x 3 and A 1,
                // column 0 lands on pixel 4.
                const int px = at.x + cell.abc.a + x;
                const int py = at.y + y;
                if (made.ink(cell.rect.x + x, cell.rect.y + y) && px >= 0 && py >= 0 && px < width && py < height)
                    pixels.emplace(px, py);
            }
        return pixels;
    }

    // The distance to the next character's start: space before, ink, space after.
    int advance(char16_t c) const
    {
        const Export::FontCell cell = made.glyphCell(c, page);
        return cell.abc.a + int(cell.abc.b) + cell.abc.c;
    }

    static Pixels joined(Pixels a, const Pixels& b)
    {
        a.insert(b.begin(), b.end());
        return a;
    }

    // Set anew by SetUp for each test; a test may replace it with another font before drawing.
    Export::DeviceFont made;
};

} // namespace

TEST_F(DeviceFontDrawTest, DrawsEachCharacterFromItsCellAndAdvancesByItsWidths)
{
    // If the cell were empty, the cases below would also pass for a drawText that paints nothing.
    ASSERT_FALSE(fromCell(u'A', {0, 0}).empty());
    const int h = made.cellHeight();
    struct Case {
        const char16_t* text;
        GaugePoint at;
        Pixels expected;
    };
    const Case cases[] = {
        {u"A", {3, 4}, fromCell(u'A', {3, 4})},
        {u"AV", {3, 4}, joined(fromCell(u'A', {3, 4}), fromCell(u'V', {3 + advance(u'A'), 4}))},
        // A line feed returns to the start x one cell lower.
        {u"Ab\nV", {5, 2}, joined(joined(fromCell(u'A', {5, 2}), fromCell(u'b', {5 + advance(u'A'), 2})),
                                  fromCell(u'V', {5, 2 + h}))},
        // A carriage return draws nothing and moves nothing.
        {u"A\rV", {3, 4}, joined(fromCell(u'A', {3, 4}), fromCell(u'V', {3 + advance(u'A'), 4}))},
        // A space only advances.
        {u" A", {0, 0}, fromCell(u'A', {advance(u' '), 0})},
        // A character the code page lacks is a space.
        {u"\u4E2DA", {0, 0}, fromCell(u'A', {advance(u' '), 0})},
        // Bytes below 32 have no cell: nothing drawn, nothing advanced.
        {u"\tA", {0, 0}, fromCell(u'A', {0, 0})},
        // Characters of the code page's upper half come from their own cells.
        {u"\u20AC", {2, 2}, fromCell(u'\u20AC', {2, 2})},
        // Cut at the image's edges.
        {u"A", {-4, -3}, fromCell(u'A', {-4, -3})},
        {u"A", {115, 55}, fromCell(u'A', {115, 55})},
        {u"", {0, 0}, {}},
        {u"\n\r ", {0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawn(c.text, c.at), c.expected) << zarn::toUtf8(zarn::String(c.text));
}

TEST_F(DeviceFontDrawTest, AnImageOfNoPixelsOrAnUnbuiltFontDrawsNothing)
{
    // Has no size, so there is nothing to compare; the call just has to return.
    zarn::raster::AggCanvas empty;
    made.drawText(empty, {0, 0}, u"AV", page, kInk);
    const Export::DeviceFont unbuilt;
    zarn::raster::AggCanvas image(10, 10, kPaper, zarn::raster::AggCanvas::Format::Rgba32);
    unbuilt.drawText(image, {0, 0}, u"AV", page, kInk);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(image.pixel(x, y), kPaper);
}

TEST_F(DeviceFontDrawTest, AGlyphWiderThanItsCroppedCellShowsNoNeighboursInk)
{
    zarn::GaugeFont font(u"DejaVu Sans", 40);
    font.cropX = 16;
    // Replaces the font from SetUp. Its 40-pixel W has more ink columns than the 16-pixel cell can
    // hold.
    made = rasterised(font);
    const Export::FontCell w = made.glyphCell(u'W', page);
    ASSERT_GT(int(w.abc.b), made.cellWidth());
    // The larger image keeps the tall glyph clear of the edges, so any cut comes from the cell: at
    // most 16 columns, starting at A.
    for (const auto& [x, y] : drawn(u"W", {0, 0}, 200, 80)) {
        EXPECT_GE(x, w.abc.a);
        EXPECT_LT(x, w.abc.a + made.cellWidth());
    }
}
