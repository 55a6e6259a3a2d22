// A page of the largest display (800 x 480) holding 50 gauges' worth of
// drawing: labels, values in frames, bars with gradients, warnings on
// rounded plates, shapes with slanted lines and polygons, and one text in a
// vector font; the page cleared first, everything anti-aliased where the
// display would.
//
//   ours: GaugeRenderer on the 24-bit page (GDI-rule shapes, AGG shapes,
//         bitmap-font text from the font manager, the vector font engine)
//   peer: Cairo drawing the same shapes and texts (DejaVu Sans through its
//         toy text API) into an image surface of the same size
// Both pages get ink (checked). Goal: whole pages per second on one core,
// well above a display's refresh.
//
// Dials: 500 needle and arc gauges on the same page, anti-aliased and not.
//   ours: each NeedleGauge drawing itself through GaugeRenderer
//   peer: Cairo filling the same triangles, centre discs and arc bands
// The covered pixels of both pages agree within 1 % before timing starts.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/NeedleGauge.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Both sides draw at this size, and the dial grid below is cut from it, so a change here moves the
// dial cells too.
constexpr int kRenderBenchWidth = 800;
constexpr int kRenderBenchHeight = 480;

int renderBenchGauges()
{
    // Five gauges are still enough for one of each kind, because the kind is the index modulo 5.
    // Fifty fill ten rows, the last one spanning y 429 to 469, just inside the 480 lines.
    return vantic::bench::scaled(50, 5);
}

// One cell of the page. The kind picks the switch branch in both renderBenchOurs and
// renderBenchCairo, so a new kind needs a branch in each. Only kinds 0 and 1 read the text.
struct RenderBenchGauge {
    int kind;
    GaugeRect rect;
    std::string text;
};

// The list is built on the first call and shared by both sides, which keeps their positions and
// strings identical.
const std::vector<RenderBenchGauge>& renderBenchPage()
{
    static const std::vector<RenderBenchGauge> gauges = [] {
        const std::array<const char*, 6> labels{"RPM", "Oil P", "Water", "Lap", "Fuel", "Speed"};
        std::vector<RenderBenchGauge> out;
        for (int i = 0; i < renderBenchGauges(); ++i) {
            // Columns are 155 apart and 140 wide, so the fifth runs from x 640 to 780. Since the
            // kind is also i % 5, every column holds a single kind.
            const GaugeRect rect(20 + (i % 5) * 155, 15 + (i / 5) * 46, 140, 40);
            // There are six labels against five kinds, so the labels shift from row to row: gauges
            // 0, 5 and 10 show RPM, Speed and Fuel.
            std::string text = labels[size_t(i) % labels.size()];
            // Value gauges replace the label by a number. The product is taken modulo 9000 before
            // 1000 is added, so there are always four digits: gauge 1 shows 1137, gauge 6 shows
            // 1822.
            if (i % 5 == 1)
                text = std::to_string(1000 + i * 137 % 9000);
            out.push_back({i % 5, rect, text});
        }
        return out;
    }();
    return gauges;
}

// Reads the font file once and hands out the same shared bytes afterwards. A file that cannot be
// opened yields an empty vector instead of an error, so the size check is what reports a missing
// font.
const std::shared_ptr<const std::vector<uint8_t>>& renderBenchDejaVu()
{
    static const auto bytes = [] {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
    }();
    vantic::bench::require(bytes->size() > 100000, "DejaVu Sans is missing");
    return bytes;
}

