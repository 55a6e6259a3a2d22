/*
 * Shows the frames that a simulator host leaves in shared memory and turns mouse presses on its
 * button rectangles into buttonChanged signals. attach() connects a Simulator; once its shared
 * memory exists, readSharedMemoryLayout() builds the hit areas and subscribes to the animation
 * timer, whose ticks repaint the panel. Each paint copies the frame, draws it with the scrolled
 * parent's transform, then adds the FPS figure and a status text in window pixels. hovered_ and
 * pressed_ are indexes into hitAreas_, so code that rebuilds or clears that list has to reset
 * both.
 */
#include "simulator/view/SimulatorScreen.h"

#include <algorithm>
#include <memory>

#include <wx/dcbuffer.h>

#include "screens/zoom/ZoomPaintContext.h"
#include "simulator/host/Simulator.h"
#include "simulator/view/SimFrameBitmap.h"
#include "simulator/view/SimulatorScreenScrolled.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace simulator {

namespace gw = zarn::gui::wx;

namespace {

// Shared by every screen in the process. While set, paint() shows a nonzero rate as 24.0, whatever
// was measured.
bool helpGeneration = false;

} // namespace

void SimulatorScreen::setHelpGenerationMode(bool on) noexcept
{
    helpGeneration = on;
}

SimulatorScreen::SimulatorScreen(SimulatorScreenScrolled* scrolled, const zarn::TimerClock& clock)
    : Panel(scrolled, wxS("SimulatorScreen")), scrolled_(scrolled), clock_(clock)
{
    // wxAutoBufferedPaintDC in onPaint() requires this style, and wxWidgets asserts without it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    setBackgroundColour(gw::SmartColour(gw::SystemColour::AppWorkspace));
    setForegroundColour(gw::SmartColour(gw::SystemColour::WindowText));
    lastFigure_ = clock_.now();
    Bind(wxEVT_MOTION, &SimulatorScreen::onMouse, this);
    Bind(wxEVT_LEFT_DOWN, &SimulatorScreen::onMouse, this);
    Bind(wxEVT_LEFT_UP, &SimulatorScreen::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SimulatorScreen::onCaptureLost, this);
}

SimulatorScreen::~SimulatorScreen()
{
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
    if (Simulator* simulator = simulator_.get()) {
        simulator->sharedMemoryReady.disconnectReceiver(this);
        simulator->stopped.disconnectReceiver(this);
        simulator->layoutChanged.disconnectReceiver(this);
    }
    if (animation_.get())
        animation_->tick().disconnectReceiver(this);
}

void SimulatorScreen::attach(Simulator* simulator)
{
    // The old connections go first, so a replaced simulator can no longer reach this screen and
    // attaching the same one twice does not double its signals.
    if (Simulator* previous = simulator_.get()) {
        previous->sharedMemoryReady.disconnectReceiver(this);
        previous->stopped.disconnectReceiver(this);
        previous->layoutChanged.disconnectReceiver(this);
    }
    // With another simulator to show, the tick connection stays; readSharedMemoryLayout() connects
    // only when animation_ is empty, so it is not made twice.
    if (!simulator && animation_.get()) {
        animation_->tick().disconnectReceiver(this);
        animation_ = {};
    }
    // This has to come before pressed_ is reset: release() returns at once without a pressed area
    // and would leave the capture held.
    if (pressed_ && HasCapture())
        ReleaseMouse();
    frame_ = wxBitmap();
    hitAreas_.clear();
    hovered_.reset();
    pressed_.reset();
    UnsetToolTip();
    simulator_ = simulator;
    lastFrame_ = 0;
    if (simulator) {
        // A simulator that is already running may have its memory by now, so the layout is read
        // directly instead of waiting for the signal.
        if (simulator->sharedMemory())
            readSharedMemoryLayout();
        else
            simulator->sharedMemoryReady.connect(this, &SimulatorScreen::readSharedMemoryLayout);
        simulator->stopped.connect(this, [this] { Refresh(false); });
        simulator->layoutChanged.connect(this, &SimulatorScreen::refreshNames);
    }
    Refresh(false);
}

