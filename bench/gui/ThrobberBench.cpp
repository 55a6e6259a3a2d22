// The throbber's picture: its AGG paint (background, then the running arc or
// the full ring into 24-bit pixels) against Cairo stroking the same arc and
// ring with the same width and colour on an image surface of the same size.
// Before timing, both pictures are compared: they must touch the same pixels
// and agree on average within two levels.
//   bench_values --benchmark_filter=Throbber

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "zarn/gui/wx/support/Throbber.h"

namespace {

using zarn::gui::wx::ThrobberGeometry;
using zarn::gui::wx::ThrobberPicture;

// Paints one fixed throbber picture with two rasterisers and times each. Both painters build their
// picture here, so mark, colours and moment are the same. Each benchmark first has
// requireSamePicture draw and compare one picture from each painter, and then times repeated draws
// into a buffer or surface allocated before the loop. The comparison reads pixels through the
// painters' at methods, which both give red, green, blue.
ThrobberPicture benchPicture(ThrobberPicture::Mark mark)
{
    ThrobberPicture p;
    p.mark = mark;
    // The level 240 is repeated in touched(), so the two must change together.
    p.background = wxColour(240, 240, 240);
    p.colour = wxColour(120, 120, 120);
    // A fixed value, not a clock reading, so every draw by either painter shows the same moment.
    p.now = 300;
    return p;
}

class AggThrobber {
public:
    AggThrobber(int size, ThrobberPicture::Mark mark)
        : size_(size), picture_(benchPicture(mark)), pixels_(size_t(size) * size_t(size) * 3)
    {
    }
    void draw() { picture_.render(pixels_.data(), size_, size_, size_ * 3); }
    // Rows are packed without padding: at size 16, pixel (3, 2) starts at byte (2 * 16 + 3) * 3 =
    // 105. The next draw overwrites what the pointer refers to.
    const uint8_t* at(int x, int y) const { return pixels_.data() + (size_t(y) * size_ + x) * 3; }

private:
    int size_;
    ThrobberPicture picture_;
    std::vector<uint8_t> pixels_;
};

// Owns the surface and its context. Copying is deleted because two objects would otherwise destroy
// the same handles.
class CairoThrobber {
public:
    CairoThrobber(int size, ThrobberPicture::Mark mark)
        : size_(size), picture_(benchPicture(mark)),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size)), cr_(cairo_create(surface_))
    {
    }
    ~CairoThrobber()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoThrobber(const CairoThrobber&) = delete;
    CairoThrobber& operator=(const CairoThrobber&) = delete;

    void draw()
    {
        const ThrobberGeometry g = ThrobberGeometry::forSize(size_, size_);
        setColour(picture_.background);
        // Covers the whole surface, so nothing of the previous draw remains under the new mark.
        cairo_paint(cr_);
        // cairo_arc joins its start to any current point with a straight line, so the path has to
        // be empty first.
        cairo_new_path(cr_);
        if (picture_.mark == ThrobberPicture::Mark::ring) {
            cairo_arc(cr_, g.cx, g.cy, g.radius, 0.0, 2.0 * M_PI);
        } else {
            double start = 0;
            double end = 0;
            picture_.arcAngles(start, end);
            // Both measure from the x axis, clockwise on the screen.
            cairo_arc(cr_, g.cx, g.cy, g.radius, start, end);
        }
        cairo_set_line_width(cr_, g.stroke);
        setColour(picture_.colour);
        cairo_stroke(cr_);
        // Pending drawing must be completed before at() reads the surface's memory directly.
        cairo_surface_flush(surface_);
    }
    void at(int x, int y, uint8_t rgb[3]) const
    {
        // The stride is in bytes and chosen by Cairo, so the row is found on a byte pointer before
        // the cast to words.
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
        // Shifting a whole word works for either byte order: 0x00F0A078 gives 240, 160, 120.
        rgb[0] = uint8_t(word >> 16);
        rgb[1] = uint8_t(word >> 8);
        rgb[2] = uint8_t(word);
    }

