/*
 * Draws a small activity mark: a turning arc while running, a closed ring once done, and plain
 * background otherwise. Ticks of the animation timer reach onTick, which drops those that come too
 * early and calls step; step invalidates the canvas, and the paint that follows calls render.
 * There a ThrobberPicture is filled from the current state and rasterised with AGG into an RGB
 * buffer, which is drawn as a bitmap. The arc's angles come from the clock at paint time, so a
 * late or lost tick makes the motion coarser but does not slow it.
 */
#include "zarn/gui/wx/support/Throbber.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include "agg_arc.h"
#include "agg_conv_stroke.h"
#include "agg_ellipse.h"
#include "agg_pixfmt_rgb.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_p.h"

#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/thread/TimerClock.h"

namespace zarn::gui::wx {

namespace {

// The result lies in [0, 1), as floor rounds down: 2.25 gives 0.25 and -0.25 gives 0.75.
double fraction(double x)
{
    return x - std::floor(x);
}

constexpr double kCurveScale = 4.0;

agg::rgba8 aggColour(const wxColour& c)
{
    // The layer has no alpha: the mark is laid on at full strength.
    return agg::rgba8(c.Red(), c.Green(), c.Blue(), 255);
}

template <class Path>
void strokeOnto(agg::renderer_base<agg::pixfmt_rgb24>& base, Path& path, double width, const wxColour& colour)
{
    agg::conv_stroke<Path> stroke(path);
    stroke.width(width);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_p8 scanline;
    rasterizer.add_path(stroke);
    agg::render_scanlines_aa_solid(rasterizer, scanline, base, aggColour(colour));
}

} // namespace

ThrobberGeometry ThrobberGeometry::forSize(int width, int height) noexcept
{
    ThrobberGeometry g;
    const double d = std::min(width, height);
    g.cx = width / 2.0;
    g.cy = height / 2.0;
    g.stroke = std::max(1.5, d * 0.1);
    // The stroke is centred on the circle, so half of it lies outside the radius. At 16 by 16 the
    // stroke is 1.6 and the radius 7.2, and 7.2 + 0.8 just reaches the edge at 8. At 1 by 1 the
    // stroke's floor of 1.5 makes the radius negative, which render checks for.
    g.radius = (d - g.stroke) / 2.0;
    return g;
}

void ThrobberPicture::arcAngles(double& start, double& end) const noexcept
{
    const double phaseR = fraction(now / rotationPeriod);
    const double phaseS = fraction(now / sweepPeriod);
    const double pi = std::numbers::pi;
    // The cosine term eases from 0 to a full turn in each rotation period, so the jump when the
    // phase wraps is a whole turn and cannot be seen. The end runs 0.7 of a period ahead: with
    // both phases at 0 the arc goes from 0 to about 286 degrees. The sweep term turns both ends
    // evenly.
    start = 2 * pi * phaseS + pi * (1 - std::cos(pi * phaseR));
    end = 2 * pi * phaseS + pi * (1 - std::cos(pi * fraction(phaseR + 0.7)));
}

// Writes into the caller's memory, which must hold height rows of stride bytes with three bytes to
// a pixel. The background is filled even when there is no mark to draw.
void ThrobberPicture::render(uint8_t* rgb, int width, int height, int stride) const
{
    if (rgb == nullptr || width <= 0 || height <= 0)
        return;
    agg::rendering_buffer buffer(rgb, unsigned(width), unsigned(height), stride);
    agg::pixfmt_rgb24 format(buffer);
    agg::renderer_base<agg::pixfmt_rgb24> base(format);
    base.clear(aggColour(background));
    if (mark == Mark::none)
        return;
    const ThrobberGeometry g = ThrobberGeometry::forSize(width, height);
    if (g.radius <= 0.0)
        return;
    if (mark == Mark::ring) {
        agg::ellipse ring(g.cx, g.cy, g.radius, g.radius);
        // Small circles get enough segments to look round.
        ring.approximation_scale(kCurveScale);
        strokeOnto(base, ring, g.stroke, colour);
        return;
    }
    double start = 0.0;
    double end = 0.0;
    arcAngles(start, end);
    // y grows downwards, so rising angles turn clockwise on the screen.
    agg::arc arc(g.cx, g.cy, g.radius, g.radius, start, end, true);
    arc.approximation_scale(kCurveScale);
    strokeOnto(base, arc, g.stroke, colour);
}

Throbber::Throbber(wxWindow* parent, const wxSize& size) : Throbber(parent, size, systemTimerClock()) {}

Throbber::Throbber(wxWindow* parent, const wxSize& size, const TimerClock& clock)
    : Panel(parent), clock_ms_(clock)
{
    canvas_.attach(this, [this](wxDC& dc) { render(dc); });
    // Without this style the idle event would not arrive when the toolkit is set to send idle
    // events just to windows that ask, and forceStep_ would stay false.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, &Throbber::onIdle, this);
    // A size with either side left at its default is replaced as a whole by a 16 pixel square,
    // scaled by the DPI. Equal minimum and maximum sizes then keep a sizer from stretching it.
    const wxSize side = size.IsFullySpecified() ? size : wxSize(scaleByDpi(this, 16), scaleByDpi(this, 16));
    SetMinSize(side);
    SetMaxSize(side);
    SetSize(side);
}

Throbber::~Throbber()
{
    disconnectClock();
}

void Throbber::connectClock()
{
    // A set clock_ means the tick is connected; a second connection would step twice per tick.
    if (clock_)
        return;
    clock_ = AnimTimer::fastInstance();
    tick_ = clock_->tick().connect(this, &Throbber::onTick);
}

void Throbber::disconnectClock()
{
    tick_.disconnect();
    tick_ = SignalConnection();
    clock_ = nullptr;
}

// Starting clears an earlier done state. Stopping leaves no mark, but a stop after setDone returns
// early, as running_ is already false, and the ring stays.
void Throbber::setRunning(bool run)
{
    if (run == running_)
        return;
    running_ = run;
    if (run) {
        done_ = false;
        connectClock();
    } else {
        disconnectClock();
    }
    step(0);
}

void Throbber::setDone()
{
    if (done_)
        return;
    running_ = false;
    done_ = true;
    disconnectClock();
    step(0);
}

void Throbber::setSquareSize(int side)
{
    const wxSize size(side, side);
    SetMinSize(size);
    SetMaxSize(size);
    SetSize(size);
}

void Throbber::step(int elapsedMilliseconds)
{
    ++stepCount_;
    lastElapsed_ = elapsedMilliseconds;
    // Both layers again: the picture depends only on the clock at paint time.
    canvas_.invalidateAll();
    Refresh(true);
    if (wxWindow* parent = GetParent())
        parent->Update();
}

void Throbber::onTick()
{
    if (!running_)
        return;
    // The clock is read once, so the test and the stored time agree.
    const uint32_t now = clock_ms_.milliseconds();
    // Unsigned: the difference survives the clock wrapping past zero.
    uint32_t elapsed = now - lastStep_;
    if (!forceStep_ && elapsed < kStepMs)
        return;
    // Across the wrap the count passed through zero once more than it moved.
    if (now < lastStep_ && elapsed > 0)
        --elapsed;
    lastStep_ = now;
    step(static_cast<int>(elapsed));
}

void Throbber::onIdle(wxIdleEvent& event)
{
    event.Skip();
    // From the first idle time on, every tick steps.
    forceStep_ = true;
}

bool Throbber::SetForegroundColour(const wxColour& colour)
{
    useForeground_ = true;
    return Panel::SetForegroundColour(colour);
}

wxColour Throbber::markColour() const
{
    if (useForeground_)
        return GetForegroundColour();
    const wxColour back = GetBackgroundColour();
    // On white the base is 0 and each colour channel becomes 127; on black the base is 255 and the
    // result is 127 as well. The alpha is mixed too, but aggColour ignores it.
    const double luminance = 0.299 * back.Red() + 0.587 * back.Green() + 0.114 * back.Blue();
    // White over a dark background, black over a light one, half way to the background.
    const int base = 255 - luminance >= 128 ? 255 : 0;
    const auto mix = [base](int channel) { return static_cast<unsigned char>((channel - base) * 0.5 + base); };
    return wxColour(mix(back.Red()), mix(back.Green()), mix(back.Blue()), mix(back.Alpha()));
}

ThrobberPicture Throbber::picture() const
{
    ThrobberPicture p;
    // Done wins over running.
    p.mark = done_ ? ThrobberPicture::Mark::ring
                   : (running_ ? ThrobberPicture::Mark::arc : ThrobberPicture::Mark::none);
    p.background = GetBackgroundColour();
    p.colour = markColour();
    p.now = clock_ms_.milliseconds();
    p.rotationPeriod = rotationPeriod_;
    p.sweepPeriod = sweepPeriod_;
    return p;
}

void Throbber::render(wxDC& dc)
{
    ++paintCount_;
    const wxSize size = dc.GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // The buffer is a member, so paints of the same size reuse its memory. Rows are packed without
    // padding, as wxImage expects.
    pixels_.resize(size_t(size.x) * size_t(size.y) * 3);
    picture().render(pixels_.data(), size.x, size.y, size.x * 3);
    // The image only borrows the pixels for the conversion.
    const wxImage image(size.x, size.y, pixels_.data(), true);
    dc.DrawBitmap(wxBitmap(image, 24), 0, 0);
}

} // namespace zarn::gui::wx