void SimulatorScreen::readSharedMemoryLayout()
{
    Simulator* simulator = simulator_.get();
    if (!simulator || !simulator->sharedMemory())
        return;
    if (!animation_.get()) {
        animation_ = gw::AnimTimer::instance();
        animation_->tick().connect(this, &SimulatorScreen::onAnimationTick);
    }
    // The indexes in hovered_ and pressed_ refer to the old list and would point at other buttons,
    // or past the end, in the new one.
    hitAreas_.clear();
    hovered_.reset();
    pressed_.reset();
    const SimSharedMemoryView view = simulator->sharedMemory()->view();
    const std::vector<SimHitRect> rects = view.buttons();
    // The button number is the record's position in the shared table, and buttonChanged later
    // reports it. The name stays empty until refreshNames() below fills it.
    for (size_t i = 0; i < rects.size(); ++i)
        hitAreas_.push_back({i, rects[i].x, rects[i].y, rects[i].width, rects[i].height, {}});
    refreshNames();
    if (const std::optional<SimFrameGeometry> frame = view.frame(0)) {
        const wxSize size(frame->width, frame->height);
        // Only a real change is announced. The scrolled parent answers sizeChanged by taking over
        // the new content size.
        if (size != displaySize_) {
            displaySize_ = size;
            Refresh(false);
            sizeChanged.emit();
            // wxWidgets caches the best size per window, so each parent up to the top-level window
            // has to forget its own before a layout can see the new size.
            for (wxWindow* window = this; window; window = window->GetParent()) {
                window->InvalidateBestSize();
                if (window->IsTopLevel())
                    break;
            }
        }
    }
}

void SimulatorScreen::refreshNames()
{
    const Simulator* simulator = simulator_.get();
    for (HitArea& area : hitAreas_) {
        area.name = simulator ? simulator->buttonName(area.button) : zarn::String();
        // A button without a name, or one left without a simulator, still gets a tooltip text.
        if (area.name.empty())
            area.name = zarn::translate(u"Button").str();
    }
}

void SimulatorScreen::onAnimationTick()
{
    // Update() paints at once instead of leaving it to the event loop; a hidden screen skips the
    // work altogether.
    if (IsShownOnScreen()) {
        Refresh(false);
        Update();
    }
}

bool SimulatorScreen::copyFrame()
{
    // Without a started host and its memory, frame_ is left as it is, so paint() goes on drawing
    // the last picture.
    Simulator* simulator = simulator_.get();
    if (!simulator || !simulator->hostStarted() || !simulator->sharedMemory())
        return false;
    return copySharedFrame(simulator->sharedMemory()->view(), lastFrame_, frame_);
}

// Nothing is erased here, because paint() clears the background itself before it draws the frame.
void SimulatorScreen::onEraseBackground(wxEraseEvent&) {}

void SimulatorScreen::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paint(dc);
}

// Undoes zoom and scrolling first, as hit areas are kept in content coordinates. Where areas
// overlap, the first in the list wins. The result is an index into hitAreas_, not a button number.
std::optional<size_t> SimulatorScreen::areaAt(const wxPoint& position) const
{
    const wxPoint at = scrolled_->windowToContent(position);
    for (size_t i = 0; i < hitAreas_.size(); ++i)
        if (hitAreas_[i].contains(at.x, at.y))
            return i;
    return std::nullopt;
}

// The order sets the priority: a host log hides the other texts, even while the host runs. An
// empty result means that there is nothing to draw.
zarn::String SimulatorScreen::statusText() const
{
    const Simulator* simulator = simulator_.get();
    if (simulator && !simulator->hostLog().empty())
        return simulator->hostLog();
    if (!simulator || !simulator->hostStarted())
        return zarn::translate(u"Simulator is not running").str();
    // Started, but the host has not handed over its screen yet.
    if (!simulator->sharedMemory())
        return zarn::translate(u"Waiting for the simulator host...").str();
    return {};
}

bool SimulatorScreen::statusIsWarning() const
{
    const Simulator* simulator = simulator_.get();
    return simulator && !simulator->hostLog().empty();
}

void SimulatorScreen::paint(wxDC& dc)
{
    const gw::ZoomedWindow::Transform& transform = scrolled_->current();
    {
        screens::zoom::ZoomPaintContext context(dc);
        context.setTransform(transform.scale, transform.x, transform.y);
        context.clear(GetBackgroundColour());
        copyFrame();
        if (frame_.IsOk())
            context.drawBitmap(frame_);
    }

    const uint64_t now = clock_.now();
    // Only a running host's frames make a rate: idle repaints (a resize, the
    // pointer) and the picture left after a stop or a failure show 0.
    const Simulator* simulator = simulator_.get();
    if (!simulator || !simulator->hostStarted() || !simulator->sharedMemory()) {
        fps_ = 0;
        paintCount_ = 0;
        lastFigure_ = now;
    } else {
        ++paintCount_;
        // The rate covers the whole time since the last figure, not a nominal second: 31 paints in
        // 1240 ms give 31 / 1.24 = 25.0. Until more than 1000 ms have passed, the previous figure
        // stays.
        if (now - lastFigure_ > 1000) {
            fps_ = paintCount_ / (double(now - lastFigure_) / 1000.0);
            paintCount_ = 0;
            lastFigure_ = now;
        }
    }
    const double shown = helpGeneration && fps_ != 0 ? 24.0 : fps_;
    const wxSize client = GetClientSize();
    wxFont small = dc.GetFont().IsOk() ? dc.GetFont() : GetFont();
    small.SetPointSize(7);
    dc.SetFont(small);
    dc.SetTextForeground(GetForegroundColour());
    const wxString fps = gw::toWx(zarn::translate(u"FPS: %0").arg(zarn::doubleArg(shown, 'f', 1)).str());
    dc.DrawText(fps, 10, client.y - 10 - dc.GetTextExtent(fps).y);

    // The device area in window pixels; where it is larger than the window,
    // its visible part, so that the status stays in sight.
    wxRect area(int(transform.x), int(transform.y), int(displaySize_.x * transform.scale),
                int(displaySize_.y * transform.scale));
    // For example, a 600 pixel wide display at scale 2 and x = -100 spans -100 to 1100; in an 800
    // pixel window 0 to 800 remains, and the status is centred at 400.
    area.Intersect(wxRect(client));
    // With no display size yet, or the display out of sight, the status is centred in the window
    // instead.
    if (area.IsEmpty())
        area = wxRect(client);
    // statusIsWarning() is true only when there is a simulator, so hostLog() can be called here
    // without another null check.
    if (statusIsWarning())
        drawStatus(dc, area, u"warning.48x48.png", simulator_.get()->hostLog(), *wxRED);
    else if (!statusText().empty())
        drawStatus(dc, area, u"info.48x48.png", statusText(), wxColour(214, 156, 86));
}

