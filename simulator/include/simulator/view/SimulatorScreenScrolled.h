#pragma once
// The simulator screen's scrolled, zoomed window; the tab's zoom controls
// drive it. Its scale and fit flag are kept in the user settings.

#include "screens/zoom/ZoomControls.h"
#include "zarn/gui/wx/scroll/ZoomedWindow.h"
#include "zarn/thread/TimerClock.h"

namespace simulator {

class SimulatorScreen;

class SimulatorScreenScrolled : public zarn::gui::wx::ZoomedWindow, public screens::zoom::ZoomControlsTarget {
public:
    static constexpr const char16_t* kScaleKey = u"SimulatorScreenScrolled/scale";
    static constexpr const char16_t* kAutofitKey = u"SimulatorScreenScrolled/autofit";

    explicit SimulatorScreenScrolled(wxWindow* parent, const zarn::TimerClock& clock = zarn::systemTimerClock());
    // Stores the scale and the fit flag.
    ~SimulatorScreenScrolled() override;

    SimulatorScreen* screen() const noexcept { return screen_; }
    // Restores (load) or stores the settings.
    void settings(bool load);

    double zoom() const override { return scale(); }
    void setZoom(double factor) override { ZoomedWindow::setZoom(factor); }
    bool fitToWindow() const override { return ZoomedWindow::fitToWindow(); }
    void setFitToWindow(bool on) override { ZoomedWindow::setFitToWindow(on); }

private:
    SimulatorScreen* screen_ = nullptr;
};

} // namespace simulator