private:
    void setColour(const wxColour& c) { cairo_set_source_rgb(cr_, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0); }

    int size_;
    ThrobberPicture picture_;
    // Must stay declared before cr_: members are initialised in declaration order, and the context
    // is created from this surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Touched: more than a faint edge away from the background.
bool touched(const uint8_t rgb[3])
{
    // The limit is strict: a channel at 216 still counts as background, 215 as touched. With a
    // mark of level 120, that takes a little over a fifth of a pixel's coverage.
    return std::abs(int(rgb[0]) - 240) > 24 || std::abs(int(rgb[1]) - 240) > 24 || std::abs(int(rgb[2]) - 240) > 24;
}

void requireSamePicture(int size, ThrobberPicture::Mark mark)
{
    AggThrobber agg(size, mark);
    CairoThrobber cairo(size, mark);
    agg.draw();
    cairo.draw();
    long total = 0;
    int differentlyTouched = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t peer[3];
            cairo.at(x, y, peer);
            const uint8_t* ours = agg.at(x, y);
            for (int c = 0; c < 3; ++c)
                total += std::abs(int(ours[c]) - int(peer[c]));
            differentlyTouched += touched(ours) != touched(peer) ? 1 : 0;
        }
    }
    // Averages over all three channels of every pixel: at 16 px the sum is divided by 768.
    const double mean = double(total) / (3.0 * size * size);
    // The mean includes plain background, which can hide a small shift, so pixels touched by only
    // one painter are counted as well. That limit grows with the side, not the area: 4 pixels at
    // 16 px, 16 at 64 px.
    vantic::bench::require(mean < 2.0 && differentlyTouched <= size / 4,
                           "throbber at " + std::to_string(size) + " px: the pictures differ (mean " +
                               std::to_string(mean) + ", " + std::to_string(differentlyTouched) +
                               " pixels touched by one only)");
}

void ThrobberAgg(benchmark::State& state)
{
    const int size = int(state.range(0));
    // The second argument picks the mark: 0 is the arc, anything else the ring.
    const auto mark = state.range(1) != 0 ? ThrobberPicture::Mark::ring : ThrobberPicture::Mark::arc;
    requireSamePicture(size, mark);
    AggThrobber throbber(size, mark);
    for (auto _ : state) {
        throbber.draw();
        benchmark::DoNotOptimize(throbber.at(0, 0));
    }
}
BENCHMARK(ThrobberAgg)->Args({16, 0})->Args({64, 0})->Args({16, 1})->Args({64, 1})->Apply(vantic::bench::fair);

void ThrobberCairo(benchmark::State& state)
{
    const int size = int(state.range(0));
    const auto mark = state.range(1) != 0 ? ThrobberPicture::Mark::ring : ThrobberPicture::Mark::arc;
    requireSamePicture(size, mark);
    CairoThrobber throbber(size, mark);
    for (auto _ : state) {
        throbber.draw();
        uint8_t rgb[3];
        // Reads a pixel back in each iteration, as the AGG loop does with its own buffer.
        throbber.at(0, 0, rgb);
        benchmark::DoNotOptimize(rgb[0]);
    }
}
BENCHMARK(ThrobberCairo)->Args({16, 0})->Args({64, 0})->Args({16, 1})->Args({64, 1})->Apply(vantic::bench::fair);

} // namespace

// The names carry the arguments in the order of Args, size and then mark, so they must follow the
// registrations above.
VANTIC_BENCH_RATIO("ThrobberAgg/16/0", "ThrobberCairo/16/0", "throbber arc at 16 px");
VANTIC_BENCH_RATIO("ThrobberAgg/64/0", "ThrobberCairo/64/0", "throbber arc at 64 px");
VANTIC_BENCH_RATIO("ThrobberAgg/16/1", "ThrobberCairo/16/1", "throbber ring at 16 px");
VANTIC_BENCH_RATIO("ThrobberAgg/64/1", "ThrobberCairo/64/1", "throbber ring at 64 px");
