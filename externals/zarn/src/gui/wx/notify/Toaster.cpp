/*
 * Shows small notification panels in a frame of their own, placed against an anchor window or the
 * first display. AbstractToaster handles the frame, its position and the fades: show() and hide()
 * set up an effect, and the timer drives tick(), which works out the opacity from the stopwatch
 * and ends the effect. Events from the anchor lead to reposition(), at once or through a posted
 * call. SimpleToaster adds a title, message, icon, link and close button. Its layout() sets the
 * panel size, which show() then copies to the frame, so layout comes first.
 */
#include "zarn/gui/wx/notify/Toaster.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/notify/CloseCross.h"
#include "zarn/gui/wx/notify/ShadowFrame.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

// No border, off the task bar, tool window, floating on its parent.
constexpr long kToasterFrameStyle = 0x20000e;

} // namespace

// Called while the Panel base is being initialised, before any member of the toaster exists, so it
// may depend only on its argument.
wxWindow* AbstractToaster::makeToasterFrame(wxWindow* anchor)
{
    auto* frame = new wxFrame(anchor, wxID_ANY, wxS("ToasterFrame"), wxDefaultPosition, wxDefaultSize,
                              kToasterFrameStyle, wxS("ToasterFrame"));
    // The toaster keeps its own size: no filling of the client area.
    frame->Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
    return frame;
}

// The clock is kept by address and must outlive the toaster. The panel is a child of the frame
// made here, so destroying the frame destroys the toaster with it.
AbstractToaster::AbstractToaster(wxWindow* anchor, const TimerClock& clock)
    : Panel(makeToasterFrame(anchor)), anchor_(anchor), clock_(&clock), timer_(this)
{
    frame_ = static_cast<wxFrame*>(GetParent());
    Bind(wxEVT_TIMER, &AbstractToaster::onTimer, this);
    setBackgroundColour(SmartColour(SystemColour::Window));
    setForegroundColour(SmartColour(SystemColour::WindowText));
    bindAnchor(true);
    repositionSignal.connect(this, [this] { reposition(); });
}

AbstractToaster::~AbstractToaster()
{
    timer_.Stop();
    // The anchor's handlers point to this object and must not stay bound after it is gone.
    bindAnchor(false);
}

void AbstractToaster::bindAnchor(bool bind)
{
    wxWindow* anchor = anchor_.get();
    // The anchor may be destroyed before the toaster; there is nothing left to unbind then.
    if (anchor == nullptr)
        return;
    if (bind) {
        anchor->Bind(wxEVT_SIZE, &AbstractToaster::onAnchorSize, this);
        anchor->Bind(wxEVT_SIZING, &AbstractToaster::onAnchorSizing, this);
        anchor->Bind(wxEVT_MOVE, &AbstractToaster::onAnchorMove, this);
        anchor->Bind(wxEVT_ACTIVATE, &AbstractToaster::onAnchorActivate, this);
        anchor->Bind(wxEVT_PAINT, &AbstractToaster::onAnchorPaint, this);
    } else {
        anchor->Unbind(wxEVT_SIZE, &AbstractToaster::onAnchorSize, this);
        anchor->Unbind(wxEVT_SIZING, &AbstractToaster::onAnchorSizing, this);
        anchor->Unbind(wxEVT_MOVE, &AbstractToaster::onAnchorMove, this);
        anchor->Unbind(wxEVT_ACTIVATE, &AbstractToaster::onAnchorActivate, this);
        anchor->Unbind(wxEVT_PAINT, &AbstractToaster::onAnchorPaint, this);
    }
}

// Each anchor handler skips its event so that the anchor's own handlers still run. A resize is
// followed up through a posted call, later than the event itself, while the other handlers move
// the toaster directly.
void AbstractToaster::onAnchorSize(wxSizeEvent& event)
{
    event.Skip();
    postReposition();
}

void AbstractToaster::onAnchorSizing(wxSizeEvent& event)
{
    event.Skip();
    reposition();
}

