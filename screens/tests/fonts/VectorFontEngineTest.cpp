// The vector font engine over DejaVu Sans held in memory: the registry,
// selection, widths as drawn, the base line, missing glyphs and the bytes'
// ownership.

#include <screens/fonts/VectorFontEngine.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the vector engine by registering font bytes, selecting a font by index, size and face to
// measure with, and drawing into a pixel buffer the test lends it. Drawing takes its own index,
// size and face and returns the box it covered, so it needs a target but no earlier selection.
// Several tests compare two measurements or two pages with each other, which avoids fixed widths
// that depend on the rasteriser.
std::vector<uint8_t> vectorEngineDejaVu()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The fonts-dejavu-core package is a build dependency: no font is a failure.
    EXPECT_GT(bytes.size(), 100000u);
    return bytes;
}

// A black page of three bytes per pixel. The buffer size is spelled out as 200 * 60 * 3 and must
// be kept in step with width and height.
struct VectorEnginePage {
    int width = 200;
    int height = 60;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(200) * 60 * 3, 0);

    // The engine gets a bare pointer, so the page has to live until the last drawing into it.
    // Lending another page redirects later drawing there.
    void lend(VectorFontEngine& engine) { engine.setTarget(pixels.data(), width, height, width * 3); }
    bool blank() const { return std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }); }
    // A row takes 200 * 3 = 600 bytes, so row 19 is bytes 11400 to 11999. The row must lie within
    // the page, as nothing checks it here.
    bool rowPainted(int y) const
    {
        return std::any_of(pixels.begin() + y * width * 3, pixels.begin() + (y + 1) * width * 3,
                           [](uint8_t b) { return b != 0; });
    }
};

class VectorFontEngineTest : public ::testing::Test {
protected:
    // Loaded anew for each test, together with a new engine, so the first font registered gets
    // index 0.
    std::vector<uint8_t> dejaVu = vectorEngineDejaVu();
    VectorFontEngine engine;
};

} // namespace

TEST_F(VectorFontEngineTest, FindsFontsByExactNameAndNeverMergesThem)
{
    EXPECT_EQ(engine.findFont("Sans"), -1);
    EXPECT_EQ(engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size())), 0);
    // The same name and the same bytes still make a second entry; findFont() then returns the
    // earlier of the two.
    EXPECT_EQ(engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size())), 1);
    EXPECT_EQ(engine.findFont("Sans"), 0);
    EXPECT_EQ(engine.findFont("sans"), -1);
    EXPECT_EQ(engine.fontCount(), 2);
}

TEST_F(VectorFontEngineTest, RefusedSelectionsMeasureAndDrawNothing)
{
    const std::string junk = "not a font file at all";
    engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size()));
    engine.addFont("Junk", junk.data(), int32_t(junk.size()));
    engine.addFont("Empty", nullptr, 0);
    struct Case {
        int32_t index;
        uint32_t face;
    };
    // With three fonts registered, -1 and 3 lie outside the list, 1 is not a font, 2 has no bytes,
    // and face 7 does not exist in a valid file.
    for (const Case c : {Case{-1, 0}, Case{3, 0}, Case{1, 0}, Case{2, 0}, Case{0, 7}}) {
        SCOPED_TRACE(c.index);
        // A good selection comes first, so the checks below show that a refused one clears it and
        // does not leave the old font measuring.
        ASSERT_TRUE(engine.selectFont(0, 20, 0));
        EXPECT_FALSE(engine.selectFont(c.index, 20, c.face));
        EXPECT_FALSE(engine.hasFont());
        EXPECT_EQ(engine.textWidth("Hello"), 0.0);
        EXPECT_EQ(engine.descender(), 0.0);
        VectorEnginePage page;
        page.lend(engine);
        EXPECT_TRUE(engine.drawText(c.index, "Hello", 20, 5, 5, 0xFFFFFF, c.face).empty());
        EXPECT_TRUE(page.blank());
    }
}