// Draws one whole page between attachBitmap and detachBitmap. The renderer is reused from page to
// page, so the colours, pen, font and logical function a branch needs are set here rather than
// assumed.
void renderBenchOurs(GaugeRenderer& r, zarn::raster::AggCanvas& page, const zarn::GaugeFont& font,
                     const zarn::GaugeFont& vector)
{
    r.attachBitmap(page);
    r.setOrigin({});
    r.setFillColour({10, 10, 30, 255});
    r.clear();
    r.setClipRect({0, 0, kRenderBenchWidth, kRenderBenchHeight});
    for (const RenderBenchGauge& g : renderBenchPage()) {
        // With the origin at the gauge's corner, the branches below use coordinates local to its
        // 140 x 40 cell.
        r.setOrigin(g.rect.origin());
        const int w = g.rect.width, h = g.rect.height;
        switch (g.kind) {
        case 0:
            r.setFont(font, {255, 255, 255, 255});
            r.drawText(zarn::fromUtf8(g.text), {2, 2});
            break;
        case 1:
            r.setFillColour({0, 0, 0, 255});
            r.setLineColour({200, 200, 200, 255}, 1);
            r.drawRectangle({0, 0, w, h});
            r.setFont(font, {255, 220, 0, 255});
            r.drawText(zarn::fromUtf8(g.text), {6, 6});
            break;
        case 2:
            // Integer arithmetic makes the bar 93 pixels wide (140 * 2 / 3), and the Cairo side
            // truncates to the same width.
            r.gradientFill({0, 10, w * 2 / 3, 20}, {0, 200, 0, 255}, {220, 0, 0, 255}, 0);
            r.setLineColour({255, 255, 255, 255}, 1);
            r.drawRectangleOutline({0, 10, w, 20});
            // Xor with white inverts what lies below, so the marker stays visible on the bar: a
            // green of 200 becomes 55. Copy has to be restored afterwards, or the following shapes
            // would be combined with the page instead of replacing it.
            r.setLogicalFunction(GaugeRenderer::LogicalFunction::Xor);
            r.setFillColour({255, 255, 255, 255});
            r.fillRectangle({w / 2, 12, 2, 16});
            r.setLogicalFunction(GaugeRenderer::LogicalFunction::Copy);
            break;
        case 3:
            r.setFillColour({200, 0, 0, 255});
            r.fillRoundedRectangle({0, 0, w, h}, 8);
            r.setFont(font, {255, 255, 255, 255});
            r.drawText(u"WARNING", {10, 8});
            break;
        default: {
            r.setFillColour({0, 120, 220, 255});
            r.setLineColour({255, 255, 255, 255}, 1.5);
            r.drawEllipse({0, 0, h, h});
            r.drawLine({h + 4, h - 2}, {w - 4, 2});
            // In a 140 x 40 cell this is the triangle (100, 36), (136, 36), (118, 16), pointing
            // up.
            const GaugePoint arrow[] = {{w - 40, h - 4}, {w - 4, h - 4}, {w - 22, h - 24}};
            r.fillPolygon(arrow);
            break;
        }
        }
    }
    // The closing text is placed in page coordinates, so the last gauge's origin must be dropped
    // first.
    r.setOrigin({});
    r.setFont(vector, {255, 200, 100, 255});
    r.drawText(u"Lap 1:23.456", {20, kRenderBenchHeight - 40});
    r.detachBitmap();
}

