// 10,000 mixed gauge texts in three sizes measured and drawn on DejaVu Sans
// into a 24-bit blue, green, red page.
//
//   ours: VectorFontEngine over the font file held in memory: each text's
//         width, then the text drawn through AGG's FreeType engine and its
//         glyph cache
//   peer: plain FreeType over the same bytes: for each text the width from
//         each glyph's advance and kerning, then each glyph loaded, rendered
//         and blended by coverage
// Both measure every text to the same width (checked first); both pages get
// ink. Goal: a text-heavy page measures and draws in milliseconds.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <screens/fonts/VectorFontEngine.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 480;
constexpr std::array<int, 3> kSizes{12, 20, 32};

const std::vector<uint8_t>& fontBenchDejaVu()
{
    // Static storage matters: PlainFreeType's face reads from this memory for as long as it is
    // open.
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    // A file that cannot be opened gives an empty vector, which this size test catches.
    vantic::bench::require(bytes.size() > 100000, "DejaVu Sans is missing");
    return bytes;
}

// Labels, values, times and units as gauges show them; ASCII and Latin-1.
const std::vector<std::string>& fontBenchTexts()
{
    static const std::vector<std::string> texts = [] {
        const std::array<const char*, 10> words{"RPM",   "Oil",  "Water", "Lap",   "Fuel",
                                                "Speed", "Gear", "Délta", "Boost", "Temp °C"};
        std::vector<std::string> out;
        const int count = vantic::bench::scaled(10000, 60);
        for (int i = 0; i < count; ++i) {
            // Word and suffix follow from i alone, so every run has the same texts: 0 is "RPM 0",
            // 1 is "Oil 1:11.1", 2 is "Water 2.2 kPa", 3 is "P3 Lap".
            std::string text = words[size_t(i) % words.size()];
            switch (i % 4) {
            case 0: text += " " + std::to_string(i * 37 % 9000); break;
            case 1: text += " 1:" + std::to_string(10 + i % 50) + "." + std::to_string(i % 1000); break;
            case 2: text += " " + std::to_string(i % 100) + "." + std::to_string(i % 10) + " kPa"; break;
            default: text = "P" + std::to_string(i % 20) + " " + text; break;
            }
            out.push_back(std::move(text));
        }
        return out;
    }();
    return texts;
}

struct FontBenchPlace {
    int x;
    int y;
    int size;
};

// Spreads the texts over the page by index: i = 20 gives x = 1060 % 600 = 460, y = 580 % 440 = 140
// and size 32. The 40 rows held back leave room for the largest size below the lowest y.
FontBenchPlace fontBenchPlace(size_t i)
{
    const int size = kSizes[i % kSizes.size()];
    return {int(i * 53 % 600), int(i * 29 % (kPageHeight - 40)), size};
}