TEST_F(VectorFontEngineTest, WidthsGrowWithTextAndSize)
{
    const int32_t sans = engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size()));
    ASSERT_TRUE(engine.selectFont(sans, 20, 0));
    EXPECT_EQ(engine.textWidth(""), 0.0);
    const double one = engine.textWidth("H");
    EXPECT_GT(one, 8.0);
    EXPECT_GT(engine.textWidth("HH"), one);
    // Decoding stops at a NUL.
    EXPECT_EQ(engine.textWidth(std::string_view("H\0HHH", 5)), one);
    EXPECT_EQ(engine.textWidthInt("HHH"), int32_t(engine.textWidth("HHH")));
    // Negative because it lies below the base line; callers subtract it to get a line height.
    EXPECT_LT(engine.descender(), 0.0);
    ASSERT_TRUE(engine.selectFont(sans, 40, 0));
    // Twice the size need not give exactly twice the width, so the factor leaves some slack.
    EXPECT_GT(engine.textWidth("H"), one * 1.8);
    EXPECT_EQ(engine.height(), 40.0);
}

TEST_F(VectorFontEngineTest, CharactersTheFaceLacksMeasureZeroAndDrawNothing)
{
    const int32_t sans = engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size()));
    ASSERT_TRUE(engine.selectFont(sans, 20, 0));
    const std::string missing = "\xE4\xB8\x80\xE4\xB8\x81"; // two CJK ideographs
    EXPECT_EQ(engine.textWidth(missing), 0.0);
    // A missing character leaves no gap and does not end the text: the letters on both sides
    // measure as neighbours.
    EXPECT_EQ(engine.textWidth("A" + missing + "B"), engine.textWidth("AB"));
    VectorEnginePage page;
    page.lend(engine);
    EXPECT_TRUE(engine.drawText(sans, missing, 20, 5, 5, 0xFFFFFF, 0).empty());
    EXPECT_TRUE(page.blank());
}

TEST_F(VectorFontEngineTest, AMalformedSequenceEndsTheTextThere)
{
    const int32_t sans = engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size()));
    ASSERT_TRUE(engine.selectFont(sans, 20, 0));
    // In turn: a lead byte without its continuation, a byte that UTF-8 does not use, a three-byte
    // sequence cut after two, and an overlong NUL. The literals are split because C and D are hex
    // digits and would otherwise be read as part of the escape.
    for (const char* bad : {"AB\xC3(CD", "AB\xFF" "CD", "AB\xE4\xB8" "CD", "AB\xC0\x80" "CD"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(engine.textWidth(bad), engine.textWidth("AB"));
        VectorEnginePage one;
        one.lend(engine);
        // The width could be right while the CD behind the bad bytes was still painted, so the
        // drawn boxes are compared as well.
        const auto cut = engine.drawText(sans, bad, 20, 5, 5, 0xFFFFFF, 0);
        VectorEnginePage two;
        two.lend(engine);
        const auto whole = engine.drawText(sans, "AB", 20, 5, 5, 0xFFFFFF, 0);
        EXPECT_EQ(cut.x1, whole.x1);
        EXPECT_EQ(cut.x2, whole.x2);
        EXPECT_EQ(cut.y1, whole.y1);
        EXPECT_EQ(cut.y2, whole.y2);
    }
}

TEST_F(VectorFontEngineTest, TheBaseLineIsTheSizeBelowY)
{
    const int32_t sans = engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size()));
    VectorEnginePage page;
    page.lend(engine);
    // With y at 0 and size 20 the base line lies at 20. H stands on it, so its lowest ink is in
    // row 19 and row 20 stays black.
    const auto box = engine.drawText(sans, "H", 20, 0, 0, 0xFFFFFF, 0);
    ASSERT_FALSE(box.empty());
    // The glyph's box may hold a row of no coverage below the ink.
    EXPECT_GE(box.y2, 20);
    EXPECT_LE(box.y2, 21);
    EXPECT_TRUE(page.rowPainted(19));
    EXPECT_FALSE(page.rowPainted(20));
    // A capital is lower than the full font size, so its box starts some rows below y.
    EXPECT_GT(box.y1, 2);
}

