#pragma once
// Toasters: small borderless pop-ups that fade in at a corner of an anchor
// window (or of the primary display), stay until closed and fade out. They
// need no main window and never take the focus. AbstractToaster places and
// fades; SimpleToaster draws an icon, a title, a message, a close button and
// an optional link.

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/thread/TimerClock.h"

namespace zarn::gui::wx {

class Button;
class Hyperlink;

class AbstractToaster : public Panel {
public:
    // Placement flags: measure x from the left (else the right), centre
    // horizontally; measure y from the top (else the bottom), centre vertically.
    static constexpr int kLeft = 0x10;
    static constexpr int kCentreX = 0x20;
    static constexpr int kTop = 0x40;
    static constexpr int kCentreY = 0x80;
    static constexpr int kTickMs = 30;
    // Fade: the opacity ramps; any other non-zero effect only waits.
    static constexpr int kFade = 1;

    explicit AbstractToaster(wxWindow* anchor, const TimerClock& clock = systemTimerClock());
    ~AbstractToaster() override;

    void setPlacement(wxPoint offset, int flags)
    {
        offset_ = offset;
        placement_ = flags;
    }
    void setDestroyOnHide() { destroyOnHide_ = true; }
    void setAutoHide(int ms) { autoHideMs_ = ms; }

    virtual void show(int duration, int effect);
    virtual void hide(int duration, int effect);
    virtual wxPoint position() const;
    void reposition();
    void postReposition();
    void setAlpha(int alpha);
    int currentAlpha() const;
    int alphaAt(int elapsedMs) const;
    void hideNow();
    // One step of the fade timer.
    void tick();

    wxFrame* frame() const noexcept { return frame_; }
    int alpha() const noexcept { return alpha_; }
    int maxAlpha() const noexcept { return maxAlpha_; }
    bool animating() const noexcept { return animating_; }
    bool fadingIn() const noexcept { return fadingIn_; }
    int effect() const noexcept { return effect_; }
    bool repositionPending() const noexcept { return repositionPending_; }
    bool timerRunning() const { return timer_.IsRunning(); }
    bool destroysOnHide() const noexcept { return destroyOnHide_; }

    Signal<> repositionSignal;

protected:
    int maxAlpha_ = 255;

private:
    static wxWindow* makeToasterFrame(wxWindow* anchor);
    void bindAnchor(bool bind);
    void onTimer(wxTimerEvent& event);
    void onAnchorSize(wxSizeEvent& event);
    void onAnchorSizing(wxSizeEvent& event);
    void onAnchorMove(wxMoveEvent& event);
    void onAnchorActivate(wxActivateEvent& event);
    void onAnchorPaint(wxPaintEvent& event);
    void restartStopwatch();
    int elapsedMs() const;

    wxFrame* frame_ = nullptr;
    wxWeakRef<wxWindow> anchor_;
    wxPoint offset_{0, 0};
    int placement_ = 0xA0;
    int alpha_ = 255;
    bool animating_ = false;
    bool fadingIn_ = false;
    bool repositionPending_ = false;
    int effectDuration_ = 0;
    int effect_ = 0;
    const TimerClock* clock_;
    uint32_t stopwatchStart_ = 0;
    bool destroyOnHide_ = false;
    int autoHideMs_ = 0;
    wxTimer timer_;
};

class SimpleToaster : public AbstractToaster {
public:
    explicit SimpleToaster(wxWindow* anchor, const TimerClock& clock = systemTimerClock());
    ~SimpleToaster() override;

    void setText(const String& title, const String& message);
    void setIcon(const Icon& icon);
    // The opacity ceiling of shown toasters, 239.
    void setMaxAlpha();
    void setLink(const String& text);
    // Sizes the toaster and places its children; after text, icon and link.
    void layout();

    void onEraseBackground(wxEraseEvent& event) override;
    void onPaint(wxPaintEvent& event) override;
    void paint(wxDC& dc);

    Button* closeButton() const noexcept { return closeButton_; }
    Hyperlink* link() const noexcept { return link_; }
    // Where paint puts the title and the message.
    wxPoint titlePosition() const;
    wxPoint messagePosition() const;
    const wxColour& titleColour() const noexcept { return titleColour_; }
    const wxColour& backgroundColourTop() const noexcept { return backgroundTop_; }

    Signal<> linkClicked;

private:
    wxBitmap iconBitmap() const;
    void onCloseClicked();

    Icon icon_;
    String title_;
    String message_;
    Button* closeButton_ = nullptr;
    Hyperlink* link_ = nullptr;
    wxFont titleFont_;
    wxFont messageFont_;
    wxColour titleColour_;
    wxColour messageColour_;
    wxColour backgroundTop_;
    wxColour backgroundBottom_;
    wxColour borderColour_;
};

} // namespace zarn::gui::wx