void AbstractToaster::onAnchorMove(wxMoveEvent& event)
{
    event.Skip();
    reposition();
}

void AbstractToaster::onAnchorActivate(wxActivateEvent& event)
{
    event.Skip();
    reposition();
}

void AbstractToaster::onAnchorPaint(wxPaintEvent& event)
{
    event.Skip();
    reposition();
    // The move may not have taken effect yet; a posted call then tries again later.
    if (frame_->GetPosition() != position())
        postReposition();
}

wxPoint AbstractToaster::position() const
{
    wxRect area;
    if (wxWindow* parent = frame_->GetParent())
        area = wxRect(parent->GetScreenPosition(), parent->GetSize());
    else
        area = wxDisplay(0u).GetClientArea();
    const wxSize size = GetSize();
    int y = 0;
    // The centre flags count only together with kTop or kLeft; without these the toaster goes to
    // the bottom or right, where the offset is measured inwards from the edge. For an area with y
    // = 100 and height 400, a toaster 60 high and offset 0, the top is at 100, the centre at 299 -
    // 30 = 269 and the bottom at 439.
    if (placement_ & kTop)
        y = (placement_ & kCentreY) ? (2 * area.y + area.height - 1) / 2 - size.y / 2 + offset_.y : area.y + offset_.y;
    else
        y = area.y + area.height - size.y - offset_.y - 1;
    int x = 0;
    if (placement_ & kLeft)
        x = (placement_ & kCentreX) ? (2 * area.x + area.width - 1) / 2 - size.x / 2 + offset_.x : area.x + offset_.x;
    else
        x = area.x + area.width - offset_.x - size.x - 1;
    return {x, y};
}

void AbstractToaster::reposition()
{
    // Cleared first, so that a change arriving from here on can post another call.
    repositionPending_ = false;
    const wxPoint at = position();
    // The anchor's paint handler comes through here each time, so a frame already in place is left
    // alone.
    if (frame_->GetPosition() != at)
        frame_->Move(at);
}

void AbstractToaster::postReposition()
{
    // One queued call is enough for a burst of events, since the position is worked out only when
    // the call runs.
    if (repositionPending_)
        return;
    repositionPending_ = true;
    // The toaster may be gone by the time the call runs, so the call holds a guarded pointer. The
    // signal ends in reposition(), which clears the pending flag.
    MessageDelegateServer::instance().postCall([guard = GuardedPtr<AbstractToaster>(this)] {
        if (AbstractToaster* toaster = guard.get())
            toaster->repositionSignal.emit();
    });
}

void AbstractToaster::restartStopwatch()
{
    stopwatchStart_ = clock_->milliseconds();
}

int AbstractToaster::elapsedMs() const
{
    return static_cast<int>(clock_->milliseconds() - stopwatchStart_);
}

void AbstractToaster::show(int duration, int effect)
{
    Show();
    // The frame does not fit itself to the panel, so it takes the panel's size here. The position
    // depends on the panel's size as well.
    frame_->SetSize(GetSize());
    reposition();
    if (duration != 0 && effect != 0) {
        animating_ = fadingIn_ = true;
        effectDuration_ = duration;
        effect_ = effect;
        // The opacity is set before the frame appears; otherwise a fade would begin with a flash
        // at full strength.
        setAlpha(effect == kFade ? 0 : maxAlpha_);
        frame_->ShowWithoutActivating();
        restartStopwatch();
        timer_.Start(kTickMs);
    } else {
        animating_ = false;
        setAlpha(maxAlpha_);
        frame_->ShowWithoutActivating();
    }
}

// With an effect this only starts the timer, and the window disappears when tick() finds the
// duration used up. A zero duration or effect hides it at once.
void AbstractToaster::hide(int duration, int effect)
{
    if (duration != 0 && effect != 0) {
        animating_ = true;
        fadingIn_ = false;
        effectDuration_ = duration;
        effect_ = effect;
        restartStopwatch();
        timer_.Start(kTickMs);
    } else {
        animating_ = false;
        hideNow();
    }
}

