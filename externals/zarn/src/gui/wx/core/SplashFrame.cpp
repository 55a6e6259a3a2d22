#include "zarn/gui/wx/core/SplashFrame.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/utils.h>

namespace zarn::gui::wx {

namespace {

wxBitmap withAlpha(const wxBitmap& picture)
{
    wxImage image = picture.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    return wxBitmap(image, 32);
}

} // namespace

SplashFrame::SplashFrame(const wxBitmap& picture, const wxRect& area, const TimerClock& clock)
    : clock_(clock), picture_(withAlpha(picture))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize size = picture_.GetSize();
    const wxPoint position(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
    // Shaped: the toolkit takes a window shape only from windows made for one.
    Create(nullptr, wxID_ANY, wxString(), position, size,
           wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_SHAPED,
           wxString("frame"));
    SetSize(wxRect(position, size));
    // The window takes the picture's outline, so transparent corners show what
    // lies behind even without a compositor; partly transparent pixels are
    // drawn over the window's background.
    wxImage outline = picture_.ConvertToImage();
    if (outline.HasAlpha() && outline.ConvertAlphaToMask()) {
        const wxRegion shape{wxBitmap(outline)};
        if (!shape.IsEmpty())
            SetShape(shape);
    }
    Bind(wxEVT_PAINT, &SplashFrame::onPaint, this);
    setOpacity(0);
    Show();
    timer_ = AnimTimer::instance();
    timer_->tick().connect(this, &SplashFrame::onTick);
    startTimeUs_ = uint64_t{clock_.milliseconds()} * 1000;
}

SplashFrame::~SplashFrame()
{
    if (AnimTimer* timer = timer_.get())
        timer->tick().disconnectReceiver(this);
}

void SplashFrame::fade(bool in)
{
    // Nobody would see the steps: start-up does not wait for them.
    if (!fadeShows()) {
        setOpacity(in ? 1.0 : 0.0);
        // Drawn now: a paint event would wait for the event loop, which runs
        // only once the caller has built its main window.
        if (in && IsShown()) {
            wxClientDC dc(this);
            dc.DrawBitmap(picture_, 0, 0, true);
        }
        return;
    }
    const uint32_t begin = clock_.milliseconds();
    for (;;) {
        // Unsigned difference: right across the millisecond counter's wrap.
        const uint32_t t = clock_.milliseconds() - begin;
        if (t >= kFadeMs)
            break;
        const double part = double(t) / kFadeMs;
        setOpacity(in ? part : 1.0 - part);
        pause(kFadeStepMs);
    }
    setOpacity(in ? 1.0 : 0.0);
}

void SplashFrame::setOpacity(double alpha)
{
    opacity_ = static_cast<unsigned char>(std::trunc(std::clamp(alpha, 0.0, 1.0) * 255));
    if (CanSetTransparent())
        SetTransparent(opacity_);
    Refresh();
    Update();
}

bool SplashFrame::Destroy()
{
    closeRequested_ = true;
    // Past the minimum time the close is immediate, even when the GUI thread
    // was too busy for the tick that would have noticed.
    if (!minTimeElapsed_ && secondsSinceStart() >= kMinTimeSeconds)
        reachMinTime();
    return minTimeElapsed_ ? close() : false;
}

bool SplashFrame::close()
{
    // A second request while closing (or after) changes nothing.
    if (closing_)
        return true;
    closing_ = true;
    fade(false);
    GuardedPtr<SplashFrame> self(this);
    closed_.emit();
    return self ? wxFrame::Destroy() : true;
}

double SplashFrame::secondsSinceStart() const
{
    const uint32_t startMs = static_cast<uint32_t>(startTimeUs_ / 1000);
    return (clock_.milliseconds() - startMs) / 1000.0;
}

void SplashFrame::onTick()
{
    if (minTimeElapsed_ || secondsSinceStart() < kMinTimeSeconds)
        return;
    reachMinTime();
    if (closeRequested_)
        close();
}

void SplashFrame::reachMinTime()
{
    if (AnimTimer* timer = timer_.get())
        timer->tick().disconnectReceiver(this);
    minTimeElapsed_ = true;
}

void SplashFrame::pause(uint32_t milliseconds)
{
    wxMilliSleep(milliseconds);
}

bool SplashFrame::fadeShows()
{
    return CanSetTransparent();
}

void SplashFrame::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(picture_, 0, 0, true);
}

} // namespace zarn::gui::wx
