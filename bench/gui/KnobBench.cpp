// The knob's picture: SimpleKnobRenderer's AGG paint (erase, track, value
// arc and pointer into 24-bit pixels) against Cairo stroking the same track,
// arc and pointer with the same widths and colours on an image surface of
// the same size. Before timing, both pictures are compared: they must agree
// pixel for pixel within what anti-aliasing differs by.
//   bench_values --benchmark_filter=Knob

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "zarn/gui/wx/values/SimpleKnobRenderer.h"

namespace {

using zarn::gui::gfx::KnobColour;
using zarn::gui::gfx::KnobGeometry;
using zarn::gui::gfx::SimpleKnobRenderer;

// Past the top, so that the value arc is drawn in two pieces.
constexpr double kPosition = 0.6;
const KnobColour kBackground{0.94, 0.94, 0.94, 1.0};

class AggKnob {
public:
    explicit AggKnob(int size) : size_(size), pixels_(size_t(size) * size_t(size) * 3)
    {
        renderer_.setBackground(kBackground);
    }
    void draw() { renderer_.render(pixels_.data(), size_, size_, size_ * 3, kPosition); }
    // Red, green, blue of the pixel.
    const uint8_t* at(int x, int y) const { return pixels_.data() + (size_t(y) * size_ + x) * 3; }

private:
    int size_;
    SimpleKnobRenderer renderer_;
    std::vector<uint8_t> pixels_;
};

class CairoKnob {
public:
    explicit CairoKnob(int size)
        : size_(size), surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size)),
          cr_(cairo_create(surface_))
    {
    }
    ~CairoKnob()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoKnob(const CairoKnob&) = delete;
    CairoKnob& operator=(const CairoKnob&) = delete;

    void draw()
    {
        const SimpleKnobRenderer colours;
        const KnobGeometry g = KnobGeometry::forSize(size_, size_);
        setColour(kBackground);
        cairo_paint(cr_);
        if (g.empty)
            return;
        // Cairo's angles start at the positive x axis; the knob's start
        // straight down. Both grow clockwise on the screen.
        const auto cairoAngle = [](double knobAngle) { return knobAngle + std::numbers::pi / 2.0; };
        const double start = cairoAngle(KnobGeometry::angle(0.0));
        const double theta = KnobGeometry::angle(kPosition);

        cairo_new_path(cr_);
        cairo_arc(cr_, g.cx, g.cy, g.arcRadius, start, cairoAngle(KnobGeometry::angle(1.0)));
        cairo_set_line_width(cr_, g.stroke);
        setColour(colours.trackColour());
        cairo_stroke(cr_);

        cairo_new_path(cr_);
        cairo_arc(cr_, g.cx, g.cy, g.arcRadius, start, cairoAngle(theta));
        cairo_set_line_width(cr_, g.stroke + 1.0);
        setColour(colours.arcColour());
        cairo_stroke(cr_);

        double x = 0, y = 0;
        g.point(theta, g.radius, x, y);
        cairo_move_to(cr_, g.cx, g.cy);
        cairo_line_to(cr_, x, y);
        cairo_set_line_width(cr_, 2.0);
        setColour(colours.pointerColour());
        cairo_stroke(cr_);
        cairo_surface_flush(surface_);
    }
    // Red, green, blue of the pixel (the surface holds xRGB words).
    void at(int x, int y, uint8_t rgb[3]) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
        rgb[0] = uint8_t(word >> 16);
        rgb[1] = uint8_t(word >> 8);
        rgb[2] = uint8_t(word);
    }

private:
    void setColour(const KnobColour& c)
    {
        cairo_set_source_rgb(cr_, SimpleKnobRenderer::channelByte(c.red) / 255.0,
                             SimpleKnobRenderer::channelByte(c.green) / 255.0,
                             SimpleKnobRenderer::channelByte(c.blue) / 255.0);
    }

    int size_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The same picture: on average the channels differ by less than two levels,
// and no more than 2 % of the pixels (edges that the two rasterisers cover
// a little differently) by more than 32.
void requireSamePicture(int size)
{
    AggKnob agg(size);
    CairoKnob cairo(size);
    agg.draw();
    cairo.draw();
    long total = 0;
    int far = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t peer[3];
            cairo.at(x, y, peer);
            const uint8_t* ours = agg.at(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(ours[c]) - int(peer[c]));
                total += d;
                worst = std::max(worst, d);
            }
            far += worst > 32 ? 1 : 0;
        }
    }
    const double mean = double(total) / (3.0 * size * size);
    vantic::bench::require(mean < 2.0 && far <= size * size / 50,
                           "knob at " + std::to_string(size) + " px: the pictures differ (mean " +
                               std::to_string(mean) + ", " + std::to_string(far) + " pixels far apart)");
}

void KnobAgg(benchmark::State& state)
{
    const int size = int(state.range(0));
    requireSamePicture(size);
    AggKnob knob(size);
    for (auto _ : state) {
        knob.draw();
        benchmark::DoNotOptimize(knob.at(0, 0));
    }
}
BENCHMARK(KnobAgg)->Arg(64)->Arg(256)->Apply(vantic::bench::fair);

void KnobCairo(benchmark::State& state)
{
    const int size = int(state.range(0));
    requireSamePicture(size);
    CairoKnob knob(size);
    for (auto _ : state) {
        knob.draw();
        uint8_t rgb[3];
        knob.at(0, 0, rgb);
        benchmark::DoNotOptimize(rgb[0]);
    }
}
BENCHMARK(KnobCairo)->Arg(64)->Arg(256)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("KnobAgg/64", "KnobCairo/64", "knob paint at 64 px");
VANTIC_BENCH_RATIO("KnobAgg/256", "KnobCairo/256", "knob paint at 256 px");
