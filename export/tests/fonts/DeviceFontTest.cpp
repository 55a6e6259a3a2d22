#include <export/fonts/DeviceFont.h>

#include <screens/fonts/CustomCodePageBuilder.h>
#include <screens/fonts/FontManagerWx.h>

#include <gtest/gtest.h>

namespace {

class DeviceFontTest : public ::testing::Test {
protected:
    Export::DeviceFont rasterised(zarn::GaugeFont font)
    {
        Export::DeviceFont made;
        made.rasterise(font, page, fonts);
        return made;
    }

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
    auto advance = [&](char c) {
        const Export::AbcWidth& abc = made.abcWidths()[c - 32];
        return abc.a + int(abc.b) + abc.c;
    };
    EXPECT_GT(advance('M'), 0);
    EXPECT_EQ(advance('M'), advance('i'));
}

TEST_F(DeviceFontTest, GreyLevelAndThreshold)
{
    EXPECT_EQ(Export::DeviceFont::greyLevel(255, 255, 255), 255);
    EXPECT_EQ(Export::DeviceFont::greyLevel(0, 0, 0), 0);
    EXPECT_EQ(Export::DeviceFont::greyLevel(100, 100, 100), 100);
    EXPECT_EQ(Export::DeviceFont::greyLevel(255, 0, 0), 54);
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
    EXPECT_EQ(a.rect, GaugeRect(16 * 1, 12 * 2, 16, 12));
    EXPECT_EQ(a.abc, made.abcWidths()['A' - 32]);
    EXPECT_EQ(made.glyphCell(10, page), Export::FontCell{});
    // A character the code page lacks is a space.
    EXPECT_EQ(made.glyphCell(0x4E00, page), made.glyphCell(' ', page));
    const uint8_t euro = page.byteFor(0x20AC);
    ASSERT_GE(euro, 128);
    EXPECT_EQ(made.glyphCell(0x20AC, page).rect.x, 16 * (euro % 16));
    EXPECT_GT(made.abcWidths()[euro - 32].b, 0u);
}

TEST_F(DeviceFontTest, InkBoundsLieInsideACell)
{
    const Export::DeviceFont made = rasterised(zarn::GaugeFont(u"DejaVu Sans", 14));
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
    EXPECT_EQ(moved.y, std::max(plain.y - 1, 0));
}

TEST_F(DeviceFontTest, HugeCropIsRefusedBeforeDrawing)
{
    zarn::GaugeFont font(u"DejaVu Sans", 12);
    font.cropX = 30000;
    Export::DeviceFont made;
    EXPECT_THROW(made.rasterise(font, page, fonts), zarn::Exception);
}

TEST(DeviceFontTextTest, CodePointTextGoesThroughUtf8)
{
    EXPECT_EQ(Export::codePointText(0x20AC), u"\u20AC");
    EXPECT_EQ(Export::codePointText('A'), u"A");
    EXPECT_EQ(Export::codePointText(0x1F600), u"\U0001F600");
}
