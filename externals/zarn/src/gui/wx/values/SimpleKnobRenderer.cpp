/*
 * Paints a knob as a ring-shaped track, an arc up to the current position and a pointer line. The
 * canvas calls paint, which fetches size, background and position and has render draw them with
 * Anti-Grain Geometry into an RGB buffer, shown as a bitmap. KnobGeometry supplies the centre,
 * radii and points. The drawing objects and the buffer are shared by all paints of one renderer,
 * so renders must not overlap.
 */
#include "zarn/gui/wx/values/SimpleKnobRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include "agg_basics.h"
#include "agg_conv_curve.h"
#include "agg_conv_stroke.h"
#include "agg_gamma_functions.h"
#include "agg_path_storage.h"
#include "agg_pixfmt_rgb.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_p.h"

#include "zarn/gui/wx/support/Canvas.h"
#include "zarn/gui/wx/values/Knob.h"

namespace zarn::gui::gfx {

struct SimpleKnobRenderer::Pipeline {
    Pipeline() { rasterizer.gamma(agg::gamma_none()); }

    agg::rendering_buffer buffer;
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_p8 scanline;
    agg::path_storage path;
    // The picture handed to the DC, kept between paints.
    std::vector<uint8_t> pixels;
};

// For 40 by 60 the centre is (20, 30), the radius min(19, 29) = 19, the stroke 9.5 and the arc
// radius 14.25, so the band runs from 9.5 to 19. A side of 2 or less returns before `empty` is
// cleared, and render then stops after the background.
KnobGeometry KnobGeometry::forSize(int width, int height) noexcept
{
    KnobGeometry g;
    g.cx = width / 2.0;
    g.cy = height / 2.0;
    if (g.cx <= 1.0 || g.cy <= 1.0)
        return g;
    g.radius = std::min(g.cx - 1.0, g.cy - 1.0);
    g.stroke = g.radius / 2.0;
    g.arcRadius = g.radius - g.stroke / 2.0;
    g.empty = false;
    return g;
}

// Position 0 maps to 30 degrees, 0.5 to 180 and 1 to 330, which leaves a gap of 60 degrees at the
// bottom.
double KnobGeometry::angle(double position) noexcept
{
    return position * 5.0 * std::numbers::pi / 3.0 + std::numbers::pi / 6.0;
}

// Angle 0 points straight down and angles grow clockwise on screen, where y runs downwards; pi is
// the top.
void KnobGeometry::point(double angle, double distance, double& x, double& y) const noexcept
{
    x = cx - distance * std::sin(angle);
    y = cy + distance * std::cos(angle);
}

SimpleKnobRenderer::SimpleKnobRenderer() : pipeline_(std::make_unique<Pipeline>()) {}

SimpleKnobRenderer::~SimpleKnobRenderer() = default;

uint8_t SimpleKnobRenderer::channelByte(double channel) noexcept
{
    const double level = std::floor(channel * 255.0 + 0.5);
    // Written as a negated comparison so that NaN gives 0 too. Clamping precedes the cast because
    // converting an out-of-range double is undefined. A channel of 0.5 becomes 128.
    if (!(level > 0.0))
        return 0;
    return level >= 255.0 ? 255 : static_cast<uint8_t>(level);
}

namespace {

KnobColour knobColourOf(const wxColour& colour)
{
    // A colour that is not set becomes opaque white.
    if (!colour.IsOk())
        return KnobColour{1.0, 1.0, 1.0, 1.0};
    return KnobColour{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, 1.0};
}

agg::rgba8 knobAggColour(const KnobColour& c)
{
    return agg::rgba8(SimpleKnobRenderer::channelByte(c.red), SimpleKnobRenderer::channelByte(c.green),
                      SimpleKnobRenderer::channelByte(c.blue), SimpleKnobRenderer::channelByte(c.alpha));
}

} // namespace

void SimpleKnobRenderer::attach(wx::Canvas& canvas, wxWindow& knob)
{
    knob_ = &knob;
    // The callback holds bare pointers to this renderer and the knob, so both must live as long as
    // the canvas may call it.
    canvas.attach(&knob, [this, target = &knob](wxDC& dc) { paint(dc, *target); });
    updateColours(knob);
}

void SimpleKnobRenderer::updateColours(wxWindow& knob)
{
    background_ = knobColourOf(knob.GetBackgroundColour());
    pointerColour_ = KnobColour{0.0, 0.0, 0.0, 1.0};
    trackColour_ = KnobColour{0.3, 0.3, 0.3, 1.0};
    arcColour_ = KnobColour{1.0, 0.2, 0.2, 1.0};
}

void SimpleKnobRenderer::paint(wxDC& dc, wxWindow& knobWindow)
{
    const wxSize size = dc.GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // The knob blends into whatever its parent shows behind it.
    background_ = knobColourOf(knobWindow.GetBackgroundColour());
    const auto* knob = dynamic_cast<const wx::Knob*>(&knobWindow);
    const double position = knob != nullptr ? knob->position() : 0.0;
    std::vector<uint8_t>& pixels = pipeline_->pixels;
    // Three bytes per pixel without row padding, the layout wxImage expects. The casts keep the
    // product out of int arithmetic.
    pixels.resize(size_t(size.x) * size_t(size.y) * 3);
    render(pixels.data(), size.x, size.y, size.x * 3, position);
    // The image only borrows the pixels for the conversion.
    const wxImage image(size.x, size.y, pixels.data(), true);
    dc.DrawBitmap(wxBitmap(image, 24), 0, 0);
}

void SimpleKnobRenderer::render(uint8_t* rgb, int width, int height, int stride, double position)
{
    if (rgb == nullptr || width <= 0 || height <= 0)
        return;
    Pipeline& p = *pipeline_;
    p.buffer.attach(rgb, unsigned(width), unsigned(height), stride);
    agg::pixfmt_rgb24 format(p.buffer);
    agg::renderer_base<agg::pixfmt_rgb24> base(format);
    const agg::rgba8 background = knobAggColour(background_);
    base.clear(agg::rgba8(background.r, background.g, background.b, 255));

    const KnobGeometry g = KnobGeometry::forSize(width, height);
    if (g.empty)
        return;
    p.rasterizer.reset();
    p.rasterizer.clip_box(0, 0, width, height);

    // Strokes whatever p.path holds at the moment, so the path has to be emptied and rebuilt
    // before each call. conv_curve flattens the arcs into line segments that conv_stroke can
    // widen.
    const auto strokePath = [&](double strokeWidth, const KnobColour& colour) {
        agg::conv_curve<agg::path_storage> curves(p.path);
        agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(curves);
        stroke.width(strokeWidth);
        p.rasterizer.reset();
        p.rasterizer.add_path(stroke);
        agg::render_scanlines_aa_solid(p.rasterizer, p.scanline, base, knobAggColour(colour));
    };

    double x = 0.0, y = 0.0;
    const double start = KnobGeometry::angle(0.0);
    const double end = KnobGeometry::angle(1.0);
    const double ra = g.arcRadius;

    p.path.remove_all();
    g.point(start, ra, x, y);
    p.path.move_to(x, y);
    g.point(end, ra, x, y);
    // The track spans 300 degrees, so the large-arc flag must be set; otherwise the short way
    // across the gap would be drawn.
    p.path.arc_to(ra, ra, 0.0, true, true, x, y);
    strokePath(g.stroke, trackColour_);

    // A NaN position draws neither the arc nor the pointer: its points
    // would be NaN too.
    if (!std::isfinite(position))
        return;
    const double theta = KnobGeometry::angle(position);
    // At 0 the arc would have no length, and outside 0 to 1 it is left out, while the pointer is
    // still drawn.
    if (position > 0.0 && position <= 1.0) {
        p.path.remove_all();
        g.point(start, ra, x, y);
        p.path.move_to(x, y);
        // Past the top, the arc is split there so that both parts stay under half a turn and the
        // large-arc flag can remain false. Position 0.8 is 270 degrees: 150 from the start to the
        // top, then 120.
        if (theta > std::numbers::pi)
            p.path.arc_to(ra, ra, 0.0, false, true, g.cx, g.cy - ra);
        g.point(theta, ra, x, y);
        p.path.arc_to(ra, ra, 0.0, false, true, x, y);
        // One unit wider than the track, to cover its antialiased edges.
        strokePath(g.stroke + 1.0, arcColour_);
    }

    p.path.remove_all();
    p.path.move_to(g.cx, g.cy);
    g.point(theta, g.radius, x, y);
    p.path.line_to(x, y);
    strokePath(2.0, pointerColour_);
}

} // namespace zarn::gui::gfx