// Builds the outline from four quarter circles, clockwise from the top right corner. Cairo joins
// each arc to the previous one with a straight line, which gives the right, bottom and left edges;
// closing the path adds the top one.
void renderBenchRoundedPath(cairo_t* c, double x, double y, double w, double h, double r)
{
    // Without a new sub-path the first arc would be joined by a line to whatever current point
    // earlier drawing left behind.
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(c, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(c, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(c);
}

// Takes y as the top of the text, whereas Cairo positions text by its baseline. The baseline is
// therefore put one font size lower: size 14 at y 17 gives a baseline at 31.
void renderBenchText(cairo_t* c, double size, const char* text, double x, double y)
{
    cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(c, size);
    cairo_move_to(c, x, y + size);
    cairo_show_text(c, text);
}

// The counterpart of renderBenchOurs, branch by branch. Colours are the same 8-bit values divided
// by 255, mostly rounded to two digits, such as 0.86 for 220.
void renderBenchCairo(cairo_t* c)
{
    // The source operator overwrites the previous page whatever it held; drawing then goes on with
    // the normal blending operator.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(c, 10 / 255.0, 10 / 255.0, 30 / 255.0);
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    for (const RenderBenchGauge& g : renderBenchPage()) {
        const double x = g.rect.x, y = g.rect.y, w = g.rect.width, h = g.rect.height;
        switch (g.kind) {
        case 0:
            cairo_set_source_rgb(c, 1, 1, 1);
            renderBenchText(c, 14, g.text.c_str(), x + 2, y + 2);
            break;
        case 1:
            cairo_rectangle(c, x, y, w, h);
            cairo_set_source_rgb(c, 0, 0, 0);
            // The preserving fill keeps the rectangle as the current path, so the stroke below can
            // outline it without building it again.
            cairo_fill_preserve(c);
            cairo_set_source_rgb(c, 0.8, 0.8, 0.8);
            cairo_set_line_width(c, 1);
            cairo_stroke(c);
            cairo_set_source_rgb(c, 1, 0.86, 0);
            renderBenchText(c, 14, g.text.c_str(), x + 6, y + 6);
            break;
        case 2: {
            // Both end points share the same y, so the colour changes only from left to right,
            // over two thirds of the gauge's width.
            cairo_pattern_t* gradient = cairo_pattern_create_linear(x, 0, x + w * 2 / 3, 0);
            cairo_pattern_add_color_stop_rgb(gradient, 0, 0, 0.8, 0);
            cairo_pattern_add_color_stop_rgb(gradient, 1, 0.86, 0, 0);
            cairo_rectangle(c, x, y + 10, int(w * 2 / 3), 20);
            cairo_set_source(c, gradient);
            cairo_fill(c);
            cairo_pattern_destroy(gradient);
            cairo_set_source_rgb(c, 1, 1, 1);
            // A stroke is centred on its path, so the half-pixel shift makes a one-pixel line
            // cover whole pixels instead of two half-covered rows. The width of 1 is still the one
            // set by the kind 1 gauge, which always comes just before a kind 2 gauge.
            cairo_rectangle(c, x + 0.5, y + 10.5, w - 1, 19);
            cairo_stroke(c);
            // Difference against white gives 255 minus the channel, the same result as the Xor
            // with white on the other side: 200 becomes 55 in both.
            cairo_set_operator(c, CAIRO_OPERATOR_DIFFERENCE);
            cairo_rectangle(c, x + w / 2, y + 12, 2, 16);
            cairo_fill(c);
            cairo_set_operator(c, CAIRO_OPERATOR_OVER);
            break;
        }
        case 3:
            cairo_set_source_rgb(c, 0.8, 0, 0);
            renderBenchRoundedPath(c, x, y, w - 1, h - 1, 8);
            cairo_fill(c);
            cairo_set_source_rgb(c, 1, 1, 1);
            renderBenchText(c, 14, "WARNING", x + 10, y + 8);
            break;
        default:
            cairo_save(c);
            cairo_translate(c, x + h * 0.5 + 0.5, y + h * 0.5 + 0.5);
            cairo_arc(c, 0, 0, h * 0.5, 0, 2 * std::numbers::pi);
            cairo_restore(c);
            cairo_set_source_rgb(c, 0, 0.47, 0.86);
            cairo_fill_preserve(c);
            cairo_set_source_rgb(c, 1, 1, 1);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
            // Our whole-pixel end points are moved by half a pixel to Cairo's pixel centres: (h +
            // 4, h - 2) becomes (h + 4.5, h - 1.5). The triangle below is shifted likewise.
            cairo_move_to(c, x + h + 4.5, y + h - 1.5);
            cairo_line_to(c, x + w - 3.5, y + 2.5);
            cairo_stroke(c);
            cairo_move_to(c, x + w - 39.5, y + h - 3.5);
            cairo_line_to(c, x + w - 3.5, y + h - 3.5);
            cairo_line_to(c, x + w - 21.5, y + h - 23.5);
            cairo_close_path(c);
            cairo_set_source_rgb(c, 0, 0.47, 0.86);
            cairo_fill(c);
            break;
        }
    }
    cairo_set_source_rgb(c, 1, 0.78, 0.39);
    renderBenchText(c, 20, "Lap 1:23.456", 20, kRenderBenchHeight - 40);
}

template <class Pixel>
bool renderBenchInked(const Pixel* pixels, size_t count, Pixel background)
{
    return std::any_of(pixels, pixels + count, [&](Pixel p) { return p != background; });
}

void GaugeRendererPage(benchmark::State& state)
{
    FontManagerWx fonts(nullptr, FontManagerWx::kPurposeScreen);
    GaugeRenderer renderer(fonts, true);
    // The font is registered before the loop, so loading it is not part of the timed work. The
    // name has to match the one the vector GaugeFont asks for below.
    renderer.vectorFontEngine().addFont("Vector Sans", renderBenchDejaVu());
    zarn::raster::AggCanvas page(kRenderBenchWidth, kRenderBenchHeight, zarn::Rgba{0, 0, 0, 255},
                                 zarn::raster::AggCanvas::Format::Bgr24);
    const zarn::GaugeFont font(u"DejaVu Sans", 14);
    zarn::GaugeFont vector(u"Vector Sans", 20);
    vector.embedded = true;
    for (auto _ : state) {
        renderBenchOurs(renderer, page, font, vector);
        benchmark::DoNotOptimize(page.pixels());
    }
    // Ink besides the page colour, from text as well as outlines.
    auto has = [&](zarn::Rgba colour) {
        for (int y = 0; y < kRenderBenchHeight; ++y)
            for (int x = 0; x < kRenderBenchWidth; ++x)
                if (page.pixel(x, y) == colour)
                    return true;
        return false;
    };
    // Yellow is used by the value texts alone, so finding it proves that text was drawn. The
    // comparison is exact, so at least one pixel must carry the full colour, not a blended edge.
    vantic::bench::require(has({255, 255, 255, 255}) && has({255, 220, 0, 255}), "the page lacks text or outlines");
    // One item is one page, so the reported item rate is pages per second.
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(GaugeRendererPage)->Apply(vantic::bench::fair);

void CairoPage(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kRenderBenchWidth, kRenderBenchHeight);
    cairo_t* c = cairo_create(surface);
    for (auto _ : state) {
        renderBenchCairo(c);
        // Cairo may hold back drawing, and its pixels may be read directly only after a flush.
        // Flushing inside the loop also counts that pending work in the time.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // The stride is in bytes and may include padding, so the count comes from it rather than from
    // the width.
    const size_t count = size_t(cairo_image_surface_get_stride(surface) / 4) * kRenderBenchHeight;
    // Pixel 0 serves as the background: the first gauge starts at (20, 15), which leaves the
    // corner with the page colour.
    vantic::bench::require(renderBenchInked(pixels, count, pixels[0]), "no ink");
    cairo_destroy(c);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(CairoPage)->Apply(vantic::bench::fair);

// --- dials ---

constexpr int kDialColumns = 25;
// A cell is 32 x 24 pixels. With its centre at (16, 12) and a length of 11, a dial reaches from 5
// to 27 across and from 1 to 23 down, so neighbours do not overlap and the covered areas can
// simply be added up.
constexpr int kDialWidth = kRenderBenchWidth / kDialColumns;
constexpr int kDialHeight = 24;

int dialBenchCount()
{
    // 25 columns by 20 rows of 24 lines fill the page exactly with 500 dials; more would land
    // below its lower edge.
    return vantic::bench::scaled(500, 20);
}

// Needles and arcs in turn, each pointing at a value of its own.
std::vector<std::unique_ptr<NeedleGauge>> dialBenchGauges(bool smooth)
{
    std::vector<std::unique_ptr<NeedleGauge>> out;
    for (int i = 0; i < dialBenchCount(); ++i) {
        const bool arc = i % 2 == 1;
        auto dial =
            std::make_unique<NeedleGauge>(nullptr, nullptr, arc ? NeedleGauge::kArcCode : NeedleGauge::kNeedleCode);
        dial->setCentreX(kDialWidth / 2);
        dial->setCentreY(kDialHeight / 2);
        dial->setLength(11);
        // For an arc this is the inner radius, giving a band from 6 to 11. For a needle it is the
        // distance of the base from the centre, here none.
        dial->setCentreOffset(arc ? 6 : 0);
        dial->setBaseWidth(2);
        dial->setColour({240, 240, 240, 255});
        // 37 shares no factor with 1000, so the first 1000 dials all get different values: 0, 37,
        // 74 and so on, with dial 27 at 999 and dial 28 at 36.
        dial->setPreviewValue(double(i * 37 % 1000));
        dial->setAntiAliased(smooth);
        out.push_back(std::move(dial));
    }
    return out;
}

// Cells are filled row by row: dial 26 is in column 1 of row 1, at (32, 24).
GaugePoint dialBenchOrigin(int i)
{
    return {(i % kDialColumns) * kDialWidth, (i / kDialColumns) * kDialHeight};
}

// Draws all dials onto a freshly cleared page. The dials know only their place within a cell, so
// the origin is moved before each one and reset at the end.
void dialBenchOurs(GaugeRenderer& r, zarn::raster::AggCanvas& page,
                   const std::vector<std::unique_ptr<NeedleGauge>>& dials)
{
    r.attachBitmap(page);
    r.setOrigin({});
    r.setFillColour({10, 10, 30, 255});
    r.clear();
    for (size_t i = 0; i < dials.size(); ++i) {
        r.setOrigin(dialBenchOrigin(int(i)));
        dials[i]->render(r);
    }
    r.setOrigin({});
    r.detachBitmap();
}

// Reads the geometry from the same NeedleGauge objects the other side renders, so a changed dial
// setting reaches both. The colour is the exception: it is repeated here and has to follow
// dialBenchGauges.
void dialBenchCairo(cairo_t* c, const std::vector<std::unique_ptr<NeedleGauge>>& dials, bool smooth)
{
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(c, 10 / 255.0, 10 / 255.0, 30 / 255.0);
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(c, 240 / 255.0, 240 / 255.0, 240 / 255.0);
    for (size_t i = 0; i < dials.size(); ++i) {
        const NeedleGauge& d = *dials[i];
        const GaugePoint o = dialBenchOrigin(int(i));
        const double cx = o.x + d.centreX(), cy = o.y + d.centreY();
        const double angle = d.valueAngle();
        if (d.isArc()) {
            const double inner = std::max<int>(d.centreOffset(), 0), outer = d.length();
            // A dial angle of 0 points down the page, while Cairo's 0 points right and grows
            // clockwise on screen; a quarter turn converts one to the other.
            const double from = d.baseAngle() + std::numbers::pi / 2, to = angle + std::numbers::pi / 2;
            // cairo_arc raises an end angle smaller than its start by full turns, so unsorted
            // angles would draw the rest of the circle instead of the band.
            const double a1 = std::min(from, to), a2 = std::max(from, to);
            cairo_new_path(c);
            if (smooth) {
                // The smooth band runs along the middle radius, as the renderer's does.
                cairo_arc(c, cx, cy, int(inner + outer) / 2, a1, a2);
                // With radii 6 and 11 the middle radius is int(17) / 2 = 8, and a stroke 5 wide
                // covers radii 5.5 to 10.5.
                cairo_set_line_width(c, outer - inner);
                cairo_stroke(c);
            } else {
                // The aliased sector takes pixels by their whole offsets from the
                // centre, its radii rounded down: Cairo samples pixel centres,
                // so its centre lies half a pixel on and its radii half a pixel in.
                cairo_arc(c, cx + 0.5, cy + 0.5, outer - 0.5, a1, a2);
                // The inner edge is walked backwards, so the path returns to its start and
                // encloses only the ring sector. For radii 6 and 11 the edges lie at 5.5 and 10.5.
                cairo_arc_negative(c, cx + 0.5, cy + 0.5, inner - 0.5, a2, a1);
                cairo_close_path(c);
                cairo_fill(c);
            }
            continue;
        }
        // (-sn, cs) is the direction of the needle and (cs, sn) the one across it. At angle 0 the
        // triangle has its base corners 2 pixels left and right of the centre and its tip 11
        // pixels below.
        const double sn = std::sin(angle), cs = std::cos(angle), w = d.baseWidth();
        const double bx = cx - d.centreOffset() * sn, by = cy + d.centreOffset() * cs;
        cairo_move_to(c, bx - cs * w, by - sn * w);
        cairo_line_to(c, cx - d.length() * sn, cy + d.length() * cs);
        cairo_line_to(c, bx + cs * w, by + sn * w);
        cairo_close_path(c);
        cairo_fill(c);
        // The disc over the needle's base grows with the base width: a width of 2 gives a radius
        // of 5.
        const double radius = (2 * w + 6) / 2;
        cairo_arc(c, cx, cy, radius, 0, 2 * std::numbers::pi);
        cairo_fill(c);
    }
}

// The share of the ink a pixel holds: a smooth edge pixel counts by the
// part of it the shape covers, an aliased pixel fully or not at all.
double dialBenchInked(zarn::Rgba pixel, zarn::Rgba background)
{
    // The red channel alone is enough, running from 10 on the background to 240 on a dial: a red
    // of 125 counts as half a pixel. Changing either colour means changing this divisor.
    return std::abs(pixel.red - background.red) / double(240 - 10);
}

double dialBenchCovered(const zarn::raster::AggCanvas& page)
{
    // The bottom right corner is never covered: the last cell's centre is at x 784 and its dial
    // reaches only to 795, short of 799.
    const zarn::Rgba background = page.pixel(kRenderBenchWidth - 1, kRenderBenchHeight - 1);
    double covered = 0;
    for (int y = 0; y < kRenderBenchHeight; ++y)
        for (int x = 0; x < kRenderBenchWidth; ++x)
            covered += dialBenchInked(page.pixel(x, y), background);
    return covered;
}

double dialBenchCovered(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto pixel = [&](int x, int y) {
        // Cairo stores this format as 32-bit words in the machine's byte order with red in bits 16
        // to 23, so shifting the word works where indexing bytes would depend on that order.
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
        return zarn::Rgba{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
    };
    const zarn::Rgba background = pixel(kRenderBenchWidth - 1, kRenderBenchHeight - 1);
    double covered = 0;
    for (int y = 0; y < kRenderBenchHeight; ++y)
        for (int x = 0; x < kRenderBenchWidth; ++x)
            covered += dialBenchInked(pixel(x, y), background);
    return covered;
}

// Owns a Cairo surface and its context for the length of a scope. Copying is deleted because two
// owners would release the same handles twice.
struct DialBenchCairo {
    explicit DialBenchCairo(bool smooth)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kRenderBenchWidth, kRenderBenchHeight)),
          c(cairo_create(surface))
    {
        cairo_set_antialias(c, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        // Curves flattened about as coarsely as the renderer's AGG paths are.
        cairo_set_tolerance(c, 0.25);
    }
    ~DialBenchCairo()
    {
        cairo_destroy(c);
        cairo_surface_destroy(surface);
    }
    DialBenchCairo(const DialBenchCairo&) = delete;
    DialBenchCairo& operator=(const DialBenchCairo&) = delete;
    // The surface must stay declared before the context: members are initialised in declaration
    // order, and the context is created from the surface.
    cairo_surface_t* surface;
    cairo_t* c;
};

// Both sides draw the same dials: their covered pixels agree within 1 %.
void dialBenchRequireSameCover(bool smooth)
{
    // The check works on dials, a renderer and pages of its own, so it leaves nothing behind in
    // those that are timed.
    const auto dials = dialBenchGauges(smooth);
    FontManagerWx fonts(nullptr, FontManagerWx::kPurposeScreen);
    GaugeRenderer renderer(fonts, smooth);
    zarn::raster::AggCanvas page(kRenderBenchWidth, kRenderBenchHeight, zarn::Rgba{0, 0, 0, 255},
                                 zarn::raster::AggCanvas::Format::Bgr24);
    dialBenchOurs(renderer, page, dials);
    DialBenchCairo cairo(smooth);
    dialBenchCairo(cairo.c, dials, smooth);
    const double ours = dialBenchCovered(page);
    const double peer = dialBenchCovered(cairo.surface);
    // Two empty pages would agree perfectly, so ink is demanded before the comparison. The
    // tolerance is relative to Cairo's cover: at 20000 pixels, ours may differ by 200.
    vantic::bench::require(ours > 0 && peer > 0, "no dial drew anything");
    vantic::bench::require(std::abs(ours - peer) <= 0.01 * peer,
                           std::string(smooth ? "anti-aliased" : "aliased") + " dials cover " + std::to_string(size_t(ours)) + " pixels, Cairo's " +
                               std::to_string(size_t(peer)));
}

void NeedleGauges(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    // This runs before the loop and is not timed, though it is repeated whenever the library calls
    // the function again with another iteration count.
    dialBenchRequireSameCover(smooth);
    const auto dials = dialBenchGauges(smooth);
    FontManagerWx fonts(nullptr, FontManagerWx::kPurposeScreen);
    GaugeRenderer renderer(fonts, smooth);
    zarn::raster::AggCanvas page(kRenderBenchWidth, kRenderBenchHeight, zarn::Rgba{0, 0, 0, 255},
                                 zarn::raster::AggCanvas::Format::Bgr24);
    for (auto _ : state) {
        dialBenchOurs(renderer, page, dials);
        benchmark::DoNotOptimize(page.pixels());
    }
    // One item is one dial here, not one page; CairoNeedles counts the same way, which keeps the
    // two rates comparable.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(dials.size()));
}
// Each argument becomes part of the benchmark's name, /0 for aliased and /1 for anti-aliased, and
// the ratios at the end refer to those names.
BENCHMARK(NeedleGauges)->Arg(0)->Arg(1)->Apply(vantic::bench::fair);

void CairoNeedles(benchmark::State& state)
{
    const bool smooth = state.range(0) != 0;
    dialBenchRequireSameCover(smooth);
    const auto dials = dialBenchGauges(smooth);
    DialBenchCairo cairo(smooth);
    for (auto _ : state) {
        dialBenchCairo(cairo.c, dials, smooth);
        cairo_surface_flush(cairo.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(cairo.surface));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(dials.size()));
}
BENCHMARK(CairoNeedles)->Arg(0)->Arg(1)->Apply(vantic::bench::fair);

} // namespace

// The first two strings repeat the registered benchmark names, so renaming a function or changing
// its arguments means changing them here as well.
VANTIC_BENCH_RATIO("GaugeRendererPage", "CairoPage", "pages of 50 gauges drawn");
VANTIC_BENCH_RATIO("NeedleGauges/0", "CairoNeedles/0", "500 needles and arcs, aliased");
VANTIC_BENCH_RATIO("NeedleGauges/1", "CairoNeedles/1", "500 needles and arcs, anti-aliased");