void SimulatorScreen::drawStatus(wxDC& dc, const wxRect& area, const char16_t* iconName, const zarn::String& text,
                                 const wxColour& colour)
{
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(bold);
    const int centreX = area.x + area.width / 2;
    const int centreY = area.y + area.height / 2;
    const gw::Icon icon(zarn::findThemedResource(zarn::String(iconName)).source());
    if (icon) {
        const wxBitmap bitmap = icon.bitmapBundle().GetBitmapFor(this);
        // The icon's lower edge sits on the centre line and the text starts one line height below
        // it, so the two do not overlap.
        if (bitmap.IsOk())
            dc.DrawBitmap(bitmap, centreX - bitmap.GetWidth() / 2, centreY - bitmap.GetHeight(), true);
    }
    const wxString shown = gw::toWx(text);
    const int line = dc.GetTextExtent(wxS("XX")).y;
    wxCoord width = 0, height = 0;
    dc.GetMultiLineTextExtent(shown, &width, &height);
    dc.SetTextForeground(colour);
    // Text wider than the area keeps its beginning in view: 900 pixels centred at 300 would start
    // at -150 and is moved to 0.
    dc.DrawText(shown, std::max(0, centreX - width / 2), centreY + line);
}

void SimulatorScreen::release()
{
    if (!pressed_)
        return;
    // onCaptureLost() also ends up here, when the capture is already gone, and ReleaseMouse() must
    // not be called without it.
    if (HasCapture())
        ReleaseMouse();
    SetCursor(wxCursor(wxCURSOR_ARROW));
    // The number is taken and pressed_ cleared before the signal goes out, so a receiver that
    // causes another release() does not report the button twice.
    const size_t button = hitAreas_[*pressed_].button;
    pressed_.reset();
    buttonChanged.emit(button, false);
}

void SimulatorScreen::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // wxWidgets expects a window that captures the mouse to handle this event. The button counts
    // as released, since its LEFT_UP may never arrive.
    release();
}

void SimulatorScreen::onMouseAt(const wxPoint& position)
{
    // While a button is held, tooltip and cursor stay with it even when the pointer leaves its
    // area.
    if (pressed_)
        return;
    const std::optional<size_t> at = areaAt(position);
    // Tooltip and cursor are touched only when the area changes, not on every movement inside it.
    if (at == hovered_)
        return;
    hovered_ = at;
    if (at) {
        SetToolTip(gw::toWx(hitAreas_[*at].name));
        SetCursor(wxCursor(wxCURSOR_HAND));
    } else {
        UnsetToolTip();
        SetCursor(wxCursor(wxCURSOR_ARROW));
    }
}

void SimulatorScreen::onMouse(wxMouseEvent& event)
{
    event.Skip();
    if (event.LeftUp()) {
        release();
        return;
    }
    // The hover state is updated before pressed_ is set, because onMouseAt() does nothing while a
    // button is pressed.
    onMouseAt(event.GetPosition());
    if (event.LeftDown() && !pressed_) {
        if (const std::optional<size_t> at = areaAt(event.GetPosition())) {
            pressed_ = at;
            SetCursor(wxCursor(wxCURSOR_HAND));
            // With the capture, the LEFT_UP arrives even if the button is let go outside the
            // window, so a press is matched by a release.
            if (!HasCapture())
                CaptureMouse();
            buttonChanged.emit(hitAreas_[*at].button, true);
        }
    }
}

} // namespace simulator