void AbstractToaster::hideNow()
{
    timer_.Stop();
    Hide();
    frame_->Hide();
    // The frame is destroyed, not just the panel, because it owns the panel. This is deferred,
    // since the call can come from the toaster's own timer or button handler.
    if (destroyOnHide_)
        destroyLater(frame_);
}

// A linear ramp. With a duration of 200 and a maximum of 255, t = 50 gives 63 when fading in and
// 191 when fading out. For t of zero or more, the division is reached only with a positive
// duration.
int AbstractToaster::alphaAt(int t) const
{
    const int d = effectDuration_;
    if (t < d) {
        const double ramp = fadingIn_ ? t : d - t;
        return static_cast<int>(ramp * maxAlpha_ / d);
    }
    return fadingIn_ ? maxAlpha_ : 0;
}

int AbstractToaster::currentAlpha() const
{
    if (!frame_->IsShown())
        return 0;
    if (!animating_ || effect_ != kFade)
        return maxAlpha_;
    return alphaAt(elapsedMs());
}

void AbstractToaster::setAlpha(int alpha)
{
    if (alpha == alpha_)
        return;
    // Without a compositor GTK skips a window below full opacity: the fade
    // jumps, the toaster shows at once.
    if (ShadowDecoratorFrame::canDrawTranslucent())
        frame_->SetTransparent(static_cast<wxByte>(alpha));
    // Remembered even when the window could not be made translucent, so that the same value is not
    // tried again.
    alpha_ = alpha;
}

void AbstractToaster::onTimer(wxTimerEvent&)
{
    tick();
}

void AbstractToaster::tick()
{
    // Read once, before the stopwatch may be restarted below: in the tick that ends an effect it
    // still holds the effect's time, not the waiting time.
    const int elapsed = elapsedMs();
    if (animating_) {
        if (effect_ == kFade)
            setAlpha(alphaAt(elapsed));
        if (elapsed >= effectDuration_) {
            timer_.Stop();
            animating_ = false;
            // The waiting time counts from the end of the fade-in, not from the call to show().
            restartStopwatch();
            if (!fadingIn_) {
                hideNow();
                // hideNow() may have scheduled the frame for destruction, and the timer must not
                // be started again.
                return;
            }
        }
    }
    if (autoHideMs_ != 0) {
        if (timer_.IsRunning()) {
            if (elapsed > autoHideMs_)
                hide(300, kFade);
        } else {
            // The end of the fade-in stopped the timer. It starts again to measure the waiting
            // time: with autoHideMs_ at 5000, the first tick past 5000 ms begins the fade-out. At
            // zero the timer stays off.
            timer_.Start(kTickMs);
        }
    }
}

SimpleToaster::SimpleToaster(wxWindow* anchor, const TimerClock& clock) : AbstractToaster(anchor, clock)
{
    const wxColour cross = systemColour(SystemColour::ButtonText);
    closeButton_ = new Button(this, wxID_ANY, String(),
                              svgIcon(kPopupCloseCrossPath, Rgba{cross.Red(), cross.Green(), cross.Blue(), 255}),
                              wxBORDER_NONE);
    closeButton_->setNormalBackground(SmartColour(SystemColour::ButtonFace));
    closeButton_->setHoverBackground(SmartColour(wxColour(255, 255, 255)));
    const wxSize closeSize = scaleSizeByDpi(this, wxSize(32, 20));
    closeButton_->SetMinSize(closeSize);
    closeButton_->SetSize(closeSize);
    closeButton_->clicked().connect(this, [this] { onCloseClicked(); });

    // The panel paints its whole area itself, as buffered painting requires.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    messageFont_ = GetFont();
    // A light weight's strokes are too thin to reach their colour: the
    // title, which must read, takes the normal one.
    titleFont_ = wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxS("Segoe UI"));
    // Fallbacks in turn: the system's GUI face at the same size, then the panel's own font, one
    // point larger and bold.
    if (!titleFont_.IsOk())
        titleFont_ = wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                            wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
    if (!titleFont_.IsOk()) {
        titleFont_ = GetFont();
        titleFont_.SetPointSize(titleFont_.GetPointSize() + 1);
        titleFont_.SetWeight(wxFONTWEIGHT_BOLD);
    }
    // The selection colour of a dark theme is dark too: the title is then lightened until it reads.
    titleColour_ = readableOn(systemColour(SystemColour::Highlight), systemColour(SystemColour::Window));
    messageColour_ = systemColour(SystemColour::WindowText);
    backgroundTop_ = systemColour(SystemColour::Window);
    backgroundBottom_ = systemColour(SystemColour::Window);
    borderColour_ = systemColour(SystemColour::ButtonShadow);
}