TEST_F(VectorFontEngineTest, TextIsDrawnInTheColourWhereItIsMeasured)
{
    const int32_t sans = engine.addFont("Sans", dejaVu.data(), int32_t(dejaVu.size()));
    ASSERT_TRUE(engine.selectFont(sans, 18, 0));
    const int32_t head = engine.textWidthInt("12 ");
    // The second piece can start only on a whole pixel. If the width of the first had a fraction,
    // the two pages would differ through rounding alone.
    ASSERT_EQ(engine.textWidth("12 "), double(head));
    VectorEnginePage whole;
    whole.lend(engine);
    const auto box = engine.drawText(sans, "12 34", 18, 10, 10, 0x102030, 0);
    // One pixel more than the measured end is allowed for the edge of the last glyph.
    EXPECT_LE(box.x2, 10 + engine.textWidthInt("12 34") + 1);
    VectorEnginePage pieces;
    pieces.lend(engine);
    engine.drawText(sans, "12 ", 18, 10, 10, 0x102030, 0);
    engine.drawText(sans, "34", 18, 10 + head, 10, 0x102030, 0);
    EXPECT_EQ(whole.pixels, pieces.pixels);
    // Blue, green, red: the brightest pixel carries the colour whole.
    bool full = false;
    for (size_t i = 0; i + 2 < whole.pixels.size(); i += 3)
        full = full || (whole.pixels[i] == 0x30 && whole.pixels[i + 1] == 0x20 && whole.pixels[i + 2] == 0x10);
    EXPECT_TRUE(full);
    // Taking the target away must turn drawing into a no-op with an empty box, even for a font
    // that drew before.
    engine.setTarget(nullptr, 0, 0, 0);
    EXPECT_TRUE(engine.drawText(sans, "12", 18, 10, 10, 0x102030, 0).empty());
}

// The setup may drop or replace a font's bytes (undo, erase, reopen) while an
// engine still holds the font.
TEST_F(VectorFontEngineTest, RegisteredFontsOutliveTheBytesTheyCameFrom)
{
    auto lent = std::make_unique<std::vector<uint8_t>>(dejaVu);
    const int32_t early = engine.addFont("Early", lent->data(), int32_t(lent->size()));
    const int32_t late = engine.addFont("Late", lent->data(), int32_t(lent->size()));
    // One font is selected while the lent bytes exist, the other for the first time after they are
    // gone. This covers a face already open as well as one opened later.
    ASSERT_TRUE(engine.selectFont(early, 20, 0));
    const std::string text = "\xC3\xA9t\xC3\xA9 \xC3\x9F"; // beyond the glyphs made in advance
    const double width = engine.textWidth(text);
    ASSERT_GT(width, 0.0);
    // The bytes are wiped before they are freed; otherwise an engine that had kept the pointer
    // might still find the old contents there and pass.
    std::fill(lent->begin(), lent->end(), uint8_t(0));
    lent.reset();
    ASSERT_TRUE(engine.selectFont(late, 20, 0));
    EXPECT_EQ(engine.textWidth(text), width);
    ASSERT_TRUE(engine.selectFont(early, 20, 0));
    // The added letter has not been measured yet, so its glyph has to be read from the engine's
    // own data.
    EXPECT_GT(engine.textWidth(text + "\xC3\xA0"), width);
}

TEST_F(VectorFontEngineTest, EnginesShareOneCopyOfAFile)
{
    auto shared = std::make_shared<const std::vector<uint8_t>>(dejaVu);
    VectorFontEngine other;
    const int32_t a = engine.addFont("Sans", shared);
    const int32_t b = other.addFont("Sans", shared);
    // Drops the test's own reference, so the bytes now live through what the engines hold. Both
    // must still be able to select and measure.
    shared.reset();
    ASSERT_TRUE(engine.selectFont(a, 16, 0));
    ASSERT_TRUE(other.selectFont(b, 16, 0));
    EXPECT_EQ(engine.textWidth("Shared"), other.textWidth("Shared"));
}
