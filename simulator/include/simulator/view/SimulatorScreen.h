#pragma once
// The simulated display as the host draws it: the newest frame copied from
// the host's shared memory into a bitmap, painted zoomed and scrolled, with
// the frame rate in the corner. The device's buttons are hot areas: pointing
// at one shows its name, pressing it presses the button. Without a running
// host, or after the host reported problems, a status text shows instead.

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/bitmap.h>

#include "simulator/device/SimMilliClock.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Panel.h"

class wxDC;

namespace simulator {

class Simulator;
class SimulatorScreenScrolled;

class SimulatorScreen : public zarn::gui::wx::Panel {
public:
    struct HitArea {
        size_t button = 0;
        int x = 0, y = 0, width = 0, height = 0;
        zarn::String name;

        bool contains(int px, int py) const noexcept
        {
            return px >= x && py >= y && px < x + width && py < y + height;
        }
    };

    static constexpr int kDefaultWidth = 1036;
    static constexpr int kDefaultHeight = 714;

    SimulatorScreen(SimulatorScreenScrolled* scrolled, const zarn::TimerClock& clock = zarn::systemTimerClock());
    ~SimulatorScreen() override;

    // A run's simulator, or null when the run ended.
    void attach(Simulator* simulator);
    Simulator* simulator() const noexcept { return simulator_.get(); }

    // Copies the newest frame when its sequence moved; whether one was copied.
    bool copyFrame();
    // The painting, into any context already prepared for the scrolled view.
    void paint(wxDC& dc);
    // The mouse at a window position: the hovered area changes as it would.
    void onMouseAt(const wxPoint& position);

    const wxBitmap& frameBitmap() const noexcept { return frame_; }
    const std::vector<HitArea>& hitAreas() const noexcept { return hitAreas_; }
    const HitArea* hovered() const noexcept { return hovered_ ? &hitAreas_[*hovered_] : nullptr; }
    const HitArea* pressed() const noexcept { return pressed_ ? &hitAreas_[*pressed_] : nullptr; }
    wxSize displaySize() const noexcept { return displaySize_; }
    double frameRate() const noexcept { return fps_; }
    uint32_t lastFrameNumber() const noexcept { return lastFrame_; }
    // The status text the screen shows, empty when it shows none.
    zarn::String statusText() const;
    bool statusIsWarning() const;
    bool subscribedToAnimation() const noexcept { return animation_.get() != nullptr; }

    // Help generation shows a figure of 24 in place of any other.
    static void setHelpGenerationMode(bool on) noexcept;

    zarn::Signal<size_t, bool> buttonChanged;
    zarn::Signal<> sizeChanged;

private:
    void onPaint(wxPaintEvent& event) override;
    void onEraseBackground(wxEraseEvent& event) override;
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void release();
    void readSharedMemoryLayout();
    void refreshNames();
    void onAnimationTick();
    void drawStatus(wxDC& dc, const wxRect& area, const char16_t* icon, const zarn::String& text,
                    const wxColour& colour);
    std::optional<size_t> areaAt(const wxPoint& position) const;

    SimulatorScreenScrolled* scrolled_;
    zarn::GuardedPtr<Simulator> simulator_;
    wxBitmap frame_;
    uint32_t lastFrame_ = 0;
    std::vector<HitArea> hitAreas_;
    std::optional<size_t> hovered_;
    std::optional<size_t> pressed_;
    wxSize displaySize_{kDefaultWidth, kDefaultHeight};
    SimMilliClock clock_;
    int paintCount_ = 0;
    uint64_t lastFigure_ = 0;
    double fps_ = 0;
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> animation_;
};

} // namespace simulator