SimpleToaster::~SimpleToaster() = default;

void SimpleToaster::onCloseClicked()
{
    if (frame()->IsShown())
        hide(300, effect());
    else
        hide(0, kFade);
}

// Stores the text and repaints, but measures nothing: the panel keeps its size until layout()
// runs.
void SimpleToaster::setText(const String& title, const String& message)
{
    title_ = title;
    message_ = message;
    Refresh(true);
}

void SimpleToaster::setIcon(const Icon& icon)
{
    icon_ = icon;
    Refresh(true);
}

void SimpleToaster::setMaxAlpha()
{
    maxAlpha_ = 239;
    // A running fade picks up the new maximum at its next tick, and a hidden toaster gets it from
    // the next show().
    if (!animating() && frame()->IsShown())
        setAlpha(239);
}

wxBitmap SimpleToaster::iconBitmap() const
{
    if (icon_.isEmpty())
        return wxBitmap();
    return icon_.bitmapBundle().GetBitmapFor(this);
}

void SimpleToaster::onEraseBackground(wxEraseEvent&) {}

void SimpleToaster::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    paint(dc);
}

// The title starts to the right of the icon: with a margin of 5 and an icon 32 wide, x is 5 + 32 +
// 5 = 42. Without an icon it is the margin alone.
wxPoint SimpleToaster::titlePosition() const
{
    const int m = scaleByDpi(this, 5);
    const wxBitmap bitmap = iconBitmap();
    return {bitmap.IsOk() ? m + bitmap.GetWidth() + m : m, m};
}

wxPoint SimpleToaster::messagePosition() const
{
    wxPoint at = titlePosition();
    if (!title_.empty()) {
        wxClientDC dc(const_cast<SimpleToaster*>(this));
        dc.SetFont(titleFont_);
        const int titleHeight = dc.GetTextExtent(toWx(title_)).y;
        // The title row is at least as high as the close button, which shares it. layout() counts
        // the row the same way, and the two must stay in step or the message no longer fits.
        at.y += std::max(titleHeight, closeButton_->GetSize().y) + scaleByDpi(this, 5);
    }
    return at;
}

