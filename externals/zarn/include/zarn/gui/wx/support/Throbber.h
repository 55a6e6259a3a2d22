#pragma once
// The busy indicator: a spinning arc drawn from the clock, a full ring once
// done, nothing while idle. It paints anti-aliased with AGG into the 24-bit
// layer of a Canvas; while running it steps on the fast animation clock at
// most every 250 ms until the program has been idle once, then at every tick.

#include <cstdint>
#include <vector>

#include <wx/colour.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/support/Canvas.h"

namespace zarn {
class TimerClock;
}

namespace zarn::gui::wx {

class AnimTimer;

// Where the mark lies in a picture of width x height pixels.
struct ThrobberGeometry {
    double cx = 0.0;
    double cy = 0.0;
    double stroke = 0.0;
    double radius = 0.0;

    static ThrobberGeometry forSize(int width, int height) noexcept;
};

// One picture: the background, and the arc or ring in the mark colour.
struct ThrobberPicture {
    enum class Mark { none, arc, ring };
    Mark mark = Mark::none;
    wxColour background = *wxWHITE;
    wxColour colour = *wxBLACK;
    // Milliseconds the arc's ends are taken from.
    uint32_t now = 0;
    double rotationPeriod = 1000.0;
    double sweepPeriod = 2200.0;

    // The arc's start and end in radians, clockwise on the screen.
    void arcAngles(double& start, double& end) const noexcept;
    // Fills width x height pixels of 24-bit RGB (rows top-down, stride bytes apart).
    void render(uint8_t* rgb, int width, int height, int stride) const;
};

class Throbber : public Panel {
public:
    static constexpr uint32_t kStepMs = 250;

    // 16 pixels square at the window's scale unless a size is given. The
    // clock gives the milliseconds the picture is drawn from.
    explicit Throbber(wxWindow* parent, const wxSize& size = wxDefaultSize);
    Throbber(wxWindow* parent, const wxSize& size, const TimerClock& clock);
    ~Throbber() override;

    // Starts or stops the animation when the state changes; then shows the
    // picture once. Running holds the shared fast clock, stopping lets it go.
    void setRunning(bool run);
    void start() { setRunning(true); }
    void stop() { setRunning(false); }
    // Stops and shows the full ring.
    void setDone();
    bool isRunning() const noexcept { return running_; }
    bool isDone() const noexcept { return done_; }
    bool holdsClock() const noexcept { return bool(clock_); }
    // Fixes the mark to side x side pixels where it stands: sizers can then
    // neither grow nor shrink it.
    void setSquareSize(int side);

    // Shows the next picture: the canvas draws both layers again and the
    // window is repainted at once. The picture follows the clock, so the
    // elapsed time only tells how far it moved.
    void step(int elapsedMilliseconds);
    // The picture the throbber shows now.
    ThrobberPicture picture() const;
    int lastElapsed() const noexcept { return lastElapsed_; }
    // The animation clock's tick: steps when 250 ms have passed since the
    // last step (or at once after the program was idle).
    virtual void onTick();

    bool SetForegroundColour(const wxColour& colour) override;
    // The throbber animates.
    virtual bool isAnimated() const { return true; }

    Canvas& canvas() noexcept { return canvas_; }
    // How often the picture has been drawn, and how often it was stepped.
    int paintCount() const noexcept { return paintCount_; }
    int stepCount() const noexcept { return stepCount_; }
    // The colour the arc or ring is drawn in.
    wxColour markColour() const;

protected:
    virtual void onIdle(wxIdleEvent& event);

private:
    void render(wxDC& dc);
    void connectClock();
    void disconnectClock();

    const TimerClock& clock_ms_;
    Canvas canvas_;
    RefCountedGuardedPtr<AnimTimer> clock_;
    SignalConnection tick_;
    bool running_ = false;
    bool done_ = false;
    double rotationPeriod_ = 1000.0;
    double sweepPeriod_ = 2200.0;
    uint32_t lastStep_ = 0;
    bool useForeground_ = false;
    bool forceStep_ = false;
    int paintCount_ = 0;
    int stepCount_ = 0;
    int lastElapsed_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace zarn::gui::wx
