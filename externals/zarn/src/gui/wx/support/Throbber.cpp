#include "zarn/gui/wx/support/Throbber.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/thread/TimerClock.h"

namespace zarn::gui::wx {

namespace {

double fraction(double x)
{
    return x - std::floor(x);
}

} // namespace

Throbber::Throbber(wxWindow* parent, const wxSize& size) : Throbber(parent, size, systemTimerClock()) {}

Throbber::Throbber(wxWindow* parent, const wxSize& size, const TimerClock& clock)
    : Panel(parent), clock_ms_(clock)
{
    canvas_.attach(this, [this](wxDC& dc) { render(dc); });
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, &Throbber::onIdle, this);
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

void Throbber::step(int)
{
    ++stepCount_;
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
    const uint32_t now = clock_ms_.milliseconds();
    // Unsigned: the difference survives the clock wrapping past zero.
    const uint32_t elapsed = now - lastStep_;
    if (!forceStep_ && elapsed < kStepMs)
        return;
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
    const double luminance = 0.299 * back.Red() + 0.587 * back.Green() + 0.114 * back.Blue();
    // White over a dark background, black over a light one, half way to the background.
    const int base = 255 - luminance >= 128 ? 255 : 0;
    const auto mix = [base](int channel) { return static_cast<unsigned char>((channel - base) * 0.5 + base); };
    return wxColour(mix(back.Red()), mix(back.Green()), mix(back.Blue()), mix(back.Alpha()));
}

void Throbber::render(wxDC& dc)
{
    ++paintCount_;
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!running_ && !done_)
        return;
    const wxSize size = dc.GetSize();
    const double d = std::min(size.x, size.y);
    const double cx = size.x / 2.0;
    const double cy = size.y / 2.0;
    const double stroke = std::max(1.5, d * 0.1);
    const double radius = (d - stroke) / 2.0;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(markColour()).Width(stroke).Cap(wxCAP_BUTT)));
    wxGraphicsPath path = gc->CreatePath();
    if (done_) {
        path.AddCircle(cx, cy, radius);
    } else {
        const double now = clock_ms_.milliseconds();
        const double phaseR = fraction(now / rotationPeriod_);
        const double phaseS = fraction(now / sweepPeriod_);
        const double pi = std::numbers::pi;
        const double a1 = 2 * pi * phaseS + pi * (1 - std::cos(pi * phaseR));
        const double a2 = 2 * pi * phaseS + pi * (1 - std::cos(pi * fraction(phaseR + 0.7)));
        path.AddArc(cx, cy, radius, a1, a2, true);
    }
    gc->StrokePath(path);
}

} // namespace zarn::gui::wx