void SimpleToaster::paint(wxDC& dc)
{
    const wxRect rect(GetClientAreaOrigin(), GetClientSize());
    if (backgroundTop_ == backgroundBottom_) {
        dc.SetBrush(wxBrush(backgroundTop_));
    } else {
        dc.GradientFillLinear(rect, backgroundTop_, backgroundBottom_, wxDOWN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    dc.SetPen(wxPen(borderColour_, 1, wxPENSTYLE_SOLID));
    // Draws the border and, for a flat background, the fill too; after a gradient the brush is
    // transparent so that the gradient stays.
    dc.DrawRectangle(rect);
    const wxBitmap bitmap = iconBitmap();
    if (bitmap.IsOk()) {
        const int m = scaleByDpi(this, 5);
        dc.DrawBitmap(bitmap, m, m, false);
    }
    if (!title_.empty()) {
        dc.SetFont(titleFont_);
        dc.SetTextForeground(titleColour_);
        dc.DrawText(toWx(title_), titlePosition());
    }
    if (!message_.empty()) {
        dc.SetFont(messageFont_);
        dc.SetTextForeground(messageColour_);
        // The box is just large enough not to limit the text. The message breaks only at its own
        // line ends, which is also how layout() measures it.
        dc.DrawLabel(toWx(message_), wxRect(messagePosition(), wxSize(10000, 10000)));
    }
}

// Sizes the panel from its content. With a margin of 5, a message of 150 x 30, a title of 100 x 18
// and a button of 32 x 20, w is max(150, 137) = 150 and h is 20 + 30 + 5 = 55. An icon of 32 x 32
// makes w 187, and the outer margins give 197 x 65. A link 16 high adds 21 to the height.
void SimpleToaster::layout()
{
    const int m = scaleByDpi(this, 5);
    wxClientDC dc(this);
    int w = 0, h = 0;
    if (!message_.empty())
        dc.GetMultiLineTextExtent(toWx(message_), &w, &h, nullptr, &messageFont_);
    const wxSize button = closeButton_->GetSize();
    if (!title_.empty()) {
        dc.SetFont(titleFont_);
        const wxSize title = dc.GetTextExtent(toWx(title_));
        w = std::max(w, m + title.x + button.x);
        h = std::max(title.y, button.y) + h + m;
    }
    const wxBitmap bitmap = iconBitmap();
    const int iconWidth = bitmap.IsOk() ? bitmap.GetWidth() : 0;
    if (bitmap.IsOk()) {
        w += bitmap.GetWidth() + m;
        h = std::max(h, bitmap.GetHeight());
    }
    int height = h + 2 * m;
    if (link_ != nullptr)
        height += m + link_->GetSize().y;
    const int width = w + 2 * m;
    SetSize(width, height);
    // One pixel in from the top right corner keeps the border visible.
    closeButton_->Move(width - button.x - 1, 1);
    if (link_ != nullptr)
        link_->Move(2 * m + iconWidth, GetClientSize().y - link_->GetSize().y - m);
}

void SimpleToaster::setLink(const String& text)
{
    if (link_ != nullptr) {
        link_->SetLabel(toWx(text));
        return;
    }
    // Gives the panel its size before the link is fitted to it. As link_ is still null, the height
    // has no row for the link until layout() runs again.
    layout();
    const int m = scaleByDpi(this, 5);
    const wxBitmap bitmap = iconBitmap();
    const int iconWidth = bitmap.IsOk() ? bitmap.GetWidth() : 0;
    link_ = new Hyperlink(this, text);
    // The link shows the toaster behind it.
    link_->Bind(wxEVT_ERASE_BACKGROUND, [this](wxEraseEvent& event) {
        wxDC* dc = event.GetDC();
        wxClientDC client(link_);
        wxDC& target = dc != nullptr ? *dc : static_cast<wxDC&>(client);
        const wxPoint origin = target.GetDeviceOrigin();
        // Shifts the origin so that the toaster's drawing lines up with the link: for a link at
        // (10, 60), the toaster's pixel (10, 60) lands on the link's (0, 0). The old origin is put
        // back because the DC may be used further.
        target.SetDeviceOrigin(origin.x - link_->GetPosition().x, origin.y - link_->GetPosition().y);
        paint(target);
        target.SetDeviceOrigin(origin.x, origin.y);
    });
    const wxSize linkSize = link_->GetBestSize();
    // The link starts two margins and the icon's width from the left and leaves one margin at the
    // right.
    link_->SetMinSize(wxSize(GetClientSize().x - 3 * m - iconWidth, linkSize.y));
    link_->SetSize(link_->GetMinSize());
    link_->Move(2 * m + iconWidth, GetClientSize().y - linkSize.y - m);
    link_->clicked.connect(this, [this] { linkClicked.emit(); });
}

} // namespace zarn::gui::wx
