// Stored graphics converted for a 16-bit display (PNG decoded, dithered to
// RGB565 words) against libpng alone decoding the same 100 PNG files to
// RGBA rows, and the decoding alone against the same peer: the ratio shows
// what the image concern and the dithering add over the library.

#include "BenchSupport.h"

#include <screens/graphics/GraphicConversions.h>

#include "zarn/image/ImageReaders.h"

#include "LibpngPeer.h"

#include <random>
#include <vector>

namespace {

const int kGraphicsImages = vantic::bench::scaled(100, 3);
const int kGraphicsWidth = vantic::bench::scaled(320, 16);
const int kGraphicsHeight = vantic::bench::scaled(240, 12);

// Gradients with some noise, so the files compress like pictures rather than flat fills.
const std::vector<std::vector<uint8_t>>& graphicsBenchFiles()
{
    static const std::vector<std::vector<uint8_t>> files = [] {
        std::vector<std::vector<uint8_t>> out;
        std::mt19937 random(57);
        for (int n = 0; n < kGraphicsImages; ++n) {
            zarn::image::RgbaImage image(kGraphicsWidth, kGraphicsHeight, n % 4 == 0);
            for (int y = 0; y < kGraphicsHeight; ++y)
                for (int x = 0; x < kGraphicsWidth; ++x) {
                    const int noise = int(random() % 9);
                    image.setPixel(x, y, uint8_t((x + n * 7 + noise) & 255), uint8_t((y * 2 + noise) & 255),
                                   uint8_t((x + y + n) & 255), uint8_t(255 - (x & 63)));
                }
            out.push_back(zarn::image::writePng(image));
        }
        return out;
    }();
    return files;
}

void BM_GraphicsConvertToRgb565(benchmark::State& state)
{
    const auto& files = graphicsBenchFiles();
    size_t words = 0;
    for (auto _ : state) {
        words = 0;
        for (const auto& file : files) {
            const std::vector<uint16_t> pixels = ditherToRgb565(zarn::image::readImage(file));
            words += pixels.size();
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    vantic::bench::require(words == size_t(kGraphicsImages) * kGraphicsWidth * kGraphicsHeight, "word count");
}
BENCHMARK(BM_GraphicsConvertToRgb565)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_GraphicsDecode(benchmark::State& state)
{
    const auto& files = graphicsBenchFiles();
    for (auto _ : state)
        for (const auto& file : files) {
            const zarn::image::RgbaImage image = zarn::image::readImage(file);
            benchmark::DoNotOptimize(image.bytes().data());
        }
}
BENCHMARK(BM_GraphicsDecode)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void BM_LibpngDecode(benchmark::State& state)
{
    const auto& files = graphicsBenchFiles();
    std::vector<uint8_t> pixels;
    bool ok = true;
    for (auto _ : state)
        for (const auto& file : files) {
            png_uint_32 width = 0;
            png_uint_32 height = 0;
            ok = vantic::bench::libpngDecode(file, pixels, width, height) && ok;
            benchmark::DoNotOptimize(pixels.data());
        }
    vantic::bench::require(ok, "libpng decoding failed");
    // The same pixels as ours, so both sides do the same work.
    const zarn::image::RgbaImage ours = zarn::image::readImage(files.back());
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    vantic::bench::libpngDecode(files.back(), pixels, width, height);
    std::vector<uint8_t> expected(ours.bytes().begin(), ours.bytes().end());
    if (!ours.hasAlpha())
        for (size_t i = 3; i < expected.size(); i += 4)
            expected[i] = 255;
    vantic::bench::require(pixels == expected, "libpng and the image concern decode different pixels");
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("BM_GraphicsConvertToRgb565", "BM_LibpngDecode", "graphics: 100 PNGs to RGB565");
VANTIC_BENCH_RATIO("BM_GraphicsDecode", "BM_LibpngDecode", "graphics: 100 PNGs decoded");