// One UTF-8 code point at a time; the texts are well formed.
char32_t fontBenchNext(const std::string& s, size_t& i)
{
    const auto b = uint8_t(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // The lead byte tells how many continuation bytes follow, and the mask drops its length bits.
    // For 0xC3 0xA9, extra is 1, the lead gives 3, and 3 << 6 | 0x29 is 0xE9. Continuation bytes
    // are read without a check, so the text must not end inside a sequence.
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
        c = c << 6 | (uint8_t(s[++i]) & 0x3F);
    // The loop stops on the last continuation byte; this steps past it to the next lead byte.
    ++i;
    return c;
}

struct PlainFreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The size last set on the face; 0 matches none of kSizes, so the first setSize call reaches
    // FreeType.
    int size = 0;

    PlainFreeType()
    {
        const auto& bytes = fontBenchDejaVu();
        vantic::bench::require(FT_Init_FreeType(&library) == 0, "FreeType");
        // FreeType does not copy the font bytes, it keeps the pointer.
        vantic::bench::require(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0,
                               "FreeType face");
    }
    ~PlainFreeType()
    {
        // The face goes first, since closing the library also frees the faces it still holds.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // Must be called before width or draw. As kSizes cycles from text to text, the benchmark
    // changes size for each one.
    void setSize(int pixels)
    {
        if (pixels != size)
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        size = pixels;
    }
    // Advances and kerning of the hinted glyphs, as the engine sums them.
    double width(const std::string& text)
    {
        double x = 0;
        FT_UInt previous = 0;
        // No increment here: fontBenchNext moves i, also when the glyph is then skipped.
        for (size_t i = 0; i < text.size();) {
            const FT_UInt index = FT_Get_Char_Index(face, fontBenchNext(text, i));
            // A character without a glyph adds no width and leaves previous alone, so kerning
            // applies between the glyphs on either side of it.
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
                continue;
            if (previous != 0 && FT_HAS_KERNING(face)) {
                FT_Vector delta;
                FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
                // FreeType gives kerning and advances in 1/64 pixel: -32 means half a pixel to the
                // left.
                x += double(delta.x) / 64.0;
            }
            x += double(face->glyph->advance.x) / 64.0;
            previous = index;
        }
        return x;
    }
    void draw(const std::string& text, std::vector<uint8_t>& page, int x0, int y0, const uint8_t bgr[3])
    {
        double pen = x0;
        // y0 is the top of the text; the baseline is taken one font size below it.
        const int baseline = y0 + size;
        FT_UInt previous = 0;
        for (size_t i = 0; i < text.size();) {
            const FT_UInt index = FT_Get_Char_Index(face, fontBenchNext(text, i));
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                continue;
            if (previous != 0 && FT_HAS_KERNING(face)) {
                FT_Vector delta;
                FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
                pen += double(delta.x) / 64.0;
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            // The pen keeps its fraction and is rounded afresh for each glyph, so rounding errors
            // do not add up along the text.
            const int left = int(std::lround(pen)) + face->glyph->bitmap_left;
            const int top = baseline - face->glyph->bitmap_top;
            for (int row = 0; row < int(bitmap.rows); ++row) {
                const int y = top + row;
                if (y < 0 || y >= kPageHeight)
                    continue;
                for (int col = 0; col < int(bitmap.width); ++col) {
                    const int x = left + col;
                    // Rows are pitch bytes apart, which may be more than the glyph's width.
                    const unsigned cover = bitmap.buffer[row * bitmap.pitch + col];
                    if (x < 0 || x >= kPageWidth || cover == 0)
                        continue;
                    uint8_t* p = &page[(size_t(y) * kPageWidth + size_t(x)) * 3];
                    // Moves each channel towards the text colour by cover / 255, with 127 added
                    // for rounding. Over black, colour 192 becomes 24703 / 255 = 96 at cover 128
                    // and exactly 192 at cover 255.
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(p[c] + ((int(bgr[c]) - int(p[c])) * int(cover) + 127) / 255);
                }
            }
            pen += double(face->glyph->advance.x) / 64.0;
            previous = index;
        }
    }
};

bool fontBenchInked(const std::vector<uint8_t>& page)
{
    return std::any_of(page.begin(), page.end(), [](uint8_t b) { return b != 0; });
}

// Equal widths before anything is timed.
void fontBenchCheck()
{
    static bool checked = false;
    if (checked)
        return;
    VectorFontEngine engine;
    const int32_t font = engine.addFont("DejaVu Sans", std::make_shared<const std::vector<uint8_t>>(fontBenchDejaVu()));
    PlainFreeType peer;
    const auto& texts = fontBenchTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const FontBenchPlace place = fontBenchPlace(i);
        vantic::bench::require(engine.selectFont(font, place.size, 0), "select");
        peer.setSize(place.size);
        // Exact comparison of doubles works because both sums are made of multiples of 1/64, which
        // a double holds without rounding.
        vantic::bench::require(engine.textWidth(texts[i]) == peer.width(texts[i]), "width of " + texts[i]);
    }
    // Set only at the end, so a check that throws is repeated by the next benchmark.
    checked = true;
}

void VectorFontEngineTexts(benchmark::State& state)
{
    fontBenchCheck();
    const auto& texts = fontBenchTexts();
    auto bytes = std::make_shared<const std::vector<uint8_t>>(fontBenchDejaVu());
    std::vector<uint8_t> page(size_t(kPageWidth) * kPageHeight * 3);
    for (auto _ : state) {
        // A new engine for each iteration, as the peer makes a new PlainFreeType, so the set-up of
        // the font is timed on both sides.
        VectorFontEngine engine;
        const int32_t font = engine.addFont("DejaVu Sans", bytes);
        std::fill(page.begin(), page.end(), uint8_t(0));
        // The engine draws straight into this buffer, which therefore must not be resized while
        // the engine is in use.
        engine.setTarget(page.data(), kPageWidth, kPageHeight, kPageWidth * 3);
        double widths = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            const FontBenchPlace place = fontBenchPlace(i);
            engine.selectFont(font, place.size, 0);
            widths += engine.textWidth(texts[i]);
            engine.drawText(font, texts[i], place.size, place.x, place.y, 0xF0C020, 0);
        }
        benchmark::DoNotOptimize(widths);
    }
    // The page is blanked at the start of each iteration, so this looks at the ink of the last
    // one.
    vantic::bench::require(fontBenchInked(page), "no ink");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(VectorFontEngineTexts)->Apply(vantic::bench::fair);

void PlainFreeTypeTexts(benchmark::State& state)
{
    fontBenchCheck();
    const auto& texts = fontBenchTexts();
    std::vector<uint8_t> page(size_t(kPageWidth) * kPageHeight * 3);
    // The colour 0xF0C020 passed to the engine, split into the page's blue, green, red byte order.
    const uint8_t bgr[3] = {0x20, 0xC0, 0xF0};
    for (auto _ : state) {
        PlainFreeType peer;
        std::fill(page.begin(), page.end(), uint8_t(0));
        double widths = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            const FontBenchPlace place = fontBenchPlace(i);
            peer.setSize(place.size);
            widths += peer.width(texts[i]);
            peer.draw(texts[i], page, place.x, place.y, bgr);
        }
        benchmark::DoNotOptimize(widths);
    }
    vantic::bench::require(fontBenchInked(page), "no ink");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(PlainFreeTypeTexts)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("VectorFontEngineTexts", "PlainFreeTypeTexts", "texts measured, drawn");
