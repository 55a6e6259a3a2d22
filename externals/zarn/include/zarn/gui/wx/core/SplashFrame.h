#pragma once
// The start-up splash: a borderless picture in the middle of an area of the
// screen that fades in and out and stays up for a minimum time, even when
// the program asks to close it earlier. Without a compositor (no
// CanSetTransparent) it is shown opaque, and a fade neither waits nor steps.

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/frame.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/thread/TimerClock.h"

namespace zarn::gui::wx {

class SplashFrame : public wxFrame, public GuardedObject {
public:
    static constexpr double kMinTimeSeconds = 2.0;
    static constexpr uint32_t kFadeMs = 200;
    static constexpr uint32_t kFadeStepMs = 10;

    // Sized to the picture and centred in area; shown invisible. Elapsed time
    // is read from clock, which must outlive the frame.
    SplashFrame(const wxBitmap& picture, const wxRect& area, const TimerClock& clock = systemTimerClock());
    ~SplashFrame() override;

    // Blocks the calling (GUI) thread for the fade; ends fully in or out.
    void fade(bool in);
    // Constant opacity from 0 to 1 over the picture's own alpha.
    void setOpacity(double alpha);
    // The opacity last applied, 0 to 255.
    unsigned char opacity() const noexcept { return opacity_; }

    // Before the minimum time the request is kept and carried out by the
    // first timer tick after it; false until then.
    bool Destroy() override;

    // Emitted once, just before the window is destroyed.
    const Signal0& closed() const noexcept { return closed_; }
    bool closeRequested() const noexcept { return closeRequested_; }
    bool minTimeElapsed() const noexcept { return minTimeElapsed_; }
    const wxBitmap& picture() const noexcept { return picture_; }

    // One animation-timer tick.
    void onTick();

protected:
    // The pause between two fade steps.
    virtual void pause(uint32_t milliseconds);
    // Whether a change of opacity can be seen at all.
    virtual bool fadeShows();

private:
    bool close();
    void reachMinTime();
    double secondsSinceStart() const;
    void onPaint(wxPaintEvent& event);

    const TimerClock& clock_;
    RefCountedGuardedPtr<AnimTimer> timer_;
    uint64_t startTimeUs_ = 0;
    wxBitmap picture_;
    Signal0 closed_;
    unsigned char opacity_ = 0;
    bool closeRequested_ = false;
    bool minTimeElapsed_ = false;
    bool closing_ = false;
};

} // namespace zarn::gui::wx
