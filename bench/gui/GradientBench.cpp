// Gradients: Gradient::drawStrip of a 16-stop gradient, 2,000 x 40 pixels,
// into a memory DC, and Gradient::colourAt over 10 million positions, against
// Cairo filling the same strip (and, for the positions, as many pixels) with
// a linear pattern of the same 16 stops (cairo_pattern_add_color_stop_rgba);
// for the positions the pattern is tilted so that every pixel has its own.
// Every stop's bias is 0.5, where our blend is linear as Cairo's: before
// timing, both strips are compared and must agree to one unit per channel.
// drawStrip needs a display (run under xvfb-run).
//   xvfb-run -a bench_gradients --benchmark_filter=Gradient

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <cairo.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "zarn/gui/wx/icons/Gradient.h"

namespace {

using zarn::Rgba;
using zarn::gui::wx::Gradient;
using zarn::gui::wx::SmartColour;

constexpr int kStops = 16;

Rgba stopColour(int i)
{
    return Rgba{uint8_t((i * 53) % 256), uint8_t(255 - (i * 97) % 256), uint8_t((i * 31 + 80) % 256), 255};
}

double stopPosition(int i)
{
    return double(i) / (kStops - 1);
}

Gradient sixteenStops()
{
    Gradient gradient = Gradient::twoColours(SmartColour(stopColour(0)), SmartColour(stopColour(kStops - 1)), 0.5);
    for (int i = 1; i < kStops - 1; ++i)
        gradient.addStop(Gradient::Entry(SmartColour(stopColour(i)), 0.5), stopPosition(i));
    return gradient;
}

int stripWidth()
{
    return vantic::bench::scaled(2000, 64);
}
int stripHeight()
{
    return vantic::bench::scaled(40, 4);
}

// Cairo's strip: the pattern runs from 0.5 to width + 0.5, so that the centre
// of pixel column i lies at i / width, where drawStrip takes its colour.
class CairoStrip {
public:
    // Across: the strip's columns. AllPixels: pixel (x, y) at (x + width y) / count,
    // one position per pixel in reading order.
    enum class Direction { Across, AllPixels };

    CairoStrip(int width, int height, Direction direction = Direction::Across)
        : width_(width), height_(height), direction_(direction),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), cr_(cairo_create(surface_))
    {
    }
    ~CairoStrip()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoStrip(const CairoStrip&) = delete;
    CairoStrip& operator=(const CairoStrip&) = delete;

    void draw()
    {
        cairo_pattern_t* pattern = nullptr;
        if (direction_ == Direction::Across) {
            pattern = cairo_pattern_create_linear(0.5, 0, width_ + 0.5, 0);
        } else {
            // t = (x a + y b) / (a^2 + b^2) = (x + w y) / (w h) for b = w a.
            const double w = width_;
            const double a = w * height_ / (1.0 + w * w);
            pattern = cairo_pattern_create_linear(0, 0, a, w * a);
        }
        for (int i = 0; i < kStops; ++i) {
            const Rgba c = stopColour(i);
            cairo_pattern_add_color_stop_rgba(pattern, stopPosition(i), c.red / 255.0, c.green / 255.0,
                                              c.blue / 255.0, c.alpha / 255.0);
        }
        cairo_set_source(cr_, pattern);
        cairo_rectangle(cr_, 0, 0, width_, height_);
        cairo_fill(cr_);
        cairo_pattern_destroy(pattern);
        cairo_surface_flush(surface_);
    }
    Rgba at(int x, int y) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
        return Rgba{uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), 255};
    }

private:
    int width_;
    int height_;
    Direction direction_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void requireSameStrip()
{
    static bool checked = false;
    if (checked)
        return;
    const int width = stripWidth();
    const int height = stripHeight();
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        Gradient::drawStrip(dc, wxRect(0, 0, width, height), sixteenStops());
    }
    const wxImage ours = bitmap.ConvertToImage();
    CairoStrip peer(width, height);
    peer.draw();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba p = peer.at(x, y);
            const int d = std::max({std::abs(int(ours.GetRed(x, y)) - p.red),
                                    std::abs(int(ours.GetGreen(x, y)) - p.green),
                                    std::abs(int(ours.GetBlue(x, y)) - p.blue)});
            vantic::bench::require(d <= 1, "gradient strip: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                               ") differs from Cairo's by " + std::to_string(d) + ": ours " +
                                               std::to_string(ours.GetRed(x, y)) + "," + std::to_string(ours.GetGreen(x, y)) + "," +
                                               std::to_string(ours.GetBlue(x, y)) + " Cairo's " + std::to_string(p.red) + "," +
                                               std::to_string(p.green) + "," + std::to_string(p.blue));
        }
    }
    checked = true;
}

void GradientDrawStrip(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    requireSameStrip();
    const Gradient gradient = sixteenStops();
    wxBitmap bitmap(stripWidth(), stripHeight(), 24);
    wxMemoryDC dc(bitmap);
    const wxRect rect(0, 0, stripWidth(), stripHeight());
    for (auto _ : state) {
        Gradient::drawStrip(dc, rect, gradient);
        benchmark::ClobberMemory();
    }
    dc.SelectObject(wxNullBitmap);
}
BENCHMARK(GradientDrawStrip)->Apply(vantic::bench::fair);

void CairoDrawStrip(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    requireSameStrip();
    CairoStrip strip(stripWidth(), stripHeight());
    for (auto _ : state) {
        strip.draw();
        benchmark::DoNotOptimize(strip.at(0, 0));
    }
}
BENCHMARK(CairoDrawStrip)->Apply(vantic::bench::fair);

// Ten million positions: 10,000 x 1,000 pixels for Cairo.
constexpr int kPositionsWidth = 10000;
int positionsRows()
{
    return vantic::bench::scaled(1000, 2);
}

void GradientColourAt(benchmark::State& state)
{
    const Gradient gradient = sixteenStops();
    const int count = kPositionsWidth * positionsRows();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += gradient.colourAt(double(i) / count).green;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(GradientColourAt)->Apply(vantic::bench::fair);

void CairoColourAt(benchmark::State& state)
{
    // The pattern runs across the rows as well, so that every pixel is a
    // position of its own (a horizontal pattern is one row, copied down).
    CairoStrip strip(kPositionsWidth, positionsRows(), CairoStrip::Direction::AllPixels);
    const int count = kPositionsWidth * positionsRows();
    for (auto _ : state) {
        strip.draw();
        benchmark::DoNotOptimize(strip.at(kPositionsWidth / 2, 0));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CairoColourAt)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("GradientDrawStrip", "CairoDrawStrip", "16-stop strip, 2000 x 40 px");
VANTIC_BENCH_RATIO("GradientColourAt", "CairoColourAt", "16-stop gradient, 10 million positions");
