#pragma once
// zarn::gui::wx::Slider: the horizontal native slider, reporting its position
// through signals, as a number and as a fraction of its range, and driven by
// the program by either.

#include <wx/slider.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

namespace zarn::gui::wx {

class Slider : public wxSlider, public GuardedObject {
public:
    // 0..200 at 100.
    explicit Slider(wxWindow* parent);
    ~Slider() override;

    int range() const { return GetMax() - GetMin(); }
    // Where the last reported or set position lies in the range; 0 without a range.
    double fraction() const;
    // Moves (clamped by the control) and reports a new position.
    void setValue(int value);
    // Moves without reporting.
    void setFraction(double fraction);
    int lastValue() const noexcept { return lastValue_; }

    Signal<int> valueChanged;
    Signal<double> fractionChanged;

private:
    void onScroll(wxScrollEvent& event);
    void emitChanged();

    int lastValue_ = 100;
};

} // namespace zarn::gui::wx
