/*
 * Wraps a horizontal slider from 0 to 200 and reports its position both as a number and as a
 * fraction of the range. lastValue_ holds the position last set or announced, so several scroll
 * events for the same position cause one signal.
 */
#include "zarn/gui/wx/values/Slider.h"

#include <cmath>

namespace zarn::gui::wx {

Slider::Slider(wxWindow* parent)
    : wxSlider(parent, wxID_ANY, 100, 0, 200, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL, wxDefaultValidator,
               "slider")
{
    for (const wxEventType type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                   wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                   wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        Bind(wxEventTypeTag<wxScrollEvent>(type), &Slider::onScroll, this);
}

Slider::~Slider() = default;

double Slider::fraction() const
{
    const int r = range();
    return r == 0 ? 0.0 : double(lastValue_ - GetMin()) / r;
}

void Slider::setValue(int value)
{
    if (value == GetValue())
        return;
    // Set beforehand, so a scroll event arriving during SetValue with this position is not
    // announced twice.
    lastValue_ = value;
    SetValue(value);
    // The control keeps the position inside its range.
    lastValue_ = GetValue();
    emitChanged();
}

// Emits nothing itself. Fractions outside 0 to 1 are clamped and the rest truncated: on 0 to 200,
// 0.333 gives 66.6 and so 66.
void Slider::setFraction(double fraction)
{
    // A fraction that is no number has no position.
    if (std::isnan(fraction))
        return;
    const double position = GetMin() + range() * fraction;
    lastValue_ = static_cast<int>(std::trunc(std::fmax(double(GetMin()), std::fmin(double(GetMax()), position))));
    SetValue(lastValue_);
    lastValue_ = GetValue();
}

void Slider::onScroll(wxScrollEvent& event)
{
    if (event.GetPosition() == lastValue_)
        return;
    lastValue_ = event.GetPosition();
    emitChanged();
}

void Slider::emitChanged()
{
    GuardedPtr<Slider> self(this);
    valueChanged.emit(lastValue_);
    // A valueChanged slot may have destroyed the slider, so the guard is tested first.
    if (self && fractionChanged.impl()->liveSlotCount() > 0)
        fractionChanged.emit(fraction());
}

} // namespace zarn::gui::wx
